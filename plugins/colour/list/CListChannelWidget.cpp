/*
 * Lays out a caption beside a read-only value field, which takes either a number, formatted by
 * resultText, or ready text such as the N/A mark.
 */
#include "CListChannelWidget.h"
#include "ColorUiCommon.h"

#include <ColorModel.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace ZKUi;

CListChannelWidget::CListChannelWidget() : QWidget(nullptr)
{
    m_pLabel = new QLabel(this);
    // "Mean Green" may break into two lines: the result panel shares a narrow row with the tabs.
    m_pLabel->setWordWrap(true);
    m_pValueEdit = new QLineEdit(this);
    m_pValueEdit->setReadOnly(true);
    m_pValueEdit->setMinimumWidth(ZKUi::valueFieldWidth(m_pValueEdit));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    grid->addWidget(m_pLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pValueEdit, 0, 1, Qt::AlignRight);
}

void CListChannelWidget::setLabelText(const QString& text) { m_pLabel->setText(text); }

// The pointer must not be null. It is read at once and not kept, so later changes to the float do
// not show until the next call.
void CListChannelWidget::setValue(const float* value) { m_pValueEdit->setText(resultText(*value)); }

void CListChannelWidget::setValueText(const QString& text) { m_pValueEdit->setText(text); }

QString CListChannelWidget::valueText() const { return m_pValueEdit->text(); }

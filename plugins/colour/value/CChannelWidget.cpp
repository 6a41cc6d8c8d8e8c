#include "CChannelWidget.h"
#include "ColorUiCommon.h"

#include <ColorModel.h>
#include <Roi.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <vector>

using namespace ZKUi;

CChannelWidget::CChannelWidget() : QWidget(nullptr)
{
    // One line each ("Mittelwert Grün" whole): a caption broken in two makes the
    // rows taller than the results pane under the tabs, cutting the last one off.
    // The value field gives way instead, down to what a mean needs.
    m_pLabel = new QLabel(this);
    m_pValueEdit = new QLineEdit(this);
    m_pValueEdit->setReadOnly(true);
    m_pValueEdit->setMinimumWidth(ZKUi::valueFieldWidth(m_pValueEdit));
    m_pValueEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(this);
    // the rows stand in the results pane's grid, which spaces them
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_pLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pValueEdit, 0, 1, Qt::AlignRight);
}

void CChannelWidget::setChannelName(const QString& name) { m_pLabel->setText(name); }

void CChannelWidget::setValue(float value) { m_pValueEdit->setText(resultText(value)); }

void CChannelWidget::setValueText(const QString& text) { m_pValueEdit->setText(text); }

QString CChannelWidget::valueText() const { return m_pValueEdit->text(); }

QString CChannelWidget::channelName() const { return m_pLabel->text(); }

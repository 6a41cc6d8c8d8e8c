/*
 * Edits a detector's logic role through three radio buttons and converts the role to and from
 * text. updateData() selects the button for the instance it is given, while uploadData() writes
 * the selection to the current detector. The role number is the common link: it indexes the
 * buttons and is what the two text functions translate.
 */
#include "CLogicTab.h"

#include <InstanceSupport.h>

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CJob.h>
#include <CSensor.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using PluginKit::currentDetector;

void blockLogicWidgets(const QList<QWidget*>& widgets, bool block)
{
    for (QWidget* w : widgets)
        if (w) w->blockSignals(block);
}

} // namespace

CLogicTab::CLogicTab(QWidget* parent) : QWidget(parent)
{
    m_pPrimary = new QRadioButton();
    m_pSecondary = new QRadioButton();
    m_pBoth = new QRadioButton();
    m_pGroup = new QGroupBox(this);
    // Must follow the creation of the buttons and the group box, since reloadString() uses all
    // four without a null test.
    reloadString();
    CDalvin::getInstance()->registerLanguageSwitch(this);
    const QList<QWidget*> buttons{m_pPrimary, m_pSecondary, m_pBoth};
    blockLogicWidgets(buttons, true);
    auto* row = new QHBoxLayout(m_pGroup);
    row->addWidget(m_pPrimary, 128);
    row->addWidget(m_pSecondary, 128);
    row->addWidget(m_pBoth, 128);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_pGroup);
    outer->addStretch();
    blockLogicWidgets(buttons, false);
}

CLogicTab::~CLogicTab() { CDalvin::getInstance()->unregisterLanguageSwitch(this); }

void CLogicTab::updateData(CDetectorInfo* info)
{
    if (!info) return;
    // The position in this array is the role number, so the order must match uploadData().
    QRadioButton* buttons[] = {m_pPrimary, m_pSecondary, m_pBoth};
    const unsigned char value = info->getLogic();
    // All three are blocked because checking one radio button unchecks its sibling, which would
    // signal as well.
    blockLogicWidgets({m_pPrimary, m_pSecondary, m_pBoth}, true);
    // The bound also guards the array index; a value of 3 leaves the selection as it was.
    if (value <= 2) buttons[value]->setChecked(true);
    blockLogicWidgets({m_pPrimary, m_pSecondary, m_pBoth}, false);
}

void CLogicTab::uploadData()
{
    CDetectorInfo* info = currentDetector();
    if (!info) return;
    // With no button selected the result is 2, the same as for the third button.
    info->setLogic(m_pPrimary->isChecked() ? 0 : m_pSecondary->isChecked() ? 1 : 2);
}

void CLogicTab::reloadString()
{
    auto t = [](const char* key) { return QCoreApplication::translate("CLogicTab", key); };
    m_pPrimary->setText(t("m_Primary"));
    m_pSecondary->setText(t("m_Secondary"));
    m_pBoth->setText(t("m_Primary AND Secondary"));
    m_pGroup->setTitle(t("m_Result for Logical Conjunction"));
}

QString logicName(unsigned char value)
{
    switch (value) {
    case 0: return QStringLiteral("Primary");
    case 1: return QStringLiteral("Secondary");
    case 2: return QStringLiteral("PrimaryAndSecondary");
    default: return QString();
    }
}

// Not a strict inverse of logicName(): 7 becomes an empty text, which comes back as 2. The
// comparison is case-sensitive, so "primary" also gives 2.
unsigned char logicValue(const QString& text)
{
    if (text == QLatin1String("Primary")) return 0;
    if (text == QLatin1String("Secondary")) return 1;
    return 2;
}

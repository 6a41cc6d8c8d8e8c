/*
 * Shows a detector's output mask as tick boxes and turns the boxes back into a mask. Both
 * directions go through box(), the one place that ties a bit to a widget: updateData() reads the
 * mask of the instance it is given, uploadData() writes to the current detector. The scale box
 * exists only when build() is told to make it, so code that touches it allows for null.
 */
#include "CCommunicationTab.h"

#include <InstanceSupport.h>

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CJob.h>
#include <CSensor.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using PluginKit::currentDetector;

// Null entries are skipped, which lets build() pass its full list even when there is no scale box.
void blockAll(const QList<QWidget*>& widgets, bool block)
{
    for (QWidget* w : widgets)
        if (w) w->blockSignals(block);
}

} // namespace

CCommunicationTab::CCommunicationTab(QWidget* parent) : QWidget(parent) { build(false); }

CCommunicationTab::CCommunicationTab(QWidget* parent, bool withScale) : QWidget(parent) { build(withScale); }

void CCommunicationTab::build(bool withScale)
{
    m_pPosition = new QCheckBox();
    m_pDeltaPositions = new QCheckBox();
    m_pAngle = new QCheckBox();
    m_pDeltaAngle = new QCheckBox();
    m_pDirection = new QCheckBox();
    if (withScale) m_pScale = new QCheckBox();
    // The group box does not exist yet, so this call sets only the box texts; the call at the end
    // of build() adds the title.
    reloadString();
    CDalvin::getInstance()->registerLanguageSwitch(this);
    const QList<QWidget*> boxes{m_pPosition, m_pDeltaPositions, m_pAngle, m_pDeltaAngle, m_pDirection, m_pScale};
    blockAll(boxes, true);

    m_pGroup = new QGroupBox(this);
    m_pGroup->move(40, 20);
    auto* row = new QHBoxLayout(m_pGroup);
    row->setSpacing(15);
    row->setContentsMargins(15, 15, 15, 15);
    auto* first = new QVBoxLayout();
    first->addWidget(m_pPosition);
    first->addWidget(m_pAngle);
    auto* second = new QVBoxLayout();
    second->addWidget(m_pDeltaPositions);
    second->addWidget(m_pDeltaAngle);
    auto* third = new QVBoxLayout();
    third->addWidget(m_pDirection);
    if (m_pScale) third->addWidget(m_pScale);
    row->addLayout(first);
    row->addLayout(second);
    row->addLayout(third);
    row->addStretch(1);
    // The boxes start ticked until updateData() loads a mask. qobject_cast gives null for a
    // missing scale box, which is then skipped.
    for (QWidget* w : boxes)
        if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(true);
    reloadString();

    blockAll(boxes, false);
}

CCommunicationTab::~CCommunicationTab() { CDalvin::getInstance()->unregisterLanguageSwitch(this); }

// Bits do not follow the order in which the boxes are created: angle is bit 1 and delta positions
// bit 2. Null means that the bit has no box in this form or lies outside 0 to 5.
QCheckBox* CCommunicationTab::box(int bit) const
{
    switch (bit) {
    case 0: return m_pPosition;
    case 1: return m_pAngle;
    case 2: return m_pDeltaPositions;
    case 3: return m_pDeltaAngle;
    case 4: return m_pDirection;
    case 5: return m_pScale;
    default: return nullptr;
    }
}

void CCommunicationTab::updateData(CDetectorInfo* info)
{
    if (!info) return;
    const unsigned char mask = info->getCommunication();
    for (int bit = 0; bit < 6; ++bit) {
        if (QCheckBox* b = box(bit)) {
            // Blocking keeps a loaded value from being signalled as if the user had clicked the
            // box.
            b->blockSignals(true);
            // A mask of 19 (1 + 2 + 16) ticks position, angle and direction and clears the others.
            b->setChecked(mask & (1u << bit));
            b->blockSignals(false);
        }
    }
}

void CCommunicationTab::uploadData()
{
    CDetectorInfo* info = currentDetector();
    if (!info) return;
    // Built from zero, so a bit without a box is written as 0. Position and delta angle ticked
    // give 1 + 8 = 9.
    unsigned char mask = 0;
    for (int bit = 0; bit < 6; ++bit)
        if (QCheckBox* b = box(bit); b && b->isChecked()) mask |= static_cast<unsigned char>(1u << bit);
    info->setCommunication(mask);
}

void CCommunicationTab::reloadString()
{
    // Keys are looked up at run time; Qt returns the key itself when it finds no translation.
    auto t = [](const char* key) { return QCoreApplication::translate("CCommunicationTab", key); };
    m_pPosition->setText(t("m_Position"));
    m_pAngle->setText(t("m_Angle"));
    m_pDeltaPositions->setText(t("m_Delta Positions"));
    m_pDeltaAngle->setText(t("m_Delta angle"));
    m_pDirection->setText(t("m_Direction"));
    if (m_pScale) m_pScale->setText(t("m_Scale"));
    if (m_pGroup) m_pGroup->setTitle(t("m_Output Data"));
}

/*
 * Page for the caliper's distance limits and for the way one distance is formed from the rays.
 * updateData fills the widgets from a detector with their signals blocked, and uploadData writes
 * them back into the current caliper. A new mode is written to the algorithm at once by its own
 * slot. Changes by the user leave the page as dataChanged.
 */
#include "CCaliperDetectorDistanceTab.h"

#include "CaliperUiSupport.h"
#include "CCaliperDetectorInfo.h"

#include <CDoubleThresholdF.h>
#include <CJob.h>
#include <Dtc_Caliper.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>
#include <memory>
#include <vector>

using namespace CaliperUi;

namespace {

// The number travels as item data, so look modes up by data and not by row: row 0 holds mode 1.
const Item kModes[] = {{1, "m_Maximum"}, {0, "m_Minimum"}, {2, "m_Average"}, {3, "m_Median"}};

} // namespace

CCaliperDetectorDistanceTab::CCaliperDetectorDistanceTab(QWidget* parent) : QWidget(parent)
{
    m_pRange = new CDoubleThresholdF(this, true, false);
    m_pRange->setSpinBoxWidth(90);
    updateRange();
    m_pModeLabel = new QLabel(this);
    m_pMode = new QComboBox(this);
    // The texts stay empty until reloadString fills them in the current language.
    for (const Item& item : kModes) m_pMode->addItem(QString(), item.data);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_pRange, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 20);
    grid->addWidget(m_pModeLabel, 2, 0);
    grid->addWidget(m_pMode, 3, 0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    reloadString();
    // Connected after the filling: the first item added to an empty list already changes its index
    // and would report a change.
    connect(m_pRange, &CDoubleThresholdF::dataChanged, this, &CCaliperDetectorDistanceTab::dataChanged);
    connect(m_pMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCaliperDetectorDistanceTab::onDistanceModeChanged);
    fw()->registerLanguageSwitch(this);
}

CCaliperDetectorDistanceTab::~CCaliperDetectorDistanceTab() { fw()->unregisterLanguageSwitch(this); }

void CCaliperDetectorDistanceTab::reloadString()
{
    m_pRange->setLabel(tr("m_Distance"));
    m_pRange->setSuffix(tr("m_px"));
    m_pModeLabel->setText(tr("m_Distance mode"));
    retranslateItems(m_pMode, kModes, [](const char* key) { return CCaliperDetectorDistanceTab::tr(key); });
}

void CCaliperDetectorDistanceTab::updateRange()
{
    CJob* job = fw()->activeJob();
    if (!job) return;
    const QSize s = job->imageSize();
    // The longest distance in the image is its diagonal: 640 x 480 gives 800, so the range runs
    // from -800 to 800.
    const double d = std::sqrt(double(s.width()) * s.width() + double(s.height()) * s.height());
    m_pRange->setRange(float(-d), float(d));
}

// With resultOnly just the marker follows the last run, and the limits and mode in the widgets
// stay untouched.
void CCaliperDetectorDistanceTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    CDtc_Caliper* c = caliperOf(info);
    if (!c) return;
    const QSignalBlocker blockRange(m_pRange);
    const QSignalBlocker blockMode(m_pMode);
    auto marker = [&] {
        // Without both edges there is no distance: no marker, rather than one at the range's start.
        const bool both = c->m_nNumValidRay[0] >= 1 && c->m_nNumValidRay[1] >= 1;
        if (both)
            m_pRange->setResult(float(c->m_dDistance));
        else
            m_pRange->clearResult();
    };
    marker();
    if (resultOnly) return;
    updateRange();
    // Placed again because updateRange may have changed the scale under the marker.
    marker();
    m_pRange->setValues(float(c->m_dDistanceMin), float(c->m_dDistanceMax), false);
    m_pRange->setInvert(c->m_bDistanceInvert);
    // A stored mode that is not in the list leaves the selection as it was.
    const int index = m_pMode->findData(c->m_eDistanceMode);
    if (index >= 0) m_pMode->setCurrentIndex(index);
}

void CCaliperDetectorDistanceTab::uploadData()
{
    CCaliperDetectorInfo* info = currentCaliper();
    if (!info) return;
    CDtc_Caliper* c = info->caliper();
    c->m_bDistanceInvert = m_pRange->isInverted();
    c->m_dDistanceMin = m_pRange->minimumValue(false);
    c->m_dDistanceMax = m_pRange->maximumValue(false);
    // Index -1 means no selection; the algorithm then keeps its mode.
    if (m_pMode->currentIndex() >= 0) c->m_eDistanceMode = m_pMode->currentData().toInt();
}

void CCaliperDetectorDistanceTab::onDistanceModeChanged(int index)
{
    CCaliperDetectorInfo* info = currentCaliper();
    if (index >= 0 && info) {
        CDtc_Caliper* c = info->caliper();
        c->m_eDistanceMode = m_pMode->itemData(index).toInt();
        // The mean of all rays has no single displayed ray: show ray 0.
        if (c->m_eDistanceMode == CALIPER_DISTANCE_MEAN) {
            for (int k = 0; k < 2; ++k) {
                c->m_nDisplayRay[k] = 0;
                c->m_bAutoDisplayRay[k] = false;
            }
        }
    }
    // Sent even when no caliper was there to take the mode.
    emit dataChanged();
}

void CCaliperDetectorDistanceTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fw()->setHelp(QStringLiteral("ZcDetectorCaliperDistance.html"));
}

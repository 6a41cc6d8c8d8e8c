/*
 * Shows and edits the angle range and step of either matcher, shape matching or correlation, and
 * the minimum score in the contour variant. The controls work in degrees and percent but the
 * algorithms in radians and fractions, so updateData and uploadData convert on the way. The
 * algorithm's type is found by dynamic_cast at each access. writeAngles stores the range alone,
 * which lets the inversion handler save it without touching step or score.
 */
#include "CMatchingAngleTab.h"

#include "CMatchingDetectorInfo.h"
#include "MatchingUiSupport.h"

#include <CDalvinUtils.h>
#include <CDoubleThresholdF.h>
#include <CSingleThresholdF.h>
#include <Dtc_Correlation3.h>
#include <Dtc_ShapeMatching.h>

#include <QApplication>
#include <QVBoxLayout>

using namespace MatchingUi;

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// translate() reads its key as UTF-8: the degree sign is spelled as one.
QString degreeSuffix() { return QApplication::translate("CMatchingParamTab", "m_\u00B0"); }

} // namespace

// The contour flag must match the algorithm behind the detector: the minimum score control is made
// only when it is set, and the shape matching branches use that control.
CMatchingAngleTab::CMatchingAngleTab(QWidget* parent, bool contour) : CMatchingParamTab(parent), m_bContour(contour)
{
    m_pAngleRange = new CDoubleThresholdF(this, true, false);
    m_pAngleRange->setRange(-180, 180);
    m_pAngleRange->setSingleStep(1);
    m_pAngleRange->setValues(contour ? -20 : -45, contour ? 40 : 90, false);
    m_pAngleStep = new CSingleThresholdF(this, false, false, contour ? 1 : 0);
    m_pAngleStep->setRange(contour ? 1 : 0, 11.25f);
    m_pAngleStep->setSingleStep(0.1f);
    m_pAngleStep->setValue(1);
    m_pAngleStep->disableColor(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pAngleRange);
    layout->addWidget(m_pAngleStep);
    if (contour) {
        m_pMinScore = new CSingleThresholdF(this, false, false, 0);
        m_pMinScore->setRange(0, 100);
        m_pMinScore->setSingleStep(1);
        m_pMinScore->setValue(50);
        m_pMinScore->disableColor(true);
        layout->addWidget(m_pMinScore);
        m_pAngleRange->setSuffix(degreeSuffix());
        m_pAngleStep->setSuffix(degreeSuffix());
    }
    layout->addStretch();
    reloadString();
    // One signal is chosen for the three controls: contour edits ask for a new teach, correlation
    // edits report only changed data.
    auto changed = contour ? &CMatchingParamTab::teachParamDataChanged : &CMatchingParamTab::dataChanged;
    connect(m_pAngleRange, &CDoubleThresholdF::dataChanged, this, changed);
    connect(m_pAngleStep, &CSingleThresholdF::dataChanged, this, changed);
    if (m_pMinScore) connect(m_pMinScore, &CSingleThresholdF::dataChanged, this, changed);
    connect(m_pAngleRange, &CDoubleThresholdF::rangeInverted, this, &CMatchingAngleTab::onAngleRangeInverted);
}

void CMatchingAngleTab::reloadString()
{
    m_pAngleRange->setLabel(tr2("m_AngleStartAngleExtent"));
    m_pAngleStep->setLabel(tr2("m_AngleStep"), true);
    if (m_bContour) {
        m_pAngleStep->setAutoLabel(tr2("m_Auto"));
        m_pMinScore->setLabel(tr2("m_MinScore"), true);
        m_pAngleRange->setSuffix(degreeSuffix());
        m_pAngleStep->setSuffix(degreeSuffix());
    }
}

void CMatchingAngleTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(info);
    if (!instance) return;
    blockControls(true);
    const auto& r = instance->results();
    // A search that found nothing has no angle: no marker, rather than one at -180.
    // The marker stands where the range reads the angle, on the part as taught.
    if (*r.instances > 0)
        m_pAngleRange->setResult(float(instance->angleInPartFrame() * kRadToDeg));
    else
        m_pAngleRange->clearResult();
    if (!resultOnly) {
        double start = 0, extent = 0, step = 0;
        if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(instance->detector())) {
            start = s->m_dAngleStart;
            extent = s->m_dAngleExtent;
            step = s->m_dAngleStep;
            // A stored fraction of 0.5 is shown as 50.
            m_pMinScore->setValue(float(s->m_dMinScoreMv * 100.0));
        } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(instance->detector())) {
            start = c->m_dAngleStart;
            extent = c->m_dAngleExtent;
            step = c->m_dAngleStep;
        }
        m_pAngleStep->setValue(float(step * kRadToDeg));
        if (m_bContour) m_pAngleStep->setAuto(step <= 0.0);
        float minimum = 0, maximum = 0;
        bool inverted = false;
        // The algorithm keeps a start and an extent, while the control shows a minimum, a maximum
        // and an inverted flag. The helper translates between them in radians, and its results are
        // turned into degrees afterwards.
        CDalvinUtils::setValue(float(start), float(extent), minimum, maximum, inverted);
        m_pAngleRange->setInvert(inverted);
        m_pAngleRange->setValues(float(minimum * kRadToDeg), float(maximum * kRadToDeg), false);
    }
    blockControls(false);
}

void CMatchingAngleTab::writeAngles(CMatchingDetectorInfo* info)
{
    float start = 0, extent = 0;
    // Turns the control's limits and inverted flag back into start and extent, still in degrees;
    // the factor below makes them radians.
    CDalvinUtils::getValue(m_pAngleRange->minimumValue(false), m_pAngleRange->maximumValue(false), m_pAngleRange->isInverted(),
                           start, extent);
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(info->detector())) {
        s->m_dAngleStart = start * kDegToRad;
        s->m_dAngleExtent = extent * kDegToRad;
    } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(info->detector())) {
        c->m_dAngleStart = start * kDegToRad;
        c->m_dAngleExtent = extent * kDegToRad;
    }
}

void CMatchingAngleTab::uploadData()
{
    CMatchingDetectorInfo* info = currentInstance(m_bContour);
    if (!info) return;
    // A step of 1 degree is stored as about 0.01745. Only the contour variant can store 0 for
    // automatic, which updateData reads back as such.
    const double step = (m_bContour && m_pAngleStep->isAuto()) ? 0.0 : m_pAngleStep->value() * kDegToRad;
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(info->detector())) {
        s->m_dMinScoreMv = m_pMinScore->value() / 100.0;
        s->m_dAngleStep = step;
    } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(info->detector())) {
        c->m_dAngleStep = step;
    }
    writeAngles(info);
}

void CMatchingAngleTab::onAngleRangeInverted(bool inverted)
{
    // The flag must be set first, because writeAngles reads it back from the control.
    m_pAngleRange->setInvert(inverted);
    if (CMatchingDetectorInfo* info = currentInstance(m_bContour)) writeAngles(info);
    // The range is already stored at this point, so receivers of either signal find the new angles
    // in the algorithm.
    if (m_bContour) emit teachParamDataChanged();
    emit dataChanged();
}

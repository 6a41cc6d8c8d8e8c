/*
 * Builds the contour alignment's own parameter boxes and converts between their values and those
 * of the algorithm. fillOwn() loads the boxes and uploadOwn() stores them; the score is a
 * percentage on the page and a fraction in the algorithm, and automatic contrast is stored as 0.
 * An edit of a box emits teachParamDataChanged(), on which the tab host uploads the page and
 * teaches again.
 */
#include "CContourAlignmentParamTab.h"

#include "AlignmentInstanceSupport.h"
#include "CContourAlignmentInfo.h"

#include <Alg_ShapeMatching.h>
#include <CDalvin.h>
#include <CDoubleThresholdF.h>
#include <CJob.h>
#include <CSensor.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>

#include <QGridLayout>

namespace {

// The automatic option stands for the value 0.
const int kAlignmentContrastShown = 100;
const int kAlignmentMinContrastShown = 20;

// 0 is the library's own choice, shown as Auto over the box's default: the
// value Auto gives way to is never one another alignment shown before held.
void setAutoValue(CSingleThreshold* w, int value, int shownForAuto)
{
    // A stored 0 ticks Auto and puts the default in the box, for example 100 for the contrast; a
    // stored 35 clears Auto and shows 35.
    w->setAuto(value <= 0);
    w->setValue(value > 0 ? value : shownForAuto);
}

} // namespace

CContourAlignmentParamTab::CContourAlignmentParamTab(QWidget* parent)
    : CMatchingAlignmentParamTab(parent, "ZcAlignmentContour.html", true)
{
    m_pMinScore = new CSingleThresholdF(this, false, false, 0);
    m_pContrast = new CSingleThreshold(this, false, false, 1);
    m_pMinContrast = new CSingleThreshold(this, false, false, 1);
    m_pAngleRange->setRange(-180, 180);
    m_pAngleRange->setSingleStep(1);
    m_pAngleRange->setValues(-20, 40, false);
    m_pAngleStep->setRange(1, 11.25f);
    m_pAngleStep->setSingleStep(0.1f);
    m_pAngleStep->setValue(1);
    m_pMinScore->setRange(0, 100);
    m_pMinScore->setSingleStep(1);
    m_pMinScore->setValue(50);
    // The range starts at 1, which leaves 0 free to mean automatic.
    m_pContrast->setRange(1, 160);
    m_pContrast->setSingleStep(1);
    m_pContrast->setValue(kAlignmentContrastShown);
    m_pMinContrast->setRange(1, 160);
    m_pMinContrast->setSingleStep(1);
    m_pMinContrast->setValue(kAlignmentMinContrastShown);
    m_pThresholdRange->setRange(0, 100);
    m_pThresholdRange->setSingleStep(1);
    m_pThresholdRange->setValues(50, 90, false);
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pMinScore, m_pContrast, m_pMinContrast})
        w->disableColor(true);
    auto* own = new QGridLayout();
    // Tight columns: the page fits beside the image on a 1280 pixel wide screen.
    own->setHorizontalSpacing(2);
    own->addWidget(m_pAngleStep, 0, 0);
    own->addWidget(m_pMinScore, 0, 1);
    own->addWidget(m_pContrast, 1, 0);
    own->addWidget(m_pMinContrast, 1, 1);
    finishLayout(own, true);
    // Connected after the start values are set, so filling these three boxes above does not ask
    // for a teach.
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pMinScore, m_pMinContrast, m_pContrast})
        connect(w, &CThresholdBase::dataChanged, this, &CMatchingAlignmentParamTab::teachParamDataChanged);
    // Switching Auto changes the stored value even when the number in the box stays the same, so
    // it must trigger a teach as well.
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pContrast, m_pMinContrast})
        connect(w, &CThresholdBase::autoChanged, this, &CMatchingAlignmentParamTab::teachParamDataChanged);
}

void CContourAlignmentParamTab::reloadOwnStrings()
{
    // The boxes are null until the constructor body creates them; a call before that has nothing
    // to label.
    if (!m_pMinScore)
        return;
    m_pContrast->setLabel(tr("m_Contrast"), true);
    m_pMinScore->setLabel(tr("m_MinScore"), true);
    m_pMinContrast->setLabel(tr("m_ContrastMin"), true);
    m_pContrast->setAutoLabel(tr("m_Auto"));
    m_pMinContrast->setAutoLabel(tr("m_Auto"));
}

// While blocked, the boxes emit neither dataChanged nor autoChanged, so values can be set from the
// instance without starting an upload and a teach.
void CContourAlignmentParamTab::blockOwnSignals(bool block)
{
    for (QObject* w : std::initializer_list<QObject*>{m_pMinScore, m_pContrast, m_pMinContrast})
        w->blockSignals(block);
}

void CContourAlignmentParamTab::fillOwn(CMatchingAlignmentInfo* instance)
{
    // The cast gives null for a null instance or another kind of alignment, and the boxes then
    // keep their values.
    auto* contour = qobject_cast<CContourAlignmentInfo*>(instance);
    if (!contour)
        return;
    const CAlg_ShapeMatching& a = *contour->algorithm();
    // A fraction of 0.5 shows as 50; uploadOwn() divides by 100 again.
    m_pMinScore->setValue(float(a.m_dMinScoreHalcon * 100.0));
    setAutoValue(m_pContrast, a.m_lContrast, kAlignmentContrastShown);
    setAutoValue(m_pMinContrast, a.m_lMinContrast, kAlignmentMinContrastShown);
}

void CContourAlignmentParamTab::uploadOwn(CMatchingAlignmentInfo* instance)
{
    auto* contour = qobject_cast<CContourAlignmentInfo*>(instance);
    if (!contour)
        return;
    CAlg_ShapeMatching& a = *contour->algorithm();
    a.m_dMinScoreHalcon = m_pMinScore->value() / 100.0;
    // The number shown beside Auto is only a placeholder and is not stored: a contrast of 0 loads
    // as Auto over 100 and goes back as 0.
    a.m_lContrast = m_pContrast->isAuto() ? 0 : m_pContrast->value();
    a.m_lMinContrast = m_pMinContrast->isAuto() ? 0 : m_pMinContrast->value();
}

CMatchingAlignmentInfo* CContourAlignmentParamTab::jobAlignment() const
{
    return AlignmentSupport::pageAlignment<CContourAlignmentInfo>();
}

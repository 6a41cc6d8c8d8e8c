#include "CPatternMatchingDetectorWidget.h"

#include "CPatternMatchingParamTab.h"
#include "CPatternMatchingParamTab2.h"

// The Processing tab (angle range and step) is kept, filled and uploaded but
// not shown: the grey-value search runs at the taught angle and uses none of
// its settings, so a page of them promised a rotation tolerance it never had.
CPatternMatchingDetectorWidget::CPatternMatchingDetectorWidget(QWidget* parent)
    : CMatchingDetectorWidget(parent, {new CPatternMatchingParamTab(), new CPatternMatchingParamTab2()}, 1,
                              {"m_Inspection", "m_Processing"},
                              {"ZcDetectorPatternBasic.html", "ZcDetectorPatternAdv.html"},
                              "CPatternMatchingDetectorWidget::updateData(CDetectorInfo* detectorInfo)")
{
}

#include "CPatternMatchingDetectorWidget.h"

#include "CPatternMatchingParamTab.h"
#include "CPatternMatchingParamTab2.h"

CPatternMatchingDetectorWidget::CPatternMatchingDetectorWidget(QWidget* parent)
    : CMatchingDetectorWidget(parent, {new CPatternMatchingParamTab(), new CPatternMatchingParamTab2()}, 2,
                              {"m_Inspection", "m_Processing"},
                              {"ZcDetectorPatternBasic.html", "ZcDetectorPatternAdv.html"},
                              "CPatternMatchingDetectorWidget::updateData(CDetectorInfo* detectorInfo)")
{
}

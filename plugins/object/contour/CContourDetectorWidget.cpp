/*
 * Sets up the contour detector's tool page by handing the base class three parameter tabs and, in
 * the same order, their title keys and help pages; a new tab needs an entry in each list.
 */
#include "CContourDetectorWidget.h"

#include "CCountourDetectorParamTab.h"
#include "CCountourDetectorParamTab1.h"
#include "CCountourDetectorParamTab2.h"

CContourDetectorWidget::CContourDetectorWidget(QWidget* parent)
    : CMatchingDetectorWidget(parent,
                              {new CCountourDetectorParamTab(), new CCountourDetectorParamTab1(), new CCountourDetectorParamTab2()}, 3,
                              {"m_Inspection", "m_Processing I", "m_Processing II"},
                              {"ZcDetectorContour.html", "ZcDetectorContourAdv1.html", "ZcDetectorContourAdv2.html"},
                              "CContourDetectorWidget::updateData(CDetectorInfo* detectorInfo)")
{
}

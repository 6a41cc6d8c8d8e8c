/*
 * Ties the contrast detector's table row and log text to the tool entry and creates its tab host.
 */
#include "CContrastDetector.h"
#include "CContrastDetectorWidget.h"
#include "CRangeDetectorWords.h"
#include "QJDetectors.h"

const CRangeDetectorWords& contrastWords()
{
    // One shared object, built at the first call, backs every returned reference.
    static const CRangeDetectorWords words{QJDetectors::contrast,
                                           "CContrastDetectorWidget::updateData(CDetectorInfo* detectorInfo)"};
    return words;
}

CContrastDetector::CContrastDetector() : CRangeDetector(contrastWords()) {}

CRangeDetectorWidget* CContrastDetector::createTabHost() { return new CContrastDetectorWidget(); }

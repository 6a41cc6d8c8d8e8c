/*
 * Ties the brightness detector's table row and log text to the tool entry and creates its tab
 * host.
 */
#include "CBrightnessDetector.h"
#include "CBrightnessDetectorWidget.h"
#include "CRangeDetectorWords.h"
#include "QJDetectors.h"

const CRangeDetectorWords& brightnessWords()
{
    // Built at the first call and then shared, so the returned reference stays valid.
    static const CRangeDetectorWords words{QJDetectors::brightness,
                                           "CBrightnessDetectorWidget::updateData(CDetectorInfo* detectorInfo)"};
    return words;
}

CBrightnessDetector::CBrightnessDetector() : CRangeDetector(brightnessWords()) {}

CRangeDetectorWidget* CBrightnessDetector::createTabHost() { return new CBrightnessDetectorWidget(); }

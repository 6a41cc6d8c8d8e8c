#pragma once
// The brightness detector's tool entry, and its words: its table row and the log
// text of its tab host.

#include "CRangeDetector.h"
#include "CRangeDetectorWidget.h"

QJ_EXPORT const CRangeDetectorWords& brightnessWords();

class QJ_EXPORT CBrightnessDetector : public CRangeDetector
{
public:
    CBrightnessDetector();

protected:
    CRangeDetectorWidget* createTabHost() override;
};

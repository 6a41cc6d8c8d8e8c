#pragma once
// The contrast detector's tool entry, and its words: its table row and the log
// text of its tab host.

#include "CRangeDetector.h"
#include "CRangeDetectorWidget.h"

QJ_EXPORT const CRangeDetectorWords& contrastWords();

class QJ_EXPORT CContrastDetector : public CRangeDetector
{
public:
    CContrastDetector();

protected:
    CRangeDetectorWidget* createTabHost() override;
};

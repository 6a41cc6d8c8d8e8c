#pragma once
// The pattern-matching alignment's tool entry in the configuration program: it shows
// CPatternMatchingAlignmentWidget and CPatternMatchingAlignmentResultUI.
#include "CMatchingAlignmentUI.h"

class CPatternMatchingAlignment : public CMatchingAlignmentUI
{
public:
    CPatternMatchingAlignment();

protected:
    CMatchingAlignmentWidget* createTabHost() override;
    QWidget* createResultView() override;
};

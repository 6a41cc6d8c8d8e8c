#pragma once
// The pattern-matching alignment's result view.
#include "CMatchingAlignmentResultUI.h"

class ALIGNMENT_EXPORT CPatternMatchingAlignmentResultUI : public CMatchingAlignmentResultUI
{
    Q_OBJECT
public:
    CPatternMatchingAlignmentResultUI();
};

#pragma once
// The contour alignment's result view.
#include "CMatchingAlignmentResultUI.h"

class ALIGNMENT_EXPORT CContourAlignmentResultUI : public CMatchingAlignmentResultUI
{
    Q_OBJECT
public:
    CContourAlignmentResultUI();
};

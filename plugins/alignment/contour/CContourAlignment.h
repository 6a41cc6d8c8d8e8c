#pragma once
// The contour alignment's tool entry in the configuration program: it shows
// CContourAlignmentWidget and CContourAlignmentResultUI.
#include "CMatchingAlignmentUI.h"

class ALIGNMENT_EXPORT CContourAlignment : public CMatchingAlignmentUI
{
public:
    CContourAlignment();
    CContourAlignment(const CContourAlignment& other);
    CContourAlignment& operator=(const CContourAlignment& other);
    ~CContourAlignment() override;

protected:
    CMatchingAlignmentWidget* createTabHost() override;
    QWidget* createResultView() override;
};

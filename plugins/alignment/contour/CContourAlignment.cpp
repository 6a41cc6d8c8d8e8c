/*
 * Supplies the contour-specific parts of the shared tool entry: its help page and two factory
 * methods. Each factory call returns a new widget, so keeping and reusing it is up to the caller.
 */
#include "CContourAlignment.h"

#include "AlignmentDetectors.h"
#include "CContourAlignmentResultUI.h"
#include "CContourAlignmentWidget.h"

CContourAlignment::CContourAlignment() : CMatchingAlignmentUI(AlignmentDetectors::contour) {}
CContourAlignment::CContourAlignment(const CContourAlignment& other) = default;
CContourAlignment& CContourAlignment::operator=(const CContourAlignment& other) = default;
CContourAlignment::~CContourAlignment() = default;

CMatchingAlignmentWidget* CContourAlignment::createTabHost()
{
    return new CContourAlignmentWidget();
}

QWidget* CContourAlignment::createResultView()
{
    return new CContourAlignmentResultUI();
}

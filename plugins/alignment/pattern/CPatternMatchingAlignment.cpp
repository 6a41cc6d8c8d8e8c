/*
 * Supplies the shared matching entry with this tool's detector row, tab host and result view; both
 * factory methods return a new widget on each call.
 */
#include "CPatternMatchingAlignment.h"

#include "AlignmentDetectors.h"
#include "CPatternMatchingAlignmentResultUI.h"
#include "CPatternMatchingAlignmentWidget.h"

CPatternMatchingAlignment::CPatternMatchingAlignment() : CMatchingAlignmentUI(AlignmentDetectors::patternMatching) {}

CMatchingAlignmentWidget* CPatternMatchingAlignment::createTabHost()
{
    return new CPatternMatchingAlignmentWidget();
}

QWidget* CPatternMatchingAlignment::createResultView()
{
    return new CPatternMatchingAlignmentResultUI();
}

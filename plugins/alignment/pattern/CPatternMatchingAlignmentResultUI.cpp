/*
 * Hands the shared matching result view six label keys, a false flag and the numbers 3 to 8.
 */
#include "CPatternMatchingAlignmentResultUI.h"

namespace {
const char* const kPatternLabels[6] = {"m_PositionX",   "m_PositionY", "m_Delta pos.X",
                                "m_Delta pos.Y", "m_Angle",     "m_Delta angle"};
}

CPatternMatchingAlignmentResultUI::CPatternMatchingAlignmentResultUI()
    : CMatchingAlignmentResultUI(kPatternLabels, false, {3, 4, 5, 6, 7, 8})
{
}

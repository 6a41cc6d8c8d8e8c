#include "CContourAlignmentResultUI.h"

namespace {
const char* const kLabels[6] = {"m_Hor. Position", "m_Ver. Position", "m_Delta pos.X",
                                "m_Delta pos.Y",   "m_Angle",         "m_Delta angle"};
}

// The two position fields stay editable, as they always were.
CContourAlignmentResultUI::CContourAlignmentResultUI() : CMatchingAlignmentResultUI(kLabels, true, {3, 4, 5, 6, 7, 8, 9}) {}

#pragma once
// The tool entry the contour and pattern-matching alignments share.
#include "Alignment_global.h"
#include "CAlignmentToolEntry.h"
#include "CMatchingAlignmentWidget.h"

class ALIGNMENT_EXPORT CMatchingAlignmentUI : public CAlignmentToolEntry<CMatchingAlignmentWidget>
{
protected:
    using CAlignmentToolEntry::CAlignmentToolEntry;
};

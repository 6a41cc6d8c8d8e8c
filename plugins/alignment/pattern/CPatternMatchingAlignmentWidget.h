/*
 * Narrows the shared matching tab host to the pattern parameter tab.
 */
#pragma once
// The pattern-matching alignment's tab host.
#include "CMatchingAlignmentWidget.h"
#include "CPatternMatchingAlignmentParamTab.h"

class ALIGNMENT_EXPORT CPatternMatchingAlignmentWidget : public CMatchingAlignmentWidget
{
    Q_OBJECT
public:
    explicit CPatternMatchingAlignmentWidget(QWidget* parent = nullptr);
    CPatternMatchingAlignmentParamTab* paramTab() const
    {
        // The constructor passes in a tab of this type, which the cast relies on.
        return static_cast<CPatternMatchingAlignmentParamTab*>(m_pParamTab);
    }
};

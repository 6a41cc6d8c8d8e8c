/*
 * Gives the shared matching tab host a contour parameter tab and typed access to it.
 */
#pragma once
// The contour alignment's tab host.
#include "CMatchingAlignmentWidget.h"
#include "CContourAlignmentParamTab.h"

class ALIGNMENT_EXPORT CContourAlignmentWidget : public CMatchingAlignmentWidget
{
    Q_OBJECT
public:
    explicit CContourAlignmentWidget(QWidget* parent = nullptr);
    // The cast holds because the constructor passes a CContourAlignmentParamTab to the base.
    CContourAlignmentParamTab* paramTab() const { return static_cast<CContourAlignmentParamTab*>(m_pParamTab); }
};

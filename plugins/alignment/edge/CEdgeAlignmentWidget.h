#pragma once
// The edge alignment's tab host: a channel tab on colour sensors, then the
// parameter tab.
#include "Alignment_global.h"
#include "CAlignmentTabHost.h"
#include "CEdgeAlignmentParamTab.h"

class ALIGNMENT_EXPORT CEdgeAlignmentWidget : public CAlignmentTabHost
{
    Q_OBJECT
public:
    explicit CEdgeAlignmentWidget(QWidget* parent = nullptr);
    void resetUI();
    CEdgeAlignmentParamTab* paramTab() const { return static_cast<CEdgeAlignmentParamTab*>(m_pParamWidget); }
};

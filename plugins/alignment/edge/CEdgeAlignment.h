#pragma once
// The edge alignment's tool entry in the configuration program: it shows the
// tab host (CEdgeAlignmentWidget) and the result view (CEdgeAlignmentResultUI).
#include "Alignment_global.h"
#include "CAlignmentToolEntry.h"
#include "CEdgeAlignmentWidget.h"

class ALIGNMENT_EXPORT CEdgeAlignment : public CAlignmentToolEntry<CEdgeAlignmentWidget>
{
public:
    CEdgeAlignment();
    CEdgeAlignment(const CEdgeAlignment& other);
    CEdgeAlignment& operator=(const CEdgeAlignment& other);
    ~CEdgeAlignment() override;

    // The page keeps its alignment bound while another page shows.
    void disconnectSignal() override {}
    void resetUI() override;

protected:
    // The sensor job's current detector when it is an edge alignment, else the job's alignment when it is one.
    CDetectorInfo* pageAlignment() override;
    CEdgeAlignmentWidget* createTabHost() override;
    QWidget* createResultView() override;
};

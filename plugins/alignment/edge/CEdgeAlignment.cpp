/*
 * Ties the edge alignment's page to its instance: two factory methods create the tab host and
 * result view, and pageAlignment() picks the alignment the page works on.
 */
#include "CEdgeAlignment.h"

#include "AlignmentDetectors.h"
#include "AlignmentInstanceSupport.h"
#include "CEdgeAlignmentInfo.h"
#include "CEdgeAlignmentResultUI.h"

CEdgeAlignment::CEdgeAlignment() : CAlignmentToolEntry(AlignmentDetectors::edge) {}
CEdgeAlignment::CEdgeAlignment(const CEdgeAlignment& other) = default;
CEdgeAlignment& CEdgeAlignment::operator=(const CEdgeAlignment& other) = default;
CEdgeAlignment::~CEdgeAlignment() = default;

// Searches by the edge type, so an alignment of another kind is not bound to this page.
CDetectorInfo* CEdgeAlignment::pageAlignment()
{
    return AlignmentSupport::pageAlignment<CEdgeAlignmentInfo>();
}

void CEdgeAlignment::resetUI()
{
    host()->resetUI();
}

CEdgeAlignmentWidget* CEdgeAlignment::createTabHost()
{
    return new CEdgeAlignmentWidget();
}

QWidget* CEdgeAlignment::createResultView()
{
    return new CEdgeAlignmentResultUI();
}

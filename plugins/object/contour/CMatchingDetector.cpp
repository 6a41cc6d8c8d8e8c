/*
 * Chooses the tab host and result view for a matching detector from the contour flag, which is
 * fixed at construction.
 */
#include "CMatchingDetector.h"

#include "CContourDetectorWidget.h"
#include "CContourResultWidget.h"
#include "CPatternMatchingDetectorWidget.h"
#include "CPatternMatchingResultWidget.h"
#include "QJDetectors.h"

// The framework places the tab host and the result view in its window and keeps them.
CMatchingDetector::CMatchingDetector(bool contour)
    : CKitToolEntry(contour ? QJDetectors::contour : QJDetectors::patternMatching, Widgets::OwnedByFramework),
      m_bContour(contour)
{
}

bool CMatchingDetector::activate()
{
    // The base entry is activated first, and the contour tab is refreshed only once a widget
    // exists.
    CKitToolEntry::activate();
    if (m_bContour && m_pWidget) m_pWidget->onTabChanged();
    return true;
}

CMatchingDetectorWidget* CMatchingDetector::createTabHost()
{
    // The two hosts are sibling types, so one branch is cast to their common base to give the
    // conditional a single type.
    return m_bContour ? static_cast<CMatchingDetectorWidget*>(new CContourDetectorWidget())
                      : new CPatternMatchingDetectorWidget();
}

QWidget* CMatchingDetector::createResultView()
{
    return m_bContour ? static_cast<QWidget*>(new CContourResultWidget()) : new CPatternMatchingResultWidget();
}

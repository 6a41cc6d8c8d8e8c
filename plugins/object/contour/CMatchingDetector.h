#pragma once
// The tool entry the contour and pattern-matching detectors share, on the
// kit's entry base: it makes the detector's own tab host and result view.

#include "CMatchingDetectorWidget.h"
#include "QJ_global.h"

#include <CKitToolEntry.h>

class QJ_EXPORT CMatchingDetector : public PluginKit::CKitToolEntry<CMatchingDetectorWidget>
{
public:
    // The contour page also refreshes its open tab.
    bool activate() override;

protected:
    explicit CMatchingDetector(bool contour);
    CMatchingDetectorWidget* createTabHost() override;
    QWidget* createResultView() override;

private:
    bool m_bContour;
};

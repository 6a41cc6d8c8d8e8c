#pragma once
#include "Alignment_global.h"

#include <IDetectorHandler.h>

// Creates the alignment plug-in's tool entries, instances and overlays by
// detector identifier (exact, case-sensitive); null for any other identifier.
class ALIGNMENT_EXPORT CAlignmentDetectorHandler : public IDetectorHandler
{
public:
    CAlignmentDetectorHandler();
    CAlignmentDetectorHandler(const CAlignmentDetectorHandler& other);
    CAlignmentDetectorHandler& operator=(const CAlignmentDetectorHandler& other);
    ~CAlignmentDetectorHandler() override;
    CDetectorUI* createDetector(QString id) override;
    CDetectorInfo* createDetectorInfo(QString id) override;
    CImageWidgetOverlay* createImageWidgetOverlay(QString id) override;
    // Null for every identifier.
    CDetectorInfo* createDetectorInfo1(QString id, int width, int height) override;
};

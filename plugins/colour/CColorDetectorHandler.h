#pragma once

#include "ZK_global.h"

#include <IDetectorHandler.h>

// Tool entries, instances and overlays by exact, case-sensitive detector id.
class ZK_EXPORT CColorDetectorHandler : public IDetectorHandler
{
public:
    CColorDetectorHandler();
    CColorDetectorHandler(const CColorDetectorHandler& other);
    CColorDetectorHandler& operator=(const CColorDetectorHandler& other);
    ~CColorDetectorHandler() override;
    CDetectorUI* createDetector(QString id) override;
    CDetectorInfo* createDetectorInfo(QString id) override;
    CImageWidgetOverlay* createImageWidgetOverlay(QString id) override;
    // Always null: this plug-in makes no instance for a given image size.
    CDetectorInfo* createDetectorInfo1(QString id, int width, int height) override;
};

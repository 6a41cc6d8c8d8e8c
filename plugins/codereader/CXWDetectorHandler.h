#pragma once
// Creates the code readers' instances and overlays by detector identifier
// (exact, case-sensitive); null for any other identifier. Tool entries are
// not built yet: createDetector answers null.

#include "XW_global.h"

#include <IDetectorHandler.h>

class XW_EXPORT CXWDetectorHandler : public IDetectorHandler
{
public:
    CXWDetectorHandler();
    ~CXWDetectorHandler() override;
    CDetectorUI* createDetector(QString id) override;
    CDetectorInfo* createDetectorInfo(QString id) override;
    CImageWidgetOverlay* createImageWidgetOverlay(QString id) override;
    // Always null.
    CDetectorInfo* createDetectorInfo1(QString id, int width, int height) override;
};

extern "C" {
// The detector-handler factory the descriptor's "Detector" extensions name.
XW_EXPORT IDetectorHandler* createXWsensorDetectorHandler();
}

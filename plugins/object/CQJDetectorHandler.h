#pragma once
#include "QJ_global.h"

#include <IDetectorHandler.h>

// Creates the object plug-in's tool entries, instances and overlays by
// detector identifier (exact, case-sensitive); null for any other identifier.
class QJ_EXPORT CQJDetectorHandler : public IDetectorHandler
{
public:
    ~CQJDetectorHandler() override;
    CDetectorUI* createDetector(QString id) override;
    CDetectorInfo* createDetectorInfo(QString id) override;
    CImageWidgetOverlay* createImageWidgetOverlay(QString id) override;
    CDetectorInfo* createDetectorInfo1(QString id, int width, int height) override;
};

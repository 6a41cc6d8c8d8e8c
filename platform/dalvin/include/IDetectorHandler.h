#pragma once
#include "Dalvin_global.h"
#include <QString>

class CDetectorUI;
class CDetectorInfo;
class CImageWidgetOverlay;

// Factory of a plug-in's detectors, returned by its C handler factory (for
// example createQJsensorDetectorHandler). Every result is new and owned by the
// caller; an identifier the handler does not serve gives null.
class DALVIN_EXPORT IDetectorHandler
{
public:
    virtual ~IDetectorHandler();
    virtual CDetectorUI* createDetector(QString id) = 0;
    virtual CDetectorInfo* createDetectorInfo(QString id) = 0;
    virtual CImageWidgetOverlay* createImageWidgetOverlay(QString id) = 0;
    virtual CDetectorInfo* createDetectorInfo1(QString id, int width, int height) = 0;
};

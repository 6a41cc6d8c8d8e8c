#include "CQJDetectorHandler.h"

#include "CBrightnessDetector.h"
#include "CBrightnessDetectorInfo.h"
#include "CContrastDetector.h"
#include "CContrastDetectorInfo.h"
#include "CGreyDetector.h"
#include "CGreyDetectorInfo.h"
#include "CCaliperDetector.h"
#include "CCaliperDetectorInfo.h"
#include "CCaliperImageWidgetOverlay.h"
#include "CBlobDetectorInfo.h"
#include "CBlobDetectorUI.h"
#include "contour/CContourDetectorInfo.h"
#include "contour/CMatchingDetectorUI.h"
#include "contour/CMatchingImageWidgetOverlay.h"
#include "contour/CPatternMatchingDetectorInfo.h"

#include <QLatin1String>

// The detectors of this module in the order they are matched; any other
// identifier gives null.
namespace {
const QLatin1String kPatternMatching("Navigatable.Detector.PatternMatching");
const QLatin1String kContour("Navigatable.Detector.Contour");
const QLatin1String kContrast("Navigatable.Detector.Contrast");
const QLatin1String kBrightness("Navigatable.Detector.Brightness");
const QLatin1String kGrey("Navigatable.Detector.Grey");
const QLatin1String kCaliper("Navigatable.Detector.Caliper");
const QLatin1String kBlob("Navigatable.Detector.Blob");
} // namespace

CQJDetectorHandler::~CQJDetectorHandler() = default;

CDetectorUI* CQJDetectorHandler::createDetector(QString id)
{
    if (id == kPatternMatching) return new CPatternMatchingDetector();
    if (id == kContour) return new CContourDetector();
    if (id == kContrast) return new CContrastDetector();
    if (id == kBrightness) return new CBrightnessDetector();
    if (id == kGrey) return new CGreyDetector();
    if (id == kCaliper) return new CCaliperDetector();
    if (id == kBlob) return new CBlobDetector();
    return nullptr;
}

CDetectorInfo* CQJDetectorHandler::createDetectorInfo(QString id)
{
    if (id == kPatternMatching) return new CPatternMatchingDetectorInfo(id);
    if (id == kContour) return new CContourDetectorInfo(id);
    if (id == kContrast) return new CContrastDetectorInfo(id);
    if (id == kBrightness) return new CBrightnessDetectorInfo(id);
    if (id == kGrey) return new CGreyDetectorInfo(id);
    if (id == kCaliper) return new CCaliperDetectorInfo(id);
    if (id == kBlob) return new CBlobDetectorInfo(id);
    return nullptr;
}

CImageWidgetOverlay* CQJDetectorHandler::createImageWidgetOverlay(QString id)
{
    if (id == kPatternMatching) return new CPatternMatchingImageWidgetOverlay(id);
    if (id == kContour) return new CContourImageWidgetOverlay(id);
    if (id == kContrast) return new CContrastImageWidgetOverlay(id);
    if (id == kBrightness) return new CBrightnessImageWidgetOverlay(id);
    if (id == kGrey) return new CGreyImageWidgetOverlay(id);
    if (id == kCaliper) return new CCaliperImageWidgetOverlay(id);
    if (id == kBlob) return new CBlobImageWidgetOverlay(id);
    return nullptr;
}

CDetectorInfo* CQJDetectorHandler::createDetectorInfo1(QString id, int width, int height)
{
    if (id == kPatternMatching) return new CPatternMatchingDetectorInfo(id, width, height);
    if (id == kContour) return new CContourDetectorInfo(id, width, height);
    if (id == kContrast) return new CContrastDetectorInfo(id, width, height);
    if (id == kBrightness) return new CBrightnessDetectorInfo(id, width, height);
    if (id == kGrey) return new CGreyDetectorInfo(id, width, height);
    if (id == kCaliper) return new CCaliperDetectorInfo(id, width, height);
    if (id == kBlob) return new CBlobDetectorInfo(id, width, height);
    return nullptr;
}

/*
 * Binds each detector identifier to its texts, icon, help page and the classes that implement it.
 * row() fills a table row from three class types, and table() gathers the rows for lookup. A
 * request for "Navigatable.Detector.Blob", for instance, reaches the blob row, whose factories
 * make a CBlobDetector, CBlobDetectorInfo or CBlobImageWidgetOverlay. A new detector needs its row
 * here, its declaration in the header and its address in table().
 */
#include "QJDetectors.h"

#include "CBrightnessImageWidgetOverlay.h"
#include "CBrightnessDetector.h"
#include "CBrightnessDetectorInfo.h"
#include "CContrastImageWidgetOverlay.h"
#include "CContrastDetector.h"
#include "CContrastDetectorInfo.h"
#include "CGreyImageWidgetOverlay.h"
#include "CGreyDetector.h"
#include "CGreyDetectorInfo.h"
#include "CCaliperDetector.h"
#include "CCaliperDetectorInfo.h"
#include "CCaliperImageWidgetOverlay.h"
#include "CBlobDetectorInfo.h"
#include "CBlobDetector.h"
#include "CBlobImageWidgetOverlay.h"
#include "contour/CContourDetectorInfo.h"
#include "contour/CContourDetector.h"
#include "contour/CPatternMatchingDetector.h"
#include "contour/CContourImageWidgetOverlay.h"
#include "contour/CMatchingImageWidgetOverlay.h"
#include "contour/CPatternMatchingImageWidgetOverlay.h"
#include "contour/CPatternMatchingDetectorInfo.h"

using namespace PluginKit;

namespace QJDetectors {

namespace {
// Every object detector makes all four: entry, instance, overlay, sized instance.
template <class Entry, class Info, class Overlay>
constexpr DetectorRow row(const char* id, const char* name, const char* descriptionKey, const char* icon,
                          const char* helpPage)
{
    // The order must match the fields of DetectorRow, as the values are assigned by position. Info
    // serves two factories, the plain and the sized instance, so the class has to support both
    // ways of creation.
    return DetectorRow{id, name, descriptionKey, "QApplication", icon, helpPage,
                       &makeEntry<Entry>, &makeInstance<Info>, &makeOverlay<Overlay>, &makeSizedInstance<Info>};
}
} // namespace

// The extern declarations in the header give these const rows external linkage; without them a
// const at namespace scope would be local to its source file. The template arguments are given in
// the order entry, instance, overlay.
const DetectorRow patternMatching =
    row<CPatternMatchingDetector, CPatternMatchingDetectorInfo, CPatternMatchingImageWidgetOverlay>(
        "Navigatable.Detector.PatternMatching", "Pattern Matching", "m_Locate object by greyscale pattern",
        "PatternMatching.png", "ZcDetectorPatternBasic.html");
const DetectorRow contour = row<CContourDetector, CContourDetectorInfo, CContourImageWidgetOverlay>(
    "Navigatable.Detector.Contour", "Contour", "m_Locate object by object contours", "Contour.png",
    "ZcDetectorContour.html");
const DetectorRow contrast = row<CContrastDetector, CContrastDetectorInfo, CContrastImageWidgetOverlay>(
    "Navigatable.Detector.Contrast", "Contrast", "m_Verify contrast in specified region", "Contrast.png",
    "ZcDetectorContrast.html");
const DetectorRow brightness = row<CBrightnessDetector, CBrightnessDetectorInfo, CBrightnessImageWidgetOverlay>(
    "Navigatable.Detector.Brightness", "Brightness", "m_Verify brightness in specified region", "Brightness.png",
    "ZcDetectorBrightness.html");
// The identifier is spelled "Grey" but the icon file "Gray.png"; neither name can be derived from
// the other.
const DetectorRow grey = row<CGreyDetector, CGreyDetectorInfo, CGreyImageWidgetOverlay>(
    "Navigatable.Detector.Grey", "Grey", "m_Verify grey level in specified region", "Gray.png",
    "ZcDetectorGreylevel.html");
const DetectorRow caliper = row<CCaliperDetector, CCaliperDetectorInfo, CCaliperImageWidgetOverlay>(
    "Navigatable.Detector.Caliper", "Caliper", "m_Measure geometric properties in the captured image", "Caliper.png",
    "ZcDetectorCaliper.html");
const DetectorRow blob = row<CBlobDetector, CBlobDetectorInfo, CBlobImageWidgetOverlay>(
    "Navigatable.Detector.Blob", "Blob", "m_Measure blob properties in the captured image", "Blob.png",
    "ZcDetectorBlob_Bin.html");

const DetectorTable& table()
{
    // Built on the first call and shared afterwards. It stores the addresses of the rows, which
    // stay valid because the rows live at namespace scope. A row left out of this list is not part
    // of the table, even though it is defined above.
    static const DetectorTable rows{&patternMatching, &contour, &contrast, &brightness, &grey, &caliper, &blob};
    return rows;
}

} // namespace QJDetectors

#include "ZKDetectors.h"

#include "CColorAreaDetector.h"
#include "CColorAreaDetectorInfo.h"
#include "CColorValueImageWidgetOverlay.h"
#include "CColorAreaImageWidgetOverlay.h"
#include "CColorListImageWidgetOverlay.h"
#include "CColorListDetector.h"
#include "CColorListDetectorInfo.h"
#include "CColorValueDetector.h"
#include "CColorValueDetectorInfo.h"

using namespace PluginKit;

namespace ZKDetectors {

const DetectorRow colorValue{"Navigatable.Detector.ColorValue", "Color value", "m_Calculates color value",
                             "QApplication", "Color_Value.png", "ZcDetectorColorValue.html",
                             &makeEntry<CColorValueDetector>, &makeInstance<CColorValueDetectorInfo>,
                             &makeOverlay<CColorValueImageWidgetOverlay>, nullptr};
const DetectorRow colorArea{"Navigatable.Detector.ColorArea", "Color area", "m_Computes Color Area",
                            "QApplication", "Color_Area.png", "ZcDetectorColorArea.html",
                            &makeEntry<CColorAreaDetector>, &makeInstance<CColorAreaDetectorInfo>,
                            &makeOverlay<CColorAreaImageWidgetOverlay>, nullptr};
const DetectorRow colorList{"Navigatable.Detector.ColorList", "Color list", "m_Find color index",
                            "QApplication", "Color_List.png", "ZcDetectorColorList.html",
                            &makeEntry<CColorListDetector>, &makeInstance<CColorListDetectorInfo>,
                            &makeOverlay<CColorListImageWidgetOverlay>, nullptr};

const DetectorTable& table()
{
    static const DetectorTable rows{&colorValue, &colorArea, &colorList};
    return rows;
}

} // namespace ZKDetectors

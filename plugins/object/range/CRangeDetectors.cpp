// The words and the concrete classes of the brightness and contrast UIs.
#include "CBrightnessDetector.h"
#include "CContrastDetector.h"
#include "QJDetectors.h"

// Built on the first call and kept until the program ends. The pages and hosts store the returned
// reference, so a temporary or a local copy would leave them dangling.
const CRangeDetectorWords& brightnessWords()
{
    static const CRangeDetectorWords words{QJDetectors::brightness,
                                           "CBrightnessDetectorWidget::updateData(CDetectorInfo* detectorInfo)"};
    return words;
}

// Same lifetime rule as brightnessWords(): the object has to outlast each widget that refers to
// it.
const CRangeDetectorWords& contrastWords()
{
    static const CRangeDetectorWords words{QJDetectors::contrast,
                                           "CContrastDetectorWidget::updateData(CDetectorInfo* detectorInfo)"};
    return words;
}

// The named overlay starts with a search region, unlike the one made by the default constructor
// below.
CBrightnessImageWidgetOverlay::CBrightnessImageWidgetOverlay(const QString& name)
    : CRangeImageWidgetOverlay(name, "Brightness.png", true)
{
}
// Starts with no region and no name, because copy() in the base class fills it from the source
// overlay.
CBrightnessImageWidgetOverlay::CBrightnessImageWidgetOverlay() : CRangeImageWidgetOverlay(QString(), "Brightness.png", false) {}
CRangeImageWidgetOverlay* CBrightnessImageWidgetOverlay::createEmpty() const { return new CBrightnessImageWidgetOverlay(); }

CContrastImageWidgetOverlay::CContrastImageWidgetOverlay(const QString& name)
    : CRangeImageWidgetOverlay(name, "Contrast.png", true)
{
}
CContrastImageWidgetOverlay::CContrastImageWidgetOverlay() : CRangeImageWidgetOverlay(QString(), "Contrast.png", false) {}
CRangeImageWidgetOverlay* CContrastImageWidgetOverlay::createEmpty() const { return new CContrastImageWidgetOverlay(); }

// The last argument is the translation context, so it must match the context the texts are filed
// under; the page and its host use different ones.
CBrightnessDetectorParamTab::CBrightnessDetectorParamTab(QWidget* parent)
    : CRangeDetectorParamTab(parent, brightnessWords(), "CBrightnessDetectorParamTab")
{
}
CContrastDetectorParamTab::CContrastDetectorParamTab(QWidget* parent)
    : CRangeDetectorParamTab(parent, contrastWords(), "CContrastDetectorParamTab")
{
}

// The page is created without a parent. The base constructor adds it to its QTabWidget, which then
// owns it, so it must not be deleted separately.
CBrightnessDetectorWidget::CBrightnessDetectorWidget(QWidget* parent)
    : CRangeDetectorWidget(parent, new CBrightnessDetectorParamTab(), brightnessWords(), "CBrightnessDetectorWidget")
{
}
CContrastDetectorWidget::CContrastDetectorWidget(QWidget* parent)
    : CRangeDetectorWidget(parent, new CContrastDetectorParamTab(), contrastWords(), "CContrastDetectorWidget")
{
}

CBrightnessDetector::CBrightnessDetector() : CRangeDetector(brightnessWords()) {}
// Made without a parent; the base entry is set up to own its widgets.
CRangeDetectorWidget* CBrightnessDetector::createTabHost() { return new CBrightnessDetectorWidget(); }

CContrastDetector::CContrastDetector() : CRangeDetector(contrastWords()) {}
CRangeDetectorWidget* CContrastDetector::createTabHost() { return new CContrastDetectorWidget(); }

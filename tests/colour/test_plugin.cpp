// Plug-in entry, handlers and the colour sensor type.
#include "ZKTestSupport.h"

#include <CCapability.h>
#include <CDetectorInfo.h>
#include <CDetectorUI.h>
#include <CImageWidgetOverlay.h>
#include <CPlugin.h>
#include <CZKPlugin.h>
#include <CColorSensor.h>
#include <ZK.h>

#include <memory>

using namespace zktest;

TEST(ZKPlugin, ExportsAndStartStop)
{
    // RTLD_NOW resolves undefined functions at load, so a missing one fails here with dlerror()
    // and not later at its first call.
    void* lib = dlopen(libraryPath(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // dlsym() looks up plain names, so the three factories must be exported with C linkage.
    for (const char* name : {"createZKPlugin", "createZKSensorDetectorHandler", "createColorSensorHandler"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    auto make = factory<CPlugin* (*)()>("createZKPlugin");
    ASSERT_NE(make, nullptr);
    std::unique_ptr<CZKPlugin> plugin(static_cast<CZKPlugin*>(make()));
    // Repeated rounds show that start() works again after stop(); both report success as 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plugin->start(), 1);
        EXPECT_EQ(plugin->stop(), 1);
    }
}

TEST(ZKPlugin, HandlerServesOnlyItsExactIdentifiers)
{
    ensureFramework();
    IDetectorHandler* h = handler();
    ASSERT_NE(h, nullptr);
    // Matching is exact and case-sensitive: the first three differ from the served identifier only
    // in case. A refused identifier yields null from all three create calls.
    for (const char* id : {"Navigatable.Detector.colorValue", "Navigatable.Detector.Colorvalue",
                           "navigatable.detector.ColorValue", "Navigatable.Detector.Brightness", ""}) {
        EXPECT_EQ(h->createDetector(id), nullptr) << id;
        EXPECT_EQ(h->createDetectorInfo(id), nullptr) << id;
        EXPECT_EQ(h->createImageWidgetOverlay(id), nullptr) << id;
    }
    const QString value = QStringLiteral("Navigatable.Detector.ColorValue");
    std::unique_ptr<CDetectorUI> entry(h->createDetector(value));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id(), value);
    EXPECT_EQ(entry->detectorName(), "Color value");
    EXPECT_EQ(entry->iconFilePath(), "Color_Value.png");
    std::unique_ptr<CDetectorInfo> info(h->createDetectorInfo(value));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->detectorType(), "Color value");
    std::unique_ptr<CImageWidgetOverlay> overlay(h->createImageWidgetOverlay(value));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getROIs().size(), 1);
    EXPECT_TRUE(overlay->hasToBeNumbered());
    // Null even for the identifier served above, so a caller of this variant must check the
    // result.
    EXPECT_EQ(h->createDetectorInfo1(value, 64, 48), nullptr);
}

TEST(ZKPlugin, ColourSensorType)
{
    ensureFramework();
    auto make = factory<ISensorHandler* (*)()>("createColorSensorHandler");
    ASSERT_NE(make, nullptr);
    std::unique_ptr<ISensorHandler> sensors(make());
    EXPECT_EQ(sensors->createSensorType("Sensor.1"), nullptr);
    EXPECT_EQ(sensors->createSensorType("sensor.2"), nullptr);
    std::unique_ptr<CSensorType> type(sensors->createSensorType("Sensor.2"));
    ASSERT_TRUE(type);
    // The cast is unchecked and relies on the handler making a CColorSensor for Sensor.2.
    auto* colour = static_cast<CColorSensor*>(type.get());
    EXPECT_EQ(colour->id(), "2");
    EXPECT_EQ(colour->displayName(), "Color");
    EXPECT_TRUE(colour->isColorSensor());
    EXPECT_FALSE(colour->title().isEmpty());

    CCapability* table = CDalvin::getInstance()->capabilityTable();
    ASSERT_NE(table, nullptr);
    // 99 differs from the 8 and 2 that setCapability(2) writes, so finding it again proves that 1
    // and 3 left these two entries alone.
    table->setJobCapability(99);
    table->setFreeShapeCapability(99);
    colour->setCapability(1);
    colour->setCapability(3);
    EXPECT_EQ(table->jobCapability(), 99);
    EXPECT_EQ(table->freeShapeCapability(), 99);
    // 2 matches the sensor's own id, and is the one argument of the three tried here that changes
    // these entries.
    colour->setCapability(2);
    EXPECT_EQ(table->jobCapability(), 8);
    EXPECT_EQ(table->detectorCapability(), 32);
    EXPECT_EQ(table->logicCapability(), 1);
    EXPECT_EQ(table->interfacesCapability(), 2);
    EXPECT_EQ(table->encoderCapability(), 2);
    EXPECT_EQ(table->freeShapeCapability(), 2);
    EXPECT_EQ(table->contourFreeShapeCapability(), 1);
    EXPECT_EQ(table->telegramCapability(), 1);
    // The table belongs to the framework's shared instance and outlives this test, so the
    // free-shape entry would otherwise stay at 2 for later tests in the process.
    table->setFreeShapeCapability(0);
}

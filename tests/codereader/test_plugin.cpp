// Plug-in entry, sensor type, detector handler and the descriptor the engine reads.

#include "XWTestSupport.h"

#include <CBarCodeImageWidgetOverlay.h>
#include <CBarCodeReaderDetectorInfo.h>
#include <CCapability.h>
#include <CCodeReaderImageWidgetOverlay.h>
#include <CDetectorUI.h>
#include <CKanvel.h>
#include <CPlugin.h>
#include <CRoiUI.h>
#include <Detector.h>
#include <Roi.h>
#include <CTarrow.h>
#include <CXWJobInfo.h>
#include <CXWPlugin.h>
#include <CXWSensor.h>
#include <CXWSensorHandler.h>
#include <XW.h>

#include <mvlib/mvlib.h>

#include <QDomDocument>
#include <QFile>
#include <QLibrary>

#include <memory>

using namespace xwtest;

TEST(XWPlugin, DescriptorNamesFactoriesTheLibraryExports)
{
    QFile file(QStringLiteral(XW_TEST_BIN_DIR "/plugin/XW.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.attribute("library"), "XW.dll");
    // RTLD_NOW resolves every symbol during loading, so a missing dependency shows up here with
    // its dlerror() text and not at a later call.
    void* lib = dlopen(libraryPath(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // The names come from the function attribute of the root and from each "handler" entry two
    // levels below it.
    QStringList names{root.attribute("function")};
    for (QDomElement x = root.firstChildElement(); !x.isNull(); x = x.nextSiblingElement())
        for (QDomElement p = x.firstChildElement(); !p.isNull(); p = p.nextSiblingElement())
            if (p.attribute("name") == "handler")
                names << p.attribute("value");
    // One plug-in function and four handlers. Without this count, a descriptor with a different
    // structure would leave the loops empty and the symbol check would pass with almost nothing
    // tested.
    EXPECT_EQ(names.size(), 5);
    for (const QString& name : names)
        EXPECT_NE(dlsym(lib, name.toLatin1().constData()), nullptr) << name.toStdString();
    dlclose(lib);
}

// What the engine does for a descriptor: map the library name to the shared
// object in the program folder, load it and resolve the factory.
TEST(XWPlugin, EngineLoadsTheLibraryTheDescriptorNames)
{
    // The expected library path lies below the current path, so that has to be set before the name
    // is mapped.
    CTarrow::setCurrentPath(QStringLiteral(XW_TEST_BIN_DIR));
    EXPECT_EQ(CKanvel::libraryFilePath(QStringLiteral("XW.dll")), QStringLiteral(XW_TEST_BIN_DIR "/libXW.so"));
    std::unique_ptr<QLibrary> lib(CKanvel::loadLibrary(QStringLiteral("XW.dll")));
    ASSERT_NE(lib, nullptr);
    // The lookup uses the plain name, so the factory must be exported without C++ name mangling.
    // The cast is unchecked: the signature has to match the one in the library.
    auto make = reinterpret_cast<CPlugin* (*)()>(lib->resolve("createXWPlugin"));
    ASSERT_NE(make, nullptr);
    std::unique_ptr<CPlugin> plugin(make());
    EXPECT_TRUE(plugin);
    CTarrow::setCurrentPath(QString());
}

TEST(XWPlugin, StartAndStopLeaveErrorReportingAlone)
{
    auto make = factory<CPlugin* (*)()>("createXWPlugin");
    ASSERT_NE(make, nullptr);
    std::unique_ptr<CXWPlugin> plugin(static_cast<CXWPlugin*>(make()));
    ASSERT_TRUE(plugin);
    // Both settings are tried, because a start() or stop() that forced one of them would go
    // unnoticed if that one were already active.
    for (const char* mode : {"give_error", "~give_error"}) {
        mv::set_check(mode);
        const bool before = mv::check_give_error();
        EXPECT_EQ(plugin->start(), 1);
        EXPECT_EQ(plugin->stop(), 1);
        EXPECT_EQ(mv::check_give_error(), before);
    }
}

// The rejected names include near misses: other numbers, a lower-case first letter, a trailing
// space and the bare number. The sensor is requested as "Sensor.3" but reports its id as "3".
TEST(XWSensorType, OnlyTheExactCodeReaderIdentifier)
{
    ensureFramework();
    auto make = factory<ISensorHandler* (*)()>("createXWSensorHandler");
    ASSERT_NE(make, nullptr);
    std::unique_ptr<ISensorHandler> h(make());
    for (const char* id : {"Sensor.1", "Sensor.2", "Sensor.7", "sensor.3", "Sensor.3 ", "3", ""})
        EXPECT_EQ(h->createSensorType(id), nullptr) << id;
    std::unique_ptr<CSensorType> sensor(h->createSensorType("Sensor.3"));
    ASSERT_TRUE(sensor);
    EXPECT_EQ(sensor->id(), "3");
    EXPECT_EQ(sensor->displayName(), "Code reader");
    EXPECT_FALSE(static_cast<CXWSensor*>(sensor.get())->isColorSensor());
    std::unique_ptr<CJobInfo> info(sensor->createJobInfo());
    ASSERT_TRUE(info);
    // The test asks for the configured default instead of a fixed number, so it holds for whatever
    // default is set.
    EXPECT_EQ(info->resolution(), static_cast<unsigned char>(CDalvin::getInstance()->getDefaultResolution()));
}

TEST(XWSensorType, CapabilityTwoSetsTheCodeReaderLimits)
{
    ensureFramework();
    CCapability* table = CDalvin::getInstance()->capabilityTable();
    ASSERT_NE(table, nullptr);
    // The sensor is not handed a table; setCapability() writes to the shared one of CDalvin, which
    // is why the limits are read back from there.
    const plugintest::CapabilityLimits limits(table);
    CXWSensor sensor;
    for (int capability : {1, 3, 0}) {
        // 99 marks a limit as untouched. It is filled in again for each capability, so a change
        // made by one cannot hide behind another.
        limits.fill(99);
        sensor.setCapability(capability);
        EXPECT_EQ(limits.values(), std::vector<int>(8, 99)) << capability;
    }
    limits.fill(99);
    sensor.setCapability(2);
    // Capability 2 sets the first six limits and leaves the last two at their marker value.
    EXPECT_EQ(limits.values(), (std::vector<int>{8, 2, 1, 1, 2, 2, 99, 99}));
}

TEST(XWHandler, ServesItsIdentifiersExactly)
{
    ensureFramework();
    IDetectorHandler* h = handler();
    ASSERT_NE(h, nullptr);
    // Unknown names must give null from all three factories. The first one lacks the second "r" of
    // the real identifier "BarCoderReader"; others differ in upper and lower case.
    for (const char* id : {"Navigatable.Detector.BarCodeReader", "Navigatable.Detector.barCoderReader",
                           "navigatable.detector.datacode", "Navigatable.Detector.Brightness", ""}) {
        EXPECT_EQ(h->createDetectorInfo(id), nullptr) << id;
        EXPECT_EQ(h->createImageWidgetOverlay(id), nullptr) << id;
        EXPECT_EQ(h->createDetector(id), nullptr) << id;
    }
    // Both lists follow the order of detectorIds() and need an entry for each identifier, since
    // the loop uses one index for all three.
    const QStringList types{"Barcode", "Datacode", "OpticalCharacterReader"};
    const int regions[] = {6, 6, 7}; // search region, five result regions (and the character box)
    for (int i = 0; i < detectorIds().size(); ++i) {
        const QString id = detectorIds().at(i);
        // The variant that takes an image size creates nothing even for a valid identifier. The
        // plain createDetectorInfo() below yields a detector of 640 by 480 without being told a
        // size.
        EXPECT_EQ(h->createDetectorInfo1(id, 640, 480), nullptr);
        std::unique_ptr<CImageWidgetOverlay> overlay(h->createImageWidgetOverlay(id));
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->name(), id);
        EXPECT_EQ(overlay->getROIs().size(), regions[i]);
        std::unique_ptr<CDetectorInfo> info(h->createDetectorInfo(id));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->detectorType(), types.at(i));
        ASSERT_NE(info->detector(), nullptr);
        EXPECT_EQ(info->detector()->m_lCols, 640);
        EXPECT_EQ(info->detector()->m_lRows, 480);
        EXPECT_EQ(info->activeFlag(), 1);
    }
}

TEST(XWOverlay, ResultRegionsFollowTheSlots)
{
    ensureFramework();
    CBarCodeImageWidgetOverlay overlay(QStringLiteral("Navigatable.Detector.BarCoderReader"));
    // The copy is made before any result is set, yet it is expected to show results set on the
    // original afterwards.
    std::unique_ptr<CImageWidgetOverlay> copy(overlay.copy());
    CRoi_Rectangle roi(100, 200, 10, 40);
    // Result slot n is shown by region n + 1, as region 0 is the search region. With six regions
    // the last slot is 4; slot 5 would need a region 6 and must be ignored.
    overlay.setResultROI(5, &roi, true); // item 6 does not exist
    overlay.setResultROI(0, &roi, true);
    EXPECT_NEAR(overlay.roiAt(1)->getRect().center().x(), 200, 1.0);
    EXPECT_NEAR(copy->roiAt(1)->getRect().center().x(), 200, 1.0);
    // A null region clears the slot, leaving an empty rectangle instead of the previous result.
    overlay.setResultROI(0, nullptr, true);
    EXPECT_TRUE(overlay.roiAt(1)->getRect().isEmpty());
    overlay.setResult(50, true); // no result bar: nothing happens
}

// Plug-in entry, detector handler and sensor types.
#include "QJTestSupport.h"

#include <CBrightnessDetectorInfo.h>
#include <CCapability.h>
#include <CContrastDetectorInfo.h>
#include <CDetectorUI.h>
#include <CImageWidgetOverlay.h>
#include <CObjectSensor.h>
#include <CAllroundSensor.h>
#include <CPlugin.h>
#include <CQJPlugin.h>
#include <QJ.h>
#include <Detector.h>

#include <mvlib/mvlib.h>

#include <CDetectorResultInfoGroup.h>
#include <memory>

using namespace qjtest;

// The factories are looked up with dlsym by their plain names, so a renamed or C++-mangled export
// breaks this test even though the library still builds. The expectations in the loop are not
// fatal, so one run reports each missing name.
TEST(QJPlugin, ExportsFoundByName)
{
    void* lib = dlopen(libraryPath(), RTLD_NOW | RTLD_LOCAL);
    // Fatal, because on Linux dlsym takes a null handle as the default scope and could then find
    // the names elsewhere in the process.
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"createQJPlugin", "createQJsensorDetectorHandler", "createObjectSensorHandler"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

TEST(QJPlugin, StartAndStopReturnOneAndSwitchErrorReporting)
{
    ensureFramework();
    auto make = factory<CPlugin* (*)()>("createQJPlugin");
    ASSERT_NE(make, nullptr);
    // The factory returns the base type and the caller owns the result. The cast is unchecked and
    // relies on createQJPlugin building a CQJPlugin.
    std::unique_ptr<CQJPlugin> plugin(static_cast<CQJPlugin*>(make()));
    ASSERT_TRUE(plugin);
    // Set before the first start(), so that the false expected below has to come from start() and
    // is not just the state found.
    mv::set_check("give_error");
    // Three rounds show that start() and stop() return 1 on a used plug-in as well as on a fresh
    // one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plugin->start(), 1);
        EXPECT_FALSE(mv::check_give_error());
        EXPECT_EQ(plugin->stop(), 1);
    }
}

// Identifiers must match in full: case, prefix and a trailing blank all count. A refused one
// yields null from all four create methods, while an accepted one yields objects that carry the
// same identifier.
TEST(QJPlugin, HandlerServesOnlyItsOwnExactIdentifiers)
{
    ensureFramework();
    IDetectorHandler* h = handler();
    ASSERT_NE(h, nullptr);
    const char* refused[] = {
        "Navigatable.Detector.DataCode",   // another plug-in's
        "Navigatable.Detector.brightness", // lower-case b after the last dot
        "navigatable.detector.Brightness",
        "Navigatable.Detector.Brightness ",
        "Brightness",
        ""};
    for (const char* id : refused) {
        EXPECT_EQ(h->createDetector(id), nullptr) << id;
        EXPECT_EQ(h->createDetectorInfo(id), nullptr) << id;
        EXPECT_EQ(h->createImageWidgetOverlay(id), nullptr) << id;
        EXPECT_EQ(h->createDetectorInfo1(id, 640, 480), nullptr) << id;
    }
    for (const QString& id : detectorIds()) {
        // Each created object belongs to the caller, so each goes into a unique_ptr. The handler
        // itself is a plain pointer that is not deleted here.
        std::unique_ptr<CDetectorUI> entry(h->createDetector(id));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->id(), id);
        std::unique_ptr<CImageWidgetOverlay> overlay(h->createImageWidgetOverlay(id));
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->name(), id);
        EXPECT_EQ(overlay->getROIs().size(), 1);
        std::unique_ptr<CDetectorInfo> info(h->createDetectorInfo(id));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->handlerId(), id);
        EXPECT_NE(info->imageWidgetOverlay(), nullptr);
        // The type is the part after the last dot: "Navigatable.Detector.Brightness" gives
        // "Brightness".
        EXPECT_EQ(info->detectorType(), id.section('.', -1));
    }
}

TEST(QJPlugin, BareInstanceHasAlgorithmOfTheGivenSizeOnly)
{
    ensureFramework();
    CDalvin::getInstance()->sensor()->setActiveJob(nullptr); // also without a job
    for (const QString& id : detectorIds()) {
        // Width comes before height: 320 arrives in m_nCols and 200 in m_nRows. Unlike
        // createDetectorInfo, this way of creating attaches no overlay and leaves the result
        // groups empty.
        std::unique_ptr<CDetectorInfo> info(handler()->createDetectorInfo1(id, 320, 200));
        ASSERT_TRUE(info);
        ASSERT_NE(info->detector(), nullptr);
        EXPECT_EQ(info->detector()->m_nCols, 320);
        EXPECT_EQ(info->detector()->m_nRows, 200);
        EXPECT_EQ(info->imageWidgetOverlay(), nullptr);
        EXPECT_TRUE(info->resultInfoGroup()->getResultInfoGroup().isEmpty());
    }
    // Puts an active job back for tests that use activeJob() without checking it.
    CDalvin::getInstance()->newJob();
}

TEST(QJSensorTypes, CreatedByExactIdentifier)
{
    ensureFramework();
    auto make = factory<ISensorHandler* (*)()>("createObjectSensorHandler");
    ASSERT_NE(make, nullptr);
    std::unique_ptr<ISensorHandler> h(make());
    for (const char* id : {"Sensor.2", "Sensor.3", "sensor.1", "Sensor.10", "1", ""})
        EXPECT_EQ(h->createSensorType(id), nullptr) << id;

    // The digits after "Sensor." become the id of the type, so "Sensor.7" reports "7".
    std::unique_ptr<CSensorType> object(h->createSensorType("Sensor.1"));
    std::unique_ptr<CSensorType> allround(h->createSensorType("Sensor.7"));
    ASSERT_TRUE(object && allround);
    EXPECT_EQ(object->id(), "1");
    EXPECT_EQ(allround->id(), "7");
    EXPECT_EQ(object->displayName(), "Object");
    EXPECT_EQ(allround->displayName(), "Allround");
    // The static casts hold only because the identifier alone decides which class was created.
    EXPECT_FALSE(static_cast<CObjectSensor*>(object.get())->isColorSensor());
    EXPECT_TRUE(static_cast<CAllroundSensor*>(allround.get())->isColorSensor());
    EXPECT_FALSE(object->title().isEmpty());
}

TEST(QJSensorTypes, AllroundCapabilityTwoSetsItsLimits)
{
    ensureFramework();
    const plugintest::CapabilityLimits limits(CDalvin::getInstance()->capabilityTable());
    CAllroundSensor allround;
    const std::vector<int> expected{8, 32, 1, 2, 2, 2, 1, 1};
    for (int round = 0; round < 2; ++round) { // twice: the same values again
        // 99 is none of the expected limits, so an entry that setCapability leaves unwritten shows
        // up in the comparison.
        limits.fill(99);
        allround.setCapability(2);
        EXPECT_EQ(limits.values(), expected);
    }
    for (int other : {0, 1, 3, -2}) { // no fall-back to the framework's default
        limits.fill(99);
        allround.setCapability(other);
        EXPECT_EQ(limits.values(), std::vector<int>(8, 99)) << other;
    }
    // The object sensor keeps the framework's default.
    limits.fill(99);
    CObjectSensor object;
    object.setCapability(2);
    // Asks only that at least one of the eight limits was written, whatever the default values
    // are.
    EXPECT_NE(limits.values(), std::vector<int>(8, 99));
}

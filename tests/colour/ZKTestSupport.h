#pragma once
// The colour plug-in in the headless framework: one application object, the
// colour sensor type, the plug-in's handlers from the built library's own C
// factories, and an empty active job before every test.
#include "../support/PluginTestSupport.h"

#include <CDalvin.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensor.h>
#include <IDetectorHandler.h>
#include <ISensorHandler.h>

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace zktest {

inline const char* libraryPath() { return ZK_TEST_BIN_DIR "/libZK.so"; }

template <typename T>
T factory(const char* name)
{
    return plugintest::libraryFactory<T>(libraryPath(), name);
}

inline const QStringList& detectorIds()
{
    static const QStringList ids{"Navigatable.Detector.ColorValue", "Navigatable.Detector.ColorArea",
                                 "Navigatable.Detector.ColorList"};
    return ids;
}

inline IDetectorHandler* handler()
{
    static IDetectorHandler* h = [] {
        auto make = factory<IDetectorHandler* (*)()>("createZKSensorDetectorHandler");
        return make ? make() : nullptr;
    }();
    return h;
}

inline void ensureFramework()
{
    plugintest::ensureFramework({"ZKPluginTest", libraryPath(), "createColorSensorHandler", QStringLiteral("Sensor.2"), QSize(64, 48),
                                 handler, detectorIds()});
}

// A new instance of detector `id` in the running framework, result bar shown.
template <typename Info>
std::unique_ptr<Info> makeInstance(const QString& id)
{
    ensureFramework();
    return plugintest::instanceWithResultBar<Info>(handler(), id);
}

using plugintest::placeRegion;

// The framework's current image, the sensor's 64 x 48 in one colour.
inline void currentImage(QRgb colour)
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(colour);
    CDalvin::getInstance()->setCurrentImage(img);
}

using plugintest::LogCapture;

} // namespace zktest

#pragma once
// Shared set-up of the object plug-in tests: one application object, the
// framework started headless with the plug-in's handlers, obtained through the
// library's own C factories, and a log capture.
#include "../support/PluginTestSupport.h"

#include <CDalvin.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensor.h>
#include <IDetectorHandler.h>
#include <ISensorHandler.h>

#include <QApplication>
#include <QStringList>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace qjtest {

inline const char* libraryPath() { return QJ_TEST_BIN_DIR "/libQJ.so"; }

// The factory of the built library, looked up by name.
template <typename T>
T factory(const char* name)
{
    return plugintest::libraryFactory<T>(libraryPath(), name);
}

inline const QStringList& detectorIds()
{
    static const QStringList ids{"Navigatable.Detector.Brightness", "Navigatable.Detector.Contrast"};
    return ids;
}

inline IDetectorHandler* handler()
{
    static IDetectorHandler* h = [] {
        auto make = factory<IDetectorHandler* (*)()>("createQJsensorDetectorHandler");
        return make ? make() : nullptr;
    }();
    return h;
}

// Application, framework (headless, object sensor, 640 x 480) and the
// plug-in's handlers; an empty active job before every test.
inline void ensureFramework()
{
    plugintest::ensureFramework({"QJPluginTest", libraryPath(), "createObjectSensorHandler", QStringLiteral("Sensor.1"),
                                 QSize(640, 480), handler, detectorIds()});
}

using plugintest::LogCapture;

} // namespace qjtest

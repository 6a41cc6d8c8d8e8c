#pragma once
// Shared set-up of the code-reading plug-in tests: the application object and
// the framework started headless as the code reader, with the plug-in's
// handlers obtained through the library's own C factories.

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

namespace xwtest {

inline const char* libraryPath() { return XW_TEST_BIN_DIR "/libXW.so"; }

template <typename T>
T factory(const char* name)
{
    return plugintest::libraryFactory<T>(libraryPath(), name);
}

inline const QStringList& detectorIds()
{
    static const QStringList ids{"Navigatable.Detector.BarCoderReader", "Navigatable.Detector.DataCode",
                                 "Navigatable.Detector.OpticalCharacterReader"};
    return ids;
}

inline IDetectorHandler* handler()
{
    static IDetectorHandler* h = [] {
        auto make = factory<IDetectorHandler* (*)()>("createXWsensorDetectorHandler");
        return make ? make() : nullptr;
    }();
    return h;
}

// Application, framework (headless, code reader, 640 x 480) and the handlers;
// an empty active job before every test.
inline void ensureFramework()
{
    plugintest::ensureFramework({"XWPluginTest", libraryPath(), "createXWSensorHandler", QStringLiteral("Sensor.3"), QSize(640, 480),
                                 handler, detectorIds()});
}

} // namespace xwtest

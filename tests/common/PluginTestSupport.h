#pragma once
// Loading a built plug-in library into the headless framework for its tests:
// one application object, the plug-in's handlers through the library's own C
// factories, and an empty active job before every test.
#include <CDalvin.h>
#include <CLogger.h>
#include <IDetectorHandler.h>
#include <ISensorHandler.h>

#include <QApplication>
#include <QSize>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

namespace plugintest {

// The C factory `name` of the library at `libraryPath`; nullptr when missing.
template <typename T>
T libraryFactory(const char* libraryPath, const char* name)
{
    void* lib = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return nullptr;
    return reinterpret_cast<T>(dlsym(lib, name));
}

// What one plug-in's tests start the framework with.
struct HeadlessPlugin
{
    const char* appName;
    const char* libraryPath;
    const char* sensorFactory;
    QString sensorType;
    QSize imageSize;
    // Asked only once the framework runs.
    IDetectorHandler* (*detectorHandler)();
    const QStringList& detectorIds;
};

// Starts the application and the framework once; a new empty job on every call.
inline void ensureFramework(const HeadlessPlugin& plugin)
{
    static bool done = false;
    if (!done) {
        static int argc = 1;
        static QByteArray name(plugin.appName);
        static char* argv[] = {name.data(), nullptr};
        if (!qApp)
            new QApplication(argc, argv);
        CLogger::setStderrEnabled(false);
        auto makeSensors = libraryFactory<ISensorHandler* (*)()>(plugin.libraryPath, plugin.sensorFactory);
        CDalvin* fw = CDalvin::getInstance();
        if (makeSensors)
            fw->registerSensorHandler(makeSensors());
        fw->startHeadless(plugin.sensorType, plugin.imageSize);
        fw->registerDetectorHandler(plugin.detectorHandler(), plugin.detectorIds);
        done = true;
    }
    CDalvin::getInstance()->newJob();
}

} // namespace plugintest

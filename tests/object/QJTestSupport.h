#pragma once
// Shared set-up of the plug-in tests: one application object, the framework
// started headless with the plug-in's handlers, obtained through the
// library's own C factories, and a log capture.
#include <CDalvin.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensor.h>
#include <IDetectorHandler.h>
#include <ISensorHandler.h>

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace qjtest {

inline const char* libraryPath() { return QJ_TEST_BIN_DIR "/libQJ.so"; }

// The factory of the built library, looked up by name.
template <typename T>
T factory(const char* name)
{
    void* lib = dlopen(libraryPath(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    return reinterpret_cast<T>(dlsym(lib, name));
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
    static bool done = false;
    if (!done) {
        static int argc = 1;
        static char arg0[] = "QJPluginTest";
        static char* argv[] = {arg0, nullptr};
        if (!qApp) new QApplication(argc, argv);
        CLogger::setStderrEnabled(false);
        auto makeSensors = factory<ISensorHandler* (*)()>("createObjectSensorHandler");
        CDalvin* fw = CDalvin::getInstance();
        if (makeSensors) fw->registerSensorHandler(makeSensors());
        fw->startHeadless(QStringLiteral("Sensor.1"), QSize(640, 480));
        fw->registerDetectorHandler(handler(), detectorIds());
        done = true;
    }
    CDalvin::getInstance()->newJob();
}

// Lines written to the log while it lives (text part of each line).
class LogCapture
{
public:
    LogCapture()
    {
        m_path = m_dir.path() + QStringLiteral("/log.txt");
        CLogger::setLogFile(m_path);
    }
    ~LogCapture() { CLogger::setLogFile(QString()); }
    QStringList lines() const
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            // "<date> <time> <text> <level>": drop the stamp and the level word.
            QString text = QString::fromUtf8(line).section(QLatin1Char(' '), 2);
            text = text.left(text.lastIndexOf(QLatin1Char(' ')));
            out << text;
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace qjtest

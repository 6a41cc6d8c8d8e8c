#pragma once
// The colour plug-in in the headless framework: one application object, the
// colour sensor type, the plug-in's handlers from the built library's own C
// factories, and an empty active job before every test.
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

namespace zktest {

inline const char* libraryPath() { return ZK_TEST_BIN_DIR "/libZK.so"; }

template <typename T>
T factory(const char* name)
{
    void* lib = dlopen(libraryPath(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return nullptr;
    return reinterpret_cast<T>(dlsym(lib, name));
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
    static bool done = false;
    if (!done) {
        static int argc = 1;
        static char arg0[] = "ZKPluginTest";
        static char* argv[] = {arg0, nullptr};
        if (!qApp)
            new QApplication(argc, argv);
        CLogger::setStderrEnabled(false);
        auto makeSensors = factory<ISensorHandler* (*)()>("createColorSensorHandler");
        CDalvin* fw = CDalvin::getInstance();
        if (makeSensors)
            fw->registerSensorHandler(makeSensors());
        fw->startHeadless(QStringLiteral("Sensor.2"), QSize(64, 48));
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
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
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

} // namespace zktest

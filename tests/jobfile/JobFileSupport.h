// The framework with all four plug-ins, headless, for the job-file tests and
// fuzz target; and jobs holding every detector of a sensor type.
#pragma once

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace jobfile {


// Builds saved jobs in memory from one table that ties each detector id to its plug-in and to a
// sensor type, which is an index into this array. Asking for a job starts the framework on first
// use, switches the sensor type if needed, adds the matching detectors and returns the bytes of
// the saved file. The framework and its current sensor type are shared by the whole process, so a
// call replaces whatever job was open before.
inline const char* const kSensorTypes[] = {"Sensor.1", "Sensor.2", "Sensor.3"};

struct Plugin
{
    const char* library;
    const char* detectorHandler;
    const char* sensorHandler;
    QStringList ids;
    int sensorType; // index into kSensorTypes whose jobs hold these detectors
};

inline QStringList detectors(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QStringLiteral("Navigatable.Detector.") + QString::fromLatin1(n);
    return out;
}

inline const QList<Plugin>& plugins()
{
    // Built on the first call and shared afterwards. Index 0 is served by two plug-ins, so a full
    // job of that type holds 7 + 3 = 10 detectors, while types 1 and 2 hold 3 each.
    static const QList<Plugin> list = {
        {"QJ", "createQJsensorDetectorHandler", "createObjectSensorHandler",
         detectors({"Brightness", "Contrast", "Grey", "Caliper", "Blob", "Contour", "PatternMatching"}), 0},
        {"Alignment", "createAlignmentSensorDetectorHandler", "",
         detectors({"ContourAlignment", "EdgeAlignment", "PatternMatchingAlignment"}), 0},
        {"ZK", "createZKSensorDetectorHandler", "createColorSensorHandler",
         detectors({"ColorValue", "ColorArea", "ColorList"}), 1},
        {"XW", "createXWsensorDetectorHandler", "createXWSensorHandler",
         detectors({"BarCoderReader", "DataCode", "OpticalCharacterReader"}), 2},
    };
    return list;
}

inline CDalvin* framework()
{
    // The static's initializer runs once, so later calls only return the pointer.
    static CDalvin* fw = [] {
        // QApplication keeps references to argc and argv, so they must outlive this lambda and are
        // static.
        static int argc = 1;
        static char arg0[] = "JobFileFuzzer";
        static char* argv[] = {arg0, nullptr};
        // Qt reads the platform name while QApplication is constructed, so this has to come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        CLogger::setStderrEnabled(false);
        new QApplication(argc, argv);
        const QString bin = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
        if (bin.isEmpty())
            std::abort();
        CTarrow::setCurrentPath(bin);
        CDalvin* f = CDalvin::getInstance();
        f->startHeadless(QStringLiteral("Sensor.1"), QSize(640, 480));
        for (const Plugin& p : plugins())
            if (!f->loadPluginLibrary(QString::fromLatin1(p.library), QString::fromLatin1(p.detectorHandler),
                                      QString::fromLatin1(p.sensorHandler), p.ids))
                std::abort();
        return f;
    }();
    return fw;
}

inline void useSensorType(CDalvin* fw, int index)
{
    // Starts at 0 because the framework is started with Sensor.1. Calling setSensorType directly
    // elsewhere would leave this stale, and a needed switch could then be skipped.
    static int current = 0;
    if (index != current) {
        fw->setSensorType(QString::fromLatin1(kSensorTypes[index]));
        current = index;
    }
}

// A job file (as saved) holding every detector of the sensor type, or only
// the one named.
inline QByteArray everyDetectorJob(int sensorType, const QString& only = QString())
{
    CDalvin* fw = framework();
    useSensorType(fw, sensorType);
    fw->newJob();
    for (const Plugin& p : plugins())
        if (p.sensorType == sensorType)
            for (const QString& id : p.ids)
                if (only.isEmpty() || id == only)
                    fw->addDetector(id, id.mid(id.lastIndexOf(QLatin1Char('.')) + 1));
    // The file is destroyed before the folder, being declared later, so it is closed by the time
    // the folder is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.zjob"));
    fw->saveJob(path);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace jobfile

#pragma once
// Loading a built plug-in library into the headless framework for its tests:
// one application object, the plug-in's handlers through the library's own C
// factories, and an empty active job before every test.
#include <CCapability.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CImageWidgetOverlay.h>
#include <CLogger.h>
#include <CRoiUI.h>
#include <IDetectorHandler.h>
#include <ISensorHandler.h>
#include <Roi.h>

#include <QApplication>
#include <QFile>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <memory>
#include <vector>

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

// A new instance of detector `id` from `handler`, with the result bar the
// framework adds when it shows the overlay; nullptr when the handler refuses it.
template <typename Info>
std::unique_ptr<Info> instanceWithResultBar(IDetectorHandler* handler, const QString& id)
{
    std::unique_ptr<Info> info(static_cast<Info*>(handler->createDetectorInfo(id)));
    if (info)
        info->imageWidgetOverlay()->ensureResultBar();
    return info;
}

// The overlay's search region placed at (row, col) with half sizes, in image
// pixels, and taken over into the instance's regions.
inline void placeRegion(CDetectorInfo* info, double row, double col, double halfHeight, double halfWidth)
{
    CRoiUI* roi = info->imageWidgetOverlay()->roiAt(0);
    CRoi_Rectangle r(row, col, halfHeight, halfWidth);
    r.m_nPurpose = ROI_PURPOSE_SEARCH;
    roi->setFromRoi(&r);
    roi->setROICordinates();
}

// The instance's parameter block written at `position` behind `prefix`.
inline QByteArray blockOf(CDetectorInfo* info, int position = 0, QByteArray prefix = QByteArray())
{
    info->getData(prefix, position);
    return prefix;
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

// The framework's capability table seen as its eight limits: fill() sets every
// one to a value that no sensor type uses, so that values() shows which ones a
// sensor type's setCapability sets. The defaults come back when it goes.
class CapabilityLimits
{
public:
    explicit CapabilityLimits(CCapability* table) : m_table(table) {}
    ~CapabilityLimits() { m_table->setDefaults(); }
    CapabilityLimits(const CapabilityLimits&) = delete;
    CapabilityLimits& operator=(const CapabilityLimits&) = delete;

    void fill(int v) const
    {
        m_table->setJobCapability(v);
        m_table->setDetectorCapability(v);
        m_table->setLogicCapability(v);
        m_table->setInterfacesCapability(v);
        m_table->setEncoderCapability(v);
        m_table->setFreeShapeCapability(v);
        m_table->setContourFreeShapeCapability(v);
        m_table->setTelegramCapability(v);
    }

    // Job, detector, logic, interfaces, encoder, free shape, contour free shape, telegram.
    std::vector<int> values() const
    {
        return {m_table->jobCapability(),        m_table->detectorCapability(),
                m_table->logicCapability(),      m_table->interfacesCapability(),
                m_table->encoderCapability(),    m_table->freeShapeCapability(),
                m_table->contourFreeShapeCapability(), m_table->telegramCapability()};
    }

private:
    CCapability* m_table;
};

} // namespace plugintest

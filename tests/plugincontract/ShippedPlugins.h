// What the program folder ships: the plug-in descriptors ("plugin/*.xml"),
// their libraries, and the capability table of every sensor type. Everything
// here is read from the built program folder exactly as the engine and the
// framework read it, so a plug-in that is missing, renamed or not loadable
// shows up as a typed failure instead of a silently shorter list.
#pragma once

#include "CPluginDescriptorReader.h"

#include <CCapabilityParser.h>
#include <CDalvin.h>
#include <CExtension.h>
#include <CKanvel.h>
#include <CLogger.h>
#include <CPlugin.h>
#include <CPluginInfo.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <IDetectorHandler.h>
#include <ISensorHandler.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// Readable values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace shipped {

// The modules this system ships; a plug-in dropped from the build or the
// data files must fail here rather than shrink every list below.
inline const QStringList& expectedModules()
{
    static const QStringList m = {QStringLiteral("Alignment"), QStringLiteral("QJ"), QStringLiteral("XW"),
                                  QStringLiteral("ZK")};
    return m;
}

enum class Failure {
    None,
    DescriptorUnreadable,
    LibraryNotInProgramFolder,
    LibraryNotLoadable,
    NoPluginFactory,
    PluginFactoryGaveNull,
    NoHandlerParameter,
    NoHandlerFactory,
    HandlerFactoryGaveNull,
    SensorTypeNotServed,
    DetectorNotInModules,
    NoToolEntry,
    NoInstance,
    NoOverlay,
    WrongIdentity,
};

inline const char* name(Failure f)
{
    switch (f) {
    case Failure::None: return "None";
    case Failure::DescriptorUnreadable: return "DescriptorUnreadable";
    case Failure::LibraryNotInProgramFolder: return "LibraryNotInProgramFolder";
    case Failure::LibraryNotLoadable: return "LibraryNotLoadable";
    case Failure::NoPluginFactory: return "NoPluginFactory";
    case Failure::PluginFactoryGaveNull: return "PluginFactoryGaveNull";
    case Failure::NoHandlerParameter: return "NoHandlerParameter";
    case Failure::NoHandlerFactory: return "NoHandlerFactory";
    case Failure::HandlerFactoryGaveNull: return "HandlerFactoryGaveNull";
    case Failure::SensorTypeNotServed: return "SensorTypeNotServed";
    case Failure::DetectorNotInModules: return "DetectorNotInModules";
    case Failure::NoToolEntry: return "NoToolEntry";
    case Failure::NoInstance: return "NoInstance";
    case Failure::NoOverlay: return "NoOverlay";
    case Failure::WrongIdentity: return "WrongIdentity";
    }
    return "?";
}

// One failure with where it happened, printed by the tests.
struct Problem
{
    Failure failure;
    QString where;
    std::string text() const { return (QString::fromLatin1(name(failure)) + QStringLiteral(": ") + where).toStdString(); }
};

inline QString binDir()
{
    const QString env = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
#ifdef ZENTO_TEST_BIN_DIR
    return env.isEmpty() ? QStringLiteral(ZENTO_TEST_BIN_DIR) : env;
#else
    return env;
#endif
}

// One descriptor as the engine reads it.
struct Descriptor
{
    QString module; // file base name, as capability tables name it
    CPluginInfo info;
    std::vector<std::unique_ptr<CExtension>> extensions;
    Failure failure = Failure::None;
    QString why;

    QList<const CExtension*> at(const QString& point) const
    {
        QList<const CExtension*> out;
        for (const auto& e : extensions)
            if (e->extensionPointId().trimmed() == point)
                out << e.get();
        return out;
    }
};

// Every "plugin/*.xml" of the program folder, by module name.
inline const std::map<QString, std::unique_ptr<Descriptor>>& descriptors()
{
    static const auto all = [] {
        std::map<QString, std::unique_ptr<Descriptor>> out;
        const QDir dir(binDir() + QStringLiteral("/plugin"));
        for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            auto d = std::make_unique<Descriptor>();
            d->module = f.completeBaseName();
            QFile file(f.filePath());
            QList<CExtension*> extensions;
            if (!file.open(QIODevice::ReadOnly)
                || !CPluginDescriptorReader::parseDescriptor(file.readAll(), &d->info, &extensions, &d->why)) {
                d->failure = Failure::DescriptorUnreadable;
            }
            for (CExtension* e : extensions) {
                e->setPluginInfo(&d->info);
                d->extensions.emplace_back(e);
            }
            out.emplace(d->module, std::move(d));
        }
        return out;
    }();
    return all;
}

// The detector extension ids of every shipped descriptor, in module order.
inline QStringList shippedDetectorIds()
{
    QStringList ids;
    for (const auto& [module, d] : descriptors())
        for (const CExtension* e : d->at(QStringLiteral("Detector")))
            ids << e->id().trimmed();
    return ids;
}

// Capability tables: sensor type ("Sensor.2") -> the table.
inline const std::map<QString, std::unique_ptr<CCapabilityParser>>& capabilityTables()
{
    static const auto all = [] {
        std::map<QString, std::unique_ptr<CCapabilityParser>> out;
        const QDir data(binDir() + QStringLiteral("/Data"));
        for (const QString& type : data.entryList({QStringLiteral("Sensor.*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString path = data.filePath(type + QStringLiteral("/DetectorCapabilityTable.xml"));
            if (!QFileInfo::exists(path))
                continue;
            auto table = std::make_unique<CCapabilityParser>();
            table->loadFromXmlFile(path);
            out.emplace(type, std::move(table));
        }
        return out;
    }();
    return all;
}

// The first sensor type whose capability table offers the detector.
inline QString sensorTypeOffering(const QString& detectorId)
{
    for (const auto& [type, table] : capabilityTables())
        for (const QString& cap : table->capabilities())
            if (table->getDetectorIds(cap).contains(detectorId))
                return type;
    return QString();
}

// The headless framework with every shipped plug-in loaded through the
// engine's library loader and the factories its descriptor names.
class Loaded
{
public:
    static Loaded& instance()
    {
        static Loaded* l = new Loaded; // lives until exit: plug-in libraries stay loaded
        return *l;
    }

    const std::vector<Problem>& problems() const { return m_problems; }
    IDetectorHandler* handler(const QString& detectorId) const { return m_handlers.value(detectorId); }
    // Module (descriptor base name) -> library file the engine loaded.
    const QMap<QString, QString>& libraries() const { return m_libraries; }

    // Puts back the image the framework started on. Tests that teach on the
    // current image call it first, since an earlier test in the same process
    // may have shown another one.
    void useStartImage() const { CDalvin::getInstance()->setCurrentImage(m_startImage); }

    // Switches the framework to the sensor type; false when no plug-in serves it.
    bool useSensorType(const QString& type)
    {
        if (type == m_currentType)
            return m_currentServed;
        m_currentType = type;
        m_currentServed = CDalvin::getInstance()->setSensorType(type);
        return m_currentServed;
    }

private:
    Loaded()
    {
        static int argc = 1;
        static char arg0[] = "PluginContractTests";
        static char* argv[] = {arg0, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        CLogger::setStderrEnabled(false);
        if (!qApp)
            new QApplication(argc, argv);
        CTarrow::setCurrentPath(binDir());
        CDalvin* fw = CDalvin::getInstance();
        fw->startHeadless(QStringLiteral("Sensor.1"), QSize(640, 480));
        m_startImage = fw->sensor()->currentImage();
        for (const auto& [module, d] : descriptors())
            load(*d);
    }

    void fail(Failure f, const QString& where) { m_problems.push_back({f, where}); }

    template <typename T>
    T resolve(QLibrary* lib, const QString& function, const QString& where, Failure missing)
    {
        auto fn = reinterpret_cast<T>(lib->resolve(function.toLatin1().constData()));
        if (!fn)
            fail(missing, where + QStringLiteral(" ") + function);
        return fn;
    }

    void load(const Descriptor& d)
    {
        const QString where = QStringLiteral("plugin/") + d.module + QStringLiteral(".xml");
        if (d.failure != Failure::None) {
            fail(d.failure, where + QStringLiteral(": ") + d.why);
            return;
        }
        const QString path = CKanvel::libraryFilePath(d.info.libraryName());
        if (!QFileInfo::exists(path)) {
            fail(Failure::LibraryNotInProgramFolder, where + QStringLiteral(" ") + path);
            return;
        }
        QLibrary* lib = CKanvel::loadLibrary(d.info.libraryName());
        if (!lib) {
            fail(Failure::LibraryNotLoadable, where + QStringLiteral(" ") + path);
            return;
        }
        m_libraryObjects.emplace_back(lib);
        m_libraries.insert(d.module, path);
        using PluginFactory = CPlugin* (*)();
        if (auto make = resolve<PluginFactory>(lib, d.info.functionName(), where, Failure::NoPluginFactory)) {
            std::unique_ptr<CPlugin> plugin(make());
            if (!plugin)
                fail(Failure::PluginFactoryGaveNull, where + QStringLiteral(" ") + d.info.functionName());
        }
        QMap<QString, IDetectorHandler*> detectorHandlers; // one handler per factory
        for (const CExtension* e : d.at(QStringLiteral("Detector"))) {
            const QString id = e->id().trimmed();
            const QString function = e->getParam(QStringLiteral("handler"));
            if (function.isEmpty()) {
                fail(Failure::NoHandlerParameter, where + QStringLiteral(" ") + id);
                continue;
            }
            if (!detectorHandlers.contains(function)) {
                using Factory = IDetectorHandler* (*)();
                auto make = resolve<Factory>(lib, function, where + QStringLiteral(" ") + id, Failure::NoHandlerFactory);
                IDetectorHandler* h = make ? make() : nullptr;
                if (make && !h)
                    fail(Failure::HandlerFactoryGaveNull, where + QStringLiteral(" ") + function);
                detectorHandlers.insert(function, h);
            }
            if (IDetectorHandler* h = detectorHandlers.value(function)) {
                m_handlers.insert(id, h);
                CDalvin::getInstance()->registerDetectorHandler(h, {id});
            }
        }
        QSet<QString> sensorFactories;
        for (const CExtension* e : d.at(QStringLiteral("Sensor"))) {
            const QString function = e->getParam(QStringLiteral("handler"));
            if (function.isEmpty()) {
                fail(Failure::NoHandlerParameter, where + QStringLiteral(" ") + e->id());
                continue;
            }
            if (sensorFactories.contains(function))
                continue;
            sensorFactories.insert(function);
            using Factory = ISensorHandler* (*)();
            if (auto make = resolve<Factory>(lib, function, where + QStringLiteral(" ") + e->id(), Failure::NoHandlerFactory)) {
                if (ISensorHandler* h = make())
                    CDalvin::getInstance()->registerSensorHandler(h);
                else
                    fail(Failure::HandlerFactoryGaveNull, where + QStringLiteral(" ") + function);
            }
        }
    }

    std::vector<Problem> m_problems;
    std::vector<std::unique_ptr<QLibrary>> m_libraryObjects; // the libraries stay loaded
    QMap<QString, IDetectorHandler*> m_handlers;
    QMap<QString, QString> m_libraries;
    QString m_currentType;
    bool m_currentServed = false;
    QImage m_startImage;
};

} // namespace shipped

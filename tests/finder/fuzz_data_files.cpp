// The data files the finder and the engine read: the first byte picks the
// reader, the rest is the file. 0: a simulator file ("Simulator.xml") in both
// layouts of the simulation catalogue; 1: the firmware map
// ("FirmwareToHMIMap.xml") with the version look-ups the finder makes; 2: a
// brand configuration and capability table as the engine reads them; 3: the
// finder's command line (arguments split at NUL), which picks the brand.
#include "CFinderContext.h"
#include "CSensorTypeCatalog.h"

#include <CCapabilityParser.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CTarrow.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "DataFilesFuzzer";
    static char* argv[] = {arg0, nullptr};
    // <tmp>/Zento/bin is the program folder; the catalogue's root is its parent
    static QTemporaryDir* dir = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        CLogger::setStderrEnabled(false);
        new QApplication(argc, argv);
        // in memory where the system has it: disk writes per input would dominate
        auto* d = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            ? new QTemporaryDir(QStringLiteral("/dev/shm/zento-data-XXXXXX"))
            : new QTemporaryDir;
        const QString root = d->path() + QStringLiteral("/Zento");
        for (const char* sub : {"/bin/Data", "/Probe/Data", "/Probe/2.0.0.0/Data", "/3.0.0.0/Sensor.1"})
            QDir().mkpath(root + QString::fromLatin1(sub));
        CTarrow::setCurrentPath(root + QStringLiteral("/bin"));
        return d;
    }();
    static const bool cleanUp = (std::atexit([] { delete dir; }), true);
    (void)cleanUp;
    if (size < 1)
        return 0;
    const QString root = dir->path() + QStringLiteral("/Zento");
    const QByteArray file(reinterpret_cast<const char*>(data + 1), int(size - 1));
    switch (data[0] % 4) {
    case 0: {
        for (const char* at : {"/Probe/Data", "/Probe/2.0.0.0/Data", "/3.0.0.0/Sensor.1"})
            writeFile(root + QString::fromLatin1(at) + QStringLiteral("/Simulator.xml"), file);
        CSensorTypeCatalog catalog;
        for (const QString& type : catalog.sensorTypes()) {
            for (const QString& hardware : catalog.hardwareNames(type))
                catalog.capabilities(type, hardware);
            for (const QString& version : catalog.softwareVersions(type))
                catalog.hardwareCapabilities(type, version);
        }
        break;
    }
    case 1: {
        CFinderContext* context = CFinderContext::getInstance();
        CPreferences* map = context->dataHmiMap();
        map->clear();
        if (!map->loadFromXmlData(file))
            break;
        for (const QString& section : map->sectionNames()) {
            int n = 0;
            for (const QString& key : map->propertyNames(section)) {
                if (++n > 16)
                    break;
                // the version itself, a later build of it, and a version the map lacks
                for (const QString& version : {key, key + QStringLiteral(".7"), key.left(key.size() / 2),
                                               QStringLiteral("9.9.9.9")})
                    context->firmwareToHmiVersion(section, version);
            }
        }
        break;
    }
    case 2: {
        CJobPropertyMap brand;
        if (brand.loadFromXmlData(file))
            for (ushort type : {0, 1, 2, 3, 7, 65535})
                brand.getPropertyName(QStringLiteral("Sensor"), type);
        CCapabilityParser table;
        if (table.loadFromXmlData(file)) {
            const QString highest = table.highestCapability();
            for (const QString& capability : table.capabilities()) {
                table.getModules(capability);
                table.getDetectorIds(capability);
            }
            table.getModules(highest);
        }
        break;
    }
    case 3: {
        QStringList args;
        for (const QByteArray& word : file.split('\0'))
            args << QString::fromLocal8Bit(word);
        CFinderContext::getInstance()->initBrand(args.mid(0, 64));
        break;
    }
    }
    return 0;
}

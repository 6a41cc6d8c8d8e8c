/*
 * Builds a table of sensor types, their software versions, hardware names and capabilities by
 * walking a folder tree once, in the catalog's constructor. The walk tells two folder layouts
 * apart by name, and both end in addEntry, which decides how results for the same type name are
 * combined. The query methods only read that table, so folders added later show up only in a newly
 * built catalog. The brand data and, for the version layout, the property map of CFinderContext
 * must be available before a catalog is constructed.
 */
#include "CSensorTypeCatalog.h"

#include "CFinderContext.h"

#include <CCustomisationManager.h>
#include <CJobPropertyMap.h>
#include <CPreferences.h>
#include <CTarrow.h>

#include <QDir>
#include <QFileInfo>

CSensorTypeEntry::CSensorTypeEntry()
    : m_versions(new QMap<QString, QMap<QString, QStringList>>)
{
}

CSensorTypeEntry::~CSensorTypeEntry()
{
    // The entry owns this map through a raw pointer, which is why the header deletes copying: a
    // copied entry would free the same map twice.
    delete m_versions;
}

void CSensorTypeEntry::insert(const QString& version, const QMap<QString, QStringList>& hardwareCapabilities)
{
    // A version inserted a second time replaces the earlier table; the two are not merged.
    m_versions->insert(version, hardwareCapabilities);
}

QMap<QString, QStringList> CSensorTypeEntry::hardwareCapabilities(const QString& version) const
{
    // An unknown version yields an empty map, so callers need no separate check.
    return m_versions->value(version);
}

QStringList CSensorTypeEntry::versions() const
{
    // QMap sorts its keys as text, so "2.10" comes before "2.9"; the last key is not necessarily
    // the newest version.
    return m_versions->keys();
}

CSensorTypeCatalog::CSensorTypeCatalog()
    : m_types(new QMap<QString, CSensorTypeEntry*>)
{
    load();
}

CSensorTypeCatalog::~CSensorTypeCatalog()
{
    // Frees the entries but leaves their dangling pointers in the map, so the map itself has to go
    // right after.
    qDeleteAll(*m_types);
    delete m_types;
}

bool CSensorTypeCatalog::isVersionFolderName(const QString& name)
{
    // A dot alone decides the layout: "3.2" is read as a version folder, "Flow" as a sensor type
    // folder.
    return name.contains(QLatin1Char('.'));
}

QStringList CSensorTypeCatalog::subFolderNames(const QString& folder)
{
    QDir dir(folder);
    // QDir takes an empty path as the working directory, so without the first test an empty
    // argument would list unrelated folders.
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The data folder sits next to the version folders of a type and must not be taken for a
    // version. Only these two spellings are dropped.
    names.removeAll(QStringLiteral("data"));
    names.removeAll(QStringLiteral("Data"));
    return names;
}

void CSensorTypeCatalog::load()
{
    CPreferences* brand = CCustomisationManager::getInstance()->getBrandData();
    QDir rootDir(CTarrow::currentPath());
    rootDir.cdUp();
    rootDir.cd(brand->getStringValue(QStringLiteral("setup"), QStringLiteral("config_folder")));
    const QString root = rootDir.absolutePath();
    const QString sep = QDir::separator();
    const QString general = QStringLiteral("general");
    const QString need = QStringLiteral("NeedSimulator");

    const QStringList names = subFolderNames(root);
    for (const QString& name : names) {
        if (isVersionFolderName(name)) {
            loadVersionFolder(root, name);
            continue;
        }
        const QString typeFile = root + sep + name + sep + QStringLiteral("Data") + sep + QStringLiteral("Simulator.xml");
        CPreferences type;
        // A type folder needs its own file to exist, load and ask for a simulator; otherwise none
        // of its versions are looked at. The loaded file stays in use below, because it limits the
        // capabilities of each version.
        if (!QFileInfo::exists(typeFile) || !type.loadFromXmlFile(typeFile) || !type.getBoolValue(general, need))
            continue;
        const QStringList versions = subFolderNames(root + sep + name);
        for (const QString& version : versions) {
            const QString versionFile = root + sep + name + sep + version + sep + QStringLiteral("Data") + sep
                + QStringLiteral("Simulator.xml");
            CPreferences file;
            if (!QFileInfo::exists(versionFile) || !file.loadFromXmlFile(versionFile) || !file.getBoolValue(general, need))
                continue;
            const QStringList capabilityOrder = file.propertyNames(QStringLiteral("capability"));
            const QStringList hardwareList = file.propertyNames(QStringLiteral("Hardware"));
            QMap<QString, QStringList> map;
            for (const QString& hardware : hardwareList) {
                if (!file.getBoolValue(QStringLiteral("Hardware"), hardware))
                    continue;
                const QStringList allowed = type.propertyNames(hardware + QStringLiteral("_Capabilities"));
                QStringList list;
                for (const QString& capability : capabilityOrder) {
                    // A capability must be named in the type's list for this hardware and switched
                    // on in the version's file; the version's file sets the order. With A on, B
                    // off and C on there, and C, B, A named by the type, the list becomes A, C.
                    if (allowed.contains(capability) && file.getBoolValue(QStringLiteral("capability"), capability))
                        list << capability;
                }
                // Hardware that is switched on is kept even with an empty list, so hardwareNames
                // still offers it.
                map.insert(hardware, list);
            }
            addEntry(name, version, map);
        }
    }
}

void CSensorTypeCatalog::loadVersionFolder(const QString& root, const QString& version)
{
    const QString sep = QDir::separator();
    const QString dataFolder = root + sep + version + sep
        + CCustomisationManager::getInstance()->getBrandData()->getStringValue(QStringLiteral("general"),
                                                                                QStringLiteral("data_dir"));
    // A missing data folder gives an empty list here, so such a version adds nothing.
    const QStringList names = subFolderNames(dataFolder);
    for (const QString& name : names) {
        const QString file = dataFolder + sep + name + sep + QStringLiteral("Simulator.xml");
        if (QFileInfo::exists(file))
            loadSimulatorFile(file, version);
    }
}

bool CSensorTypeCatalog::loadSimulatorFile(const QString& path, const QString& version)
{
    CPreferences file;
    file.loadFromXmlFile(path);
    if (!file.getBoolValue(QStringLiteral("general"), QStringLiteral("NeedSimulator")))
        return false;
    QMap<QString, QStringList> map;
    const QStringList hardwareList = file.propertyNames(QStringLiteral("Hardware"));
    for (const QString& hardware : hardwareList) {
        if (!file.getBoolValue(QStringLiteral("Hardware"), hardware))
            continue;
        // In this layout one file holds both the hardware and its capabilities, so there is no
        // second list to compare with as in load.
        const QString section = hardware + QStringLiteral("_Capabilities");
        QStringList list;
        const QStringList capabilities = file.propertyNames(section);
        for (const QString& capability : capabilities) {
            if (file.getBoolValue(section, capability, true))
                list << capability;
        }
        map.insert(hardware, list);
    }
    bool ok = false;
    const uint number = file.getStringValue(QStringLiteral("general"), QStringLiteral("SensorType")).trimmed().toUInt(&ok);
    // Text that is no number, or a number above 65535, becomes type 0. Without the range test the
    // cast would wrap: 70000 would turn into 4464 and pass for a different type.
    const ushort type = ok && number <= 0xFFFF ? ushort(number) : 0;
    const QString typeName = CFinderContext::getInstance()->propertyMap()->getPropertyName(QStringLiteral("Sensor"), type);
    addEntry(typeName, version, map);
    return true;
}

void CSensorTypeCatalog::addEntry(const QString& sensorType, const QString& version,
                                  const QMap<QString, QStringList>& hardwareCapabilities)
{
    // Several folders can lead to the same type name; they share one entry, and for an equal
    // version the folder read last wins.
    CSensorTypeEntry* entry = m_types->value(sensorType, nullptr);
    if (!entry) {
        entry = new CSensorTypeEntry;
        m_types->insert(sensorType, entry);
    }
    entry->insert(version, hardwareCapabilities);
}

QStringList CSensorTypeCatalog::sensorTypes() const
{
    return m_types->keys();
}

namespace {
// What the versions of a sensor type offer (`pick` of each version's table),
// each once, in the order first seen.
template <typename Pick>
QStringList acrossVersions(const CSensorTypeEntry* entry, Pick pick)
{
    QStringList out;
    if (!entry)
        return out;
    const QStringList versions = entry->versions();
    for (const QString& version : versions) {
        const QStringList items = pick(entry->hardwareCapabilities(version));
        // Versions offering A, B and then B, C give A, B, C: the second B is skipped.
        for (const QString& item : items)
            if (!out.contains(item))
                out << item;
    }
    return out;
}
} // namespace

QStringList CSensorTypeCatalog::hardwareNames(const QString& sensorType) const
{
    return acrossVersions(m_types->value(sensorType, nullptr),
                          [](const QMap<QString, QStringList>& table) { return table.keys(); });
}

QStringList CSensorTypeCatalog::capabilities(const QString& sensorType, const QString& hardware) const
{
    // A version without this hardware contributes an empty list, so it needs no special case.
    return acrossVersions(m_types->value(sensorType, nullptr),
                          [&](const QMap<QString, QStringList>& table) { return table.value(hardware); });
}

QStringList CSensorTypeCatalog::softwareVersions(const QString& sensorType) const
{
    const CSensorTypeEntry* entry = m_types->value(sensorType, nullptr);
    return entry ? entry->versions() : QStringList();
}

QMap<QString, QStringList> CSensorTypeCatalog::hardwareCapabilities(const QString& sensorType, const QString& version) const
{
    const CSensorTypeEntry* entry = m_types->value(sensorType, nullptr);
    return entry ? entry->hardwareCapabilities(version) : QMap<QString, QStringList>();
}

#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The software versions of one sensor type: per version, the hardware names
// that can be simulated and, per hardware, the capabilities offered.
class CSensorTypeEntry
{
public:
    CSensorTypeEntry();
    ~CSensorTypeEntry();
    CSensorTypeEntry(const CSensorTypeEntry&) = delete;
    CSensorTypeEntry& operator=(const CSensorTypeEntry&) = delete;

    void insert(const QString& version, const QMap<QString, QStringList>& hardwareCapabilities);
    QMap<QString, QStringList> hardwareCapabilities(const QString& version) const;
    QStringList versions() const;

private:
    QMap<QString, QMap<QString, QStringList>>* m_versions;
};

// The sensor types that the configuration software installed beside the finder
// can simulate, read once from its "Simulator.xml" files (version layout:
// <root>/<version>/<data dir>/<any>/Simulator.xml; type layout:
// <root>/<type>/Data/Simulator.xml and <root>/<type>/<version>/Data/Simulator.xml).
class CSensorTypeCatalog
{
public:
    CSensorTypeCatalog();
    ~CSensorTypeCatalog();
    CSensorTypeCatalog(const CSensorTypeCatalog&) = delete;
    CSensorTypeCatalog& operator=(const CSensorTypeCatalog&) = delete;

    QStringList sensorTypes() const;
    QStringList hardwareNames(const QString& sensorType) const;
    QStringList capabilities(const QString& sensorType, const QString& hardware) const;
    QStringList softwareVersions(const QString& sensorType) const;
    QMap<QString, QStringList> hardwareCapabilities(const QString& sensorType, const QString& version) const;

    static QStringList subFolderNames(const QString& folder);

private:
    void load();
    void loadVersionFolder(const QString& root, const QString& version);
    bool loadSimulatorFile(const QString& file, const QString& version);
    void addEntry(const QString& sensorType, const QString& version, const QMap<QString, QStringList>& hardwareCapabilities);
    static bool isVersionFolderName(const QString& name);

    QMap<QString, CSensorTypeEntry*>* m_types;
};

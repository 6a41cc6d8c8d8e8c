#pragma once

#include "KanvelGlobal.h"

#include <QString>

class QLibrary;

// One plug-in descriptor ("plugin/<module>.xml") as the engine read it.
// The module is the library loaded for it (never unloaded); null when the
// library could not be loaded.
class KANVEL_EXPORT CPluginInfo
{
public:
    CPluginInfo();
    CPluginInfo(const CPluginInfo& other);
    CPluginInfo& operator=(const CPluginInfo& other);
    ~CPluginInfo();

    void setPluginInfo(const QString& id, const QString& version, const QString& kanvelVersion,
                       bool startup, const QString& function, const QString& library);

    QString pluginId() const;
    void setPluginId(const QString& id);
    QString version() const;
    void setVersion(const QString& version);
    QString kanvelVersion() const;
    void setKanvelVersion(const QString& version);
    bool isStartupPlugin() const;
    void setStartupInfo(bool startup);
    QString functionName() const;
    void setFuntion(const QString& function);
    QString libraryName() const;
    void setLibary(const QString& library);
    QLibrary* module() const;
    void setModule(QLibrary* module);
    bool isRunning() const;
    void setAsRunning(bool running);

private:
    QString m_pluginId;
    QString m_version;
    QString m_kanvelVersion;
    bool m_startup;
    QString m_function;
    QString m_library;
    QLibrary* m_module;
    bool m_running;
};

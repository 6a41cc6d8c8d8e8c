#pragma once

#include "KanvelGlobal.h"

#include <QMap>
#include <QString>

#include <memory>

class CPluginInfo;

// One extension of a plug-in descriptor: a contribution with an id, plugged
// into an extension point of the framework, with name/value parameters.
// Copies share the parameter map; it is released with the last copy.
class KANVEL_EXPORT CExtension
{
public:
    CExtension();
    CExtension(const CExtension& other);
    CExtension& operator=(const CExtension& other);
    ~CExtension();

    QString extensionPointId() const;
    void setExtensionPointId(const QString& id);
    QString id() const;
    void setExtensionId(const QString& id);

    // name -> value, ordered by name
    QMap<QString, QString>* paramList() const;
    // Replaces a parameter of the same name.
    void addToParameter(const QString& name, const QString& value);
    // Empty text when the extension has no such parameter.
    QString getParam(const QString& name) const;

    // The descriptor that declared the extension (not owned).
    CPluginInfo* pluginInfo() const;
    void setPluginInfo(CPluginInfo* info);

private:
    QString m_extensionPointId;
    QString m_id;
    std::shared_ptr<QMap<QString, QString>> m_params;
    CPluginInfo* m_pluginInfo;
};

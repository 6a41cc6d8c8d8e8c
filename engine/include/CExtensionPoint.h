#pragma once

#include "KanvelGlobal.h"

#include <QString>

class CPluginInfo;

// An extension point a plug-in could declare. The engine keeps a list of them
// for the framework, but no descriptor declares one.
class KANVEL_EXPORT CExtensionPoint
{
public:
    CExtensionPoint();
    CExtensionPoint(const CExtensionPoint& other);
    CExtensionPoint& operator=(const CExtensionPoint& other);
    ~CExtensionPoint();

    QString id() const;
    void setId(const QString& id);
    QString elementName() const;
    void setElementName(const QString& name);
    CPluginInfo* pluginInfo() const;
    void setPluginInfo(CPluginInfo* info);

private:
    void init();

    QString m_id;
    QString m_elementName;
    CPluginInfo* m_pluginInfo;
};

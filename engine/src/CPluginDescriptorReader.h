#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>

class CKanvel;
class CPluginInfo;

// Reads one plug-in descriptor per module into the engine: builds its
// CPluginInfo, loads its library at once and registers the extensions whose
// id is allowed (the sensor type and the detectors the capability offers).
class CPluginDescriptorReader
{
public:
    CPluginDescriptorReader();

    void setEngine(CKanvel* engine) { m_pEngine = engine; }
    void addAllowedId(const QString& id) { m_allowedIds.append(id); }
    const QStringList& allowedIds() const { return m_allowedIds; }

    // Silent on failure: an unreadable or malformed file adds nothing.
    void readPluginDescriptor(QString path);
    CPluginInfo* readPluginElement(QDomElement root);

private:
    QStringList m_allowedIds;
    CKanvel* m_pEngine;
};

#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

class CExtension;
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

    // An unreadable or malformed file adds nothing and writes one log line
    // naming the file and the reason.
    void readPluginDescriptor(QString path);
    static CPluginInfo* readPluginElement(QDomElement root);
    // Reads a descriptor's bytes into `info` (fields only) and new extensions
    // bound to it; loads and registers nothing. False, with the reason, when
    // the XML is not well-formed.
    static bool parseDescriptor(const QByteArray& xml, CPluginInfo* info, QList<CExtension*>* extensions,
                                QString* why);

private:
    QStringList m_allowedIds;
    CKanvel* m_pEngine;
};

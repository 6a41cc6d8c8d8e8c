/*
 * Turns a module's XML descriptor into engine entries: one CPluginInfo and the extensions that
 * point to it. readPluginDescriptor reads the file, lets parseDescriptor build the objects without
 * touching the engine, then loads the library and hands over the allowed extensions. The engine
 * must be set first. Allowed ids gather in m_allowedIds from addAllowedId and from the capability
 * table, and carry over from one descriptor to the next.
 */
#include "CPluginDescriptorReader.h"

#include "CExtension.h"
#include "CKanvel.h"
#include "CPluginInfo.h"

#include <CCapabilityParser.h>
#include <CLogger.h>

#include <QDomDocument>
#include <QFile>

namespace {
// descriptors are a few kilobytes; anything this large is not one
constexpr qint64 kMaxDescriptorBytes = 4 * 1024 * 1024;
} // namespace

CPluginDescriptorReader::CPluginDescriptorReader()
    : m_pEngine(nullptr)
{
}

// The caller owns the result. An absent attribute keeps the CPluginInfo default, and startup
// counts as true for exactly "true", so "TRUE" or "1" gives false.
CPluginInfo* CPluginDescriptorReader::readPluginElement(QDomElement root)
{
    auto* info = new CPluginInfo;
    if (root.hasAttribute(QStringLiteral("id")))
        info->setPluginId(root.attribute(QStringLiteral("id")));
    if (root.hasAttribute(QStringLiteral("version")))
        info->setVersion(root.attribute(QStringLiteral("version")));
    if (root.hasAttribute(QStringLiteral("pluginVersion")))
        info->setKanvelVersion(root.attribute(QStringLiteral("pluginVersion")));
    if (root.hasAttribute(QStringLiteral("startup")))
        info->setStartupInfo(root.attribute(QStringLiteral("startup")) == QLatin1String("true"));
    if (root.hasAttribute(QStringLiteral("function")))
        info->setFuntion(root.attribute(QStringLiteral("function")));
    if (root.hasAttribute(QStringLiteral("library")))
        info->setLibary(root.attribute(QStringLiteral("library")));
    return info;
}

bool CPluginDescriptorReader::parseDescriptor(const QByteArray& xml, CPluginInfo* info,
                                              QList<CExtension*>* extensions, QString* why)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, &error, &line, &column)) {
        if (why)
            *why = QStringLiteral("not well-formed at line %1, column %2: %3").arg(line).arg(column).arg(error);
        return false;
    }
    const QDomElement root = document.documentElement();
    // Copied into the caller's object rather than swapped for it, because the extensions below
    // store the address in info.
    CPluginInfo* fields = readPluginElement(root);
    *info = *fields;
    delete fields;

    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        auto* extension = new CExtension;
        extension->setPluginInfo(info);
        if (element.hasAttribute(QStringLiteral("id")))
            extension->setExtensionId(element.attribute(QStringLiteral("id")));
        if (element.hasAttribute(QStringLiteral("extn-point")))
            extension->setExtensionPointId(element.attribute(QStringLiteral("extn-point")));
        // Every child node is one parameter; a comment or text node adds the
        // parameter with empty name and value.
        for (QDomNode param = element.firstChild(); !param.isNull(); param = param.nextSibling()) {
            const QDomElement p = param.toElement(); // null for non-elements: empty attributes
            // The last value wins when a name repeats, since the parameters sit in a map.
            extension->addToParameter(p.attribute(QStringLiteral("name")), p.attribute(QStringLiteral("value")));
        }
        extensions->append(extension);
    }
    return true;
}

void CPluginDescriptorReader::readPluginDescriptor(QString path)
{
    if (!m_pEngine)
        return;
    // The user sees only a shorter tool list; the log says which descriptor and why.
    auto refuse = [&](const QString& reason) {
        CLogger::displayMessage(QStringLiteral("Plug-in descriptor \"%1\" ignored: %2").arg(path, reason),
                                QStringLiteral("LOG_EXCEPTION"));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(file.errorString());
        return;
    }
    // Checked before readAll, so that an oversized file is not read into memory.
    if (file.size() > kMaxDescriptorBytes) {
        refuse(QStringLiteral("%1 bytes is too large").arg(file.size()));
        return;
    }
    const QByteArray xml = file.readAll();
    file.close();
    auto* info = new CPluginInfo;
    QList<CExtension*> extensions;
    QString why;
    if (!parseDescriptor(xml, info, &extensions, &why)) {
        // Extensions are made after the XML has parsed, so a failed parse leaves only the info to
        // free.
        delete info;
        refuse(why);
        return;
    }

    CCapabilityParser* parser = m_pEngine->capabilityParser();
    // Runs for each descriptor, so ids may repeat in the list; the test below asks only whether an
    // id is present.
    if (parser)
        m_allowedIds.append(parser->getDetectorIds(m_pEngine->capabilityNumber()));

    // A null module is kept in the info too: CKanvel::start then skips this plug-in, while its
    // allowed extensions stay registered.
    QLibrary* module = CKanvel::loadLibrary(info->libraryName());
    if (module)
        m_pEngine->m_libraries.append(module);
    info->setModule(module);

    // Ids must match exactly. Ownership goes to the engine for an allowed extension; the others
    // are deleted here.
    for (CExtension* extension : qAsConst(extensions)) {
        if (m_allowedIds.contains(extension->id()))
            m_pEngine->addExtension(extension);
        else
            delete extension;
    }

    m_pEngine->addPlugin(info);
}

#include "CPluginDescriptorReader.h"

#include "CExtension.h"
#include "CKanvel.h"
#include "CPluginInfo.h"

#include <CCapabilityParser.h>

#include <QDomDocument>
#include <QFile>

CPluginDescriptorReader::CPluginDescriptorReader()
    : m_pEngine(nullptr)
{
}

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

void CPluginDescriptorReader::readPluginDescriptor(QString path)
{
    if (!m_pEngine)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    const bool parsed = document.setContent(&file);
    file.close();
    if (!parsed)
        return;

    const QDomElement root = document.documentElement();
    CPluginInfo* info = readPluginElement(root);

    CCapabilityParser* parser = m_pEngine->capabilityParser();
    if (parser)
        m_allowedIds.append(parser->getDetectorIds(m_pEngine->capabilityNumber()));

    QLibrary* module = CKanvel::loadLibrary(info->libraryName());
    if (module)
        m_pEngine->m_libraries.append(module);
    info->setModule(module);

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
            extension->addToParameter(p.attribute(QStringLiteral("name")), p.attribute(QStringLiteral("value")));
        }
        if (m_allowedIds.contains(extension->id()))
            m_pEngine->addExtension(extension);
        else
            delete extension;
    }

    m_pEngine->addPlugin(info);
}

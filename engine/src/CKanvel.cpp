/*
 * Runs the plug-in engine: it takes the command line, picks the modules for a sensor, loads their
 * libraries and runs the application's event loop. setArgs must come before start, because it
 * stores brand, sensor type and capability and fills m_addOnPluginTypes through
 * CTypeCommandlineSwitchProcessor. start then turns those names into descriptor paths, lets the
 * descriptor reader register plug-in infos and extensions here, and calls the factories of the
 * loaded modules. The engine owns plug-ins, infos, extensions and libraries until its destructor
 * runs.
 */
#include "CKanvel.h"

#include "CExtension.h"
#include "CExtensionPoint.h"
#include "CPlugin.h"
#include "CPluginDescriptorReader.h"
#include "CPluginInfo.h"
#include "CTypeCommandlineSwitchProcessor.h"

#include <CBrandSpecific.h>
#include <CCapabilityParser.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CTarrow.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>

namespace {

CKanvel* s_instance = nullptr;

using PluginFactory = CPlugin* (*)();

// A module or folder name from a data file that must stay inside its folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Index of the first token equal to `name` that has a token after it, -1 when none.
int valueIndex(const QList<QString>& args, const QString& name)
{
    // The bound i + 1 < size leaves the last token out, since a switch there has no value. With
    // {"/type=", "7"} the result is 1; with {"/type="} alone it is -1.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args.at(i) == name)
            return i + 1;
    return -1;
}

} // namespace

CKanvel* CKanvel::getInstance()
{
    if (!s_instance)
        s_instance = new CKanvel;
    return s_instance;
}

CKanvel::CKanvel()
    : m_pFrameworkPlugin(nullptr)
    , m_pPlugins(new QList<CPlugin*>)
    , m_pExtensionPoints(new QList<CExtensionPoint*>)
    , m_pExtensions(new QList<CExtension*>)
    , m_pPluginInfos(new QList<CPluginInfo*>)
    , m_pArgs(nullptr)
    , m_pReader(new CPluginDescriptorReader)
    , m_pCapabilityParser(nullptr)
    , m_SensorTypeNumber(QStringLiteral("0"))
{
}

CKanvel::~CKanvel()
{
    // The framework goes first: it may still hold what the plug-ins made.
    delete m_pFrameworkPlugin;
    // Plug-ins go in reverse order of their start, so a later one that uses an earlier one still
    // finds it.
    for (int i = m_pPlugins->size() - 1; i >= 0; --i)
        delete m_pPlugins->at(i);
    delete m_pPlugins;
    qDeleteAll(*m_pExtensions);
    delete m_pExtensions;
    qDeleteAll(*m_pExtensionPoints);
    delete m_pExtensionPoints;
    qDeleteAll(*m_pPluginInfos);
    delete m_pPluginInfos;
    delete m_pReader;
    delete m_pCapabilityParser;
    // Deleting a QLibrary does not unload it: the plug-ins' code stays mapped.
    qDeleteAll(m_libraries);
    if (s_instance == this)
        s_instance = nullptr;
}

// Reads switches given as two tokens, such as "/type=" and "7". A null list counts as empty, so
// the switch processor still runs and picks the default capability.
void CKanvel::setArgs(QList<QString>* args)
{
    CPreferences::setHardwareTypeTag(QStringLiteral("hardwareType"));
    const QList<QString> empty;
    const QList<QString>& list = args ? *args : empty;

    int at = valueIndex(list, QStringLiteral("/hardware="));
    if (at >= 0)
        CPreferences::setHardwareType(list.at(at).toInt(nullptr, 10));

    at = valueIndex(list, QStringLiteral("/brand="));
    if (at >= 0) {
        const QString brand = list.at(at);
        // A brand goes into file names: only [A-Za-z0-9_-]+ is accepted.
        if (CBrandSpecific::isValidBrandName(brand))
            m_brand = brand;
        else
            CLogger::displayMessage(QStringLiteral("Brand refused: %1").arg(brand), QStringLiteral("LOG_EXCEPTION"));
    }

    // Only the pointer is kept: the list stays the caller's and must live as long as getArgs is
    // used.
    m_pArgs = args;

    // The capability group: "/capability=" and the tokens up to the first
    // other switch (any token holding "=").
    QList<QString> group;
    // The switch takes position 0, so the processor finds the number at position 1.
    // {"/capability=", "3", "/type=", "7"} gives the group "/capability=", "3".
    group.append(QStringLiteral("/capability="));
    for (const QString& token : list) {
        if (token == QLatin1String("/capability="))
            continue;
        if (token.contains(QLatin1Char('=')))
            break;
        group.append(token);
    }

    at = valueIndex(list, QStringLiteral("/type="));
    if (at >= 0) {
        m_SensorTypeNumber = list.at(at);
        m_pReader->addAllowedId(QStringLiteral("Sensor.") + m_SensorTypeNumber);
    }

    // Runs last, because it builds the capability parser, which reads m_brand and
    // m_SensorTypeNumber once and is cached; values set later would have no effect on it.
    CTypeCommandlineSwitchProcessor processor;
    processor.execute(group);
}

QList<QString>* CKanvel::getArgs()
{
    return m_pArgs;
}

// Builds the parser on the first call and returns the same object afterwards; the engine keeps
// ownership. If the folder name found for the sensor type is refused, the parser comes back with
// no table loaded.
CCapabilityParser* CKanvel::capabilityParser()
{
    if (m_pCapabilityParser)
        return m_pCapabilityParser;
    m_pCapabilityParser = new CCapabilityParser;

    const QString sep = QDir::separator();
    const QString dataFolder = CTarrow::currentPath() + sep + QStringLiteral("Data");
    // Without a (valid) brand the default brand's configuration applies.
    const QString brand = m_brand.isEmpty() ? CBrandSpecific::defaultBrand() : m_brand;
    CJobPropertyMap brandConfig;
    brandConfig.loadFromXmlFile(dataFolder + sep + QStringLiteral("Config_") + brand + QStringLiteral(".xml"));

    const ushort typeNumber = m_SensorTypeNumber.toUShort(nullptr, 10);
    CLogger::displayMessage(QStringLiteral("m_SensorTypeNumber.toUShort(): %1").arg(typeNumber),
                            QStringLiteral("LOG_INFO"));

    const QString folder = brandConfig.getPropertyName(QStringLiteral("Sensor"), typeNumber);
    if (isPlainName(folder))
        m_pCapabilityParser->loadFromXmlFile(dataFolder + sep + folder + sep
                                             + QStringLiteral("DetectorCapabilityTable.xml"));
    return m_pCapabilityParser;
}

QString CKanvel::capabilityNumber() { return m_capabilityNumber; }
void CKanvel::setCapabilityNumber(QString number) { m_capabilityNumber = number; }
QString CKanvel::sensorTypeNumber() { return m_SensorTypeNumber; }
QString CKanvel::brand() { return m_brand; }

// Turns a module name from a descriptor into a Linux library path: "Dalvin.dll" becomes
// "libDalvin.so", while "libfoo.so.2" stays as it is.
QString CKanvel::libraryFilePath(const QString& name)
{
    // Only the file name counts: a library is looked up in the program folder.
    QString file = QFileInfo(name).fileName();
    if (file.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        file.chop(4);
    if (!file.endsWith(QLatin1String(".so")) && !file.contains(QLatin1String(".so."))) {
        if (!file.startsWith(QLatin1String("lib")))
            file.prepend(QLatin1String("lib"));
        file.append(QLatin1String(".so"));
    }
    return CTarrow::currentPath() + QDir::separator() + file;
}

// Returns a loaded library that the caller owns, or null after logging the reason. A failed object
// is deleted here, and an empty file name returns null without a log line.
QLibrary* CKanvel::loadLibrary(const QString& name)
{
    if (QFileInfo(name).fileName().isEmpty())
        return nullptr;
    const QString path = libraryFilePath(name);
    // Default hints: local symbol binding, so equal class names in two
    // plug-ins never interpose.
    auto* library = new QLibrary(path);
    const bool inProgramFolder = QFileInfo::exists(path);
    if (!inProgramFolder) {
        // Not in the program folder: the system's library search.
        QString base = QFileInfo(name).fileName();
        if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
            base.chop(4);
        library->setFileName(base);
    }
    if (!library->load()) {
        const QString reason = inProgramFolder
            ? library->errorString()
            : QStringLiteral("%1 is not in the program folder and the system has none").arg(QFileInfo(path).fileName());
        CLogger::displayMessage(QStringLiteral("Cannot load library %1: %2").arg(name, reason),
                                QStringLiteral("LOG_EXCEPTION"));
        delete library;
        return nullptr;
    }
    return library;
}

// Blocks in the event loop until the application quits and then returns 1; it returns 0 without
// entering the loop when the framework plug-in is missing or its own start returns 0.
int CKanvel::start()
{
    m_pReader->setEngine(this);

    if (!m_pFrameworkPlugin) {
        if (QLibrary* framework = loadLibrary(QStringLiteral("Dalvin.dll"))) {
            m_libraries.append(framework);
            if (auto factory = reinterpret_cast<PluginFactory>(framework->resolve("createDalvinPlugin")))
                m_pFrameworkPlugin = factory();
        }
    }

    const QString sep = QDir::separator();
    // Descriptors are read before the framework starts, so the extensions are already registered
    // when its start runs.
    for (const QString& type : qAsConst(m_addOnPluginTypes)) {
        if (!isPlainName(type)) {
            CLogger::displayMessage(QStringLiteral("Module name refused: %1").arg(type),
                                    QStringLiteral("LOG_EXCEPTION"));
            continue;
        }
        m_descriptorPath = CTarrow::currentPath() + sep + QStringLiteral("plugin") + sep + type + QStringLiteral(".xml");
        m_pReader->readPluginDescriptor(m_descriptorPath);
    }

    const int started = m_pFrameworkPlugin ? m_pFrameworkPlugin->start() : 0;
    if (started == 0)
        return 0;

    for (CPluginInfo* info : qAsConst(*m_pPluginInfos)) {
        QLibrary* module = info->module();
        if (!module)
            continue;
        // The descriptor names the factory function. A module that failed to load, lacks that
        // symbol or yields a null plug-in is skipped, and the others still start.
        auto factory = reinterpret_cast<PluginFactory>(module->resolve(info->functionName().toLatin1().constData()));
        if (!factory)
            continue;
        CPlugin* plugin = factory();
        if (!plugin)
            continue;
        plugin->start();
        m_pPlugins->append(plugin);
    }

    // Without a QGuiApplication there is no last window to close, so nothing here ends the loop.
    // UniqueConnection keeps a repeated start from connecting twice.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::lastWindowClosed, app, &QCoreApplication::quit,
                         Qt::UniqueConnection);
    QCoreApplication::exec();
    return 1;
}

int CKanvel::stop()
{
    return m_pFrameworkPlugin ? m_pFrameworkPlugin->stop() : 1;
}

int CKanvel::dispose()
{
    if (m_pFrameworkPlugin)
        m_pFrameworkPlugin->dispose();
    for (CPlugin* plugin : qAsConst(*m_pPlugins))
        plugin->dispose();
    return 1;
}

// Returns a new list that the caller must delete; the extensions in it stay the engine's. Ids are
// compared without surrounding blanks, so " tool " matches "tool".
QList<CExtension*>* CKanvel::extensions(QString extensionPointId)
{
    auto* result = new QList<CExtension*>;
    const QString wanted = extensionPointId.trimmed();
    for (CExtension* extension : qAsConst(*m_pExtensions))
        if (extension->extensionPointId().trimmed() == wanted)
            result->append(extension);
    return result;
}

QList<CExtensionPoint*>* CKanvel::extensionPoints()
{
    return m_pExtensionPoints;
}

// These three take ownership: the destructor deletes what was added, so callers must neither
// delete it nor add it twice.
void CKanvel::addExtension(CExtension* extension) { m_pExtensions->append(extension); }
void CKanvel::addExtensionPoint(CExtensionPoint* point) { m_pExtensionPoints->append(point); }
void CKanvel::addPlugin(CPluginInfo* info) { m_pPluginInfos->append(info); }

void CKanvel::setAddOnPluginType(QList<QString> types)
{
    m_addOnPluginTypes.append(types);
}

void CKanvel::setAddOnPluginVersion(QString version) { m_addOnPluginVersion = version; }

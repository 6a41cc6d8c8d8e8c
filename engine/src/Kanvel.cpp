/*
 * Implements the small classes that the engine and its plug-ins exchange: the plug-in base with
 * empty default hooks, and the records for a plug-in, its extensions and extension points.
 * CPluginDescriptorReader fills the plug-in and extension records, and CKanvel keeps them. The
 * links between them are plain pointers that own nothing, so a CPluginInfo must outlive the use of
 * whatever refers to it.
 */
#include "CExtension.h"
#include "CExtensionPoint.h"
#include "CPlugin.h"
#include "CPluginInfo.h"
#include "ICommandlineSwitchProcessor.h"
#include "IDisposable.h"

// --- IDisposable -------------------------------------------------------------

IDisposable::IDisposable() = default;
IDisposable::IDisposable(const IDisposable&) = default;
IDisposable& IDisposable::operator=(const IDisposable&) = default;
IDisposable::~IDisposable() = default;

// --- CPlugin -----------------------------------------------------------------

CPlugin::CPlugin()
    : m_pPluginInfo(nullptr)
    , m_pList(std::make_shared<QList<QString>>())
{
}

// Copies share one m_pList, because the default copy duplicates the shared_ptr and not the list.
CPlugin::CPlugin(const CPlugin& other) = default;
CPlugin& CPlugin::operator=(const CPlugin& other) = default;
CPlugin::~CPlugin() = default;

// A plug-in with nothing to do can leave these as they are; CKanvel::dispose calls dispose on each
// plug-in it started.
void CPlugin::executeCmdArgs(QList<QString>*) {}
void CPlugin::dispose() {}
void CPlugin::setPluginInfo(CPluginInfo* info) { m_pPluginInfo = info; }

// --- ICommandlineSwitchProcessor ---------------------------------------------

ICommandlineSwitchProcessor::ICommandlineSwitchProcessor() = default;
ICommandlineSwitchProcessor::ICommandlineSwitchProcessor(const ICommandlineSwitchProcessor&) = default;
ICommandlineSwitchProcessor& ICommandlineSwitchProcessor::operator=(const ICommandlineSwitchProcessor&) = default;
ICommandlineSwitchProcessor::~ICommandlineSwitchProcessor() = default;

// --- CPluginInfo -------------------------------------------------------------

CPluginInfo::CPluginInfo()
    : m_startup(false)
    , m_module(nullptr)
    , m_running(false)
{
}

CPluginInfo::CPluginInfo(const CPluginInfo&) = default;
// parseDescriptor uses this to fill the caller's object. The module pointer is copied as well, so
// both objects name the same library.
CPluginInfo& CPluginInfo::operator=(const CPluginInfo&) = default;
CPluginInfo::~CPluginInfo() = default;

void CPluginInfo::setPluginInfo(const QString& id, const QString& version, const QString& kanvelVersion,
                                bool startup, const QString& function, const QString& library)
{
    m_pluginId = id;
    m_version = version;
    m_kanvelVersion = kanvelVersion;
    m_startup = startup;
    m_function = function;
    m_library = library;
}

QString CPluginInfo::pluginId() const { return m_pluginId; }
void CPluginInfo::setPluginId(const QString& id) { m_pluginId = id; }
QString CPluginInfo::version() const { return m_version; }
void CPluginInfo::setVersion(const QString& version) { m_version = version; }
QString CPluginInfo::kanvelVersion() const { return m_kanvelVersion; }
void CPluginInfo::setKanvelVersion(const QString& version) { m_kanvelVersion = version; }
bool CPluginInfo::isStartupPlugin() const { return m_startup; }
void CPluginInfo::setStartupInfo(bool startup) { m_startup = startup; }
// Name of the factory that CKanvel::start resolves in the module, so it has to match the exported
// symbol letter for letter.
QString CPluginInfo::functionName() const { return m_function; }
void CPluginInfo::setFuntion(const QString& function) { m_function = function; }
QString CPluginInfo::libraryName() const { return m_library; }
void CPluginInfo::setLibary(const QString& library) { m_library = library; }
// Null until the reader has loaded the library, and also after a failed load; check it before
// resolving a symbol.
QLibrary* CPluginInfo::module() const { return m_module; }
void CPluginInfo::setModule(QLibrary* module) { m_module = module; }
bool CPluginInfo::isRunning() const { return m_running; }
void CPluginInfo::setAsRunning(bool running) { m_running = running; }

// --- CExtension --------------------------------------------------------------

CExtension::CExtension()
    : m_params(std::make_shared<QMap<QString, QString>>())
    , m_pluginInfo(nullptr)
{
}

// A copy shares the parameter map: addToParameter on one shows in the other too.
CExtension::CExtension(const CExtension&) = default;
CExtension& CExtension::operator=(const CExtension&) = default;
CExtension::~CExtension() = default;

QString CExtension::extensionPointId() const { return m_extensionPointId; }
void CExtension::setExtensionPointId(const QString& id) { m_extensionPointId = id; }
QString CExtension::id() const { return m_id; }
void CExtension::setExtensionId(const QString& id) { m_id = id; }
// The map belongs to the extension, so the pointer is valid while the extension or a copy of it
// lives.
QMap<QString, QString>* CExtension::paramList() const { return m_params.get(); }
void CExtension::addToParameter(const QString& name, const QString& value) { m_params->insert(name, value); }
// A name that is absent gives an empty string, the same as a parameter set to an empty value.
QString CExtension::getParam(const QString& name) const { return m_params->value(name); }
CPluginInfo* CExtension::pluginInfo() const { return m_pluginInfo; }
void CExtension::setPluginInfo(CPluginInfo* info) { m_pluginInfo = info; }

// --- CExtensionPoint ---------------------------------------------------------

CExtensionPoint::CExtensionPoint() { init(); }
CExtensionPoint::CExtensionPoint(const CExtensionPoint&) = default;
CExtensionPoint& CExtensionPoint::operator=(const CExtensionPoint&) = default;
CExtensionPoint::~CExtensionPoint() = default;

// Called by the constructor, so that pluginInfo is null and not undefined before the setter runs.
void CExtensionPoint::init() { m_pluginInfo = nullptr; }
QString CExtensionPoint::id() const { return m_id; }
void CExtensionPoint::setId(const QString& id) { m_id = id; }
QString CExtensionPoint::elementName() const { return m_elementName; }
void CExtensionPoint::setElementName(const QString& name) { m_elementName = name; }
CPluginInfo* CExtensionPoint::pluginInfo() const { return m_pluginInfo; }
void CExtensionPoint::setPluginInfo(CPluginInfo* info) { m_pluginInfo = info; }

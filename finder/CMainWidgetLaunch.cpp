// Launching the configuration program: for a sensor (configuration or view
// mode), for a simulation row (offline mode), or from the other product line's
// installation; and the simulation table that offers the sensor types.
#include "CMainWidget.h"

#include "CDataManager.h"
#include "CFinderContext.h"
#include "CZentoFind.h"
#include "FinderUi.h"

#include <CBrandSpecific.h>
#include <CCustomisationManager.h>
#include <CHelpWidget.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CTarrow.h>
#include <SensorInfo.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMap>
#include <QTableWidget>

namespace {

CPreferences* brandData()
{
    return CCustomisationManager::getInstance()->getBrandData();
}

// Section and key come in as plain literals and are widened as Latin-1, so they must stay within
// that character set.
QString brandValue(const char* section, const char* key)
{
    return brandData()->getStringValue(QLatin1String(section), QLatin1String(key));
}

// A free function has no tr() of the widget, so the context is named by hand. It must stay
// "CMainWidget" for the text to be looked up where the class's own tr() looks.
QString notInstalledText()
{
    return QCoreApplication::translate(
        "CMainWidget",
        "m_The software corresponding to the firmware version of the selected sensor is not installed on this PC. Please "
        "update PC software or contact support");
}

// These texts sit in the translation context "CFinderContext", not in the widget's. A key must
// match its catalogue entry letter for letter; Qt hands back the key itself when it finds no
// translation.
QString appText(const char* key)
{
    return QCoreApplication::translate("CFinderContext", key);
}

// Parts of a dotted version; `ok` false when a part is not a number.
int partNumber(const QStringList& parts, int i)
{
    // A missing part counts as 0, and toInt() also gives 0 for text that is no number. So "2"
    // compares like "2.0", and an empty version like "0.0".
    return i < parts.size() ? parts.at(i).toInt() : 0;
}

// a < b by four decimal parts; texts that do not split into four go first.
bool versionLess(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    if (pa.size() < 4 || pb.size() < 4)
        return true;
    for (int i = 0; i < 4; ++i) {
        const int x = pa.at(i).toInt();
        const int y = pb.at(i).toInt();
        if (x != y)
            return x < y;
    }
    // Equal versions are not less than each other, so fillVersionCombo puts the later of two equal
    // ones behind the earlier.
    return false;
}

} // namespace

QString CMainWidget::firmwareText(quint32 firmwareVersion)
{
    return CTarrow::getFirmwareVersion(firmwareVersion);
}

// Turns the numeric type into its name in the property map's "Sensor" section. That name is more
// than a label: it serves as a folder name in the installation and as a key in the firmware map,
// so it must not be translated.
QString CMainWidget::sensorTypeName(quint8 type) const
{
    return CFinderContext::getInstance()->propertyMap()->getPropertyName(QStringLiteral("Sensor"), type);
}

QStringList CMainWidget::subFolderNames(const QString& folder)
{
    QDir dir(folder);
    // The empty name has to be tested by itself: a QDir made from an empty string means the
    // current directory, which exists, and its folders would be listed as if they belonged to an
    // installation.
    if (folder.isEmpty() || !dir.exists())
        return {};
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The whole folder name must match, directly below the base. A version that lies inside a type
// folder is not found here, and buildArguments takes that as the sign of the other folder layout.
bool CMainWidget::isVersionFolder(const QString& base, const QString& version)
{
    return subFolderNames(base).contains(version);
}

// Compares the first two parts of the sensor's firmware with the brand's minimum and tells the
// user itself when it refuses, so callers just return on false. With a minimum of 1.8, firmware
// 1.7.9 is refused, while 1.8.0 and 2.0 pass.
bool CMainWidget::firmwareCheck(const SensorInfo* sensor, bool viewVariant)
{
    const QString minimum = brandValue("setup", "FirmwareVersionWithoutUpdateRequest");
    // A brand without a minimum sets no limit: the gap is logged and the sensor passes.
    if (minimum.isEmpty()) {
        CLogger::displayMessage(QStringLiteral("Warning: FW_WITHOUT_UPDATE_REQUEST tag in Brand.xml missing."),
                                QStringLiteral("LOG_INFO"));
        return true;
    }
    const QStringList required = minimum.split(QLatin1Char('.'));
    const QStringList actual = CTarrow::getFirmwareVersion(sensor->m_firmwareVersion).split(QLatin1Char('.'));
    const int r1 = partNumber(required, 0), r2 = partNumber(required, 1);
    const int s1 = partNumber(actual, 0), s2 = partNumber(actual, 1);
    const bool older = s1 < r1 || (s1 == r1 && s2 < r2);
    // For configuration, a major number of 0 on either side switches the comparison off; for
    // viewing it does not. Firmware 0.9 against a minimum of 1.8 is therefore refused for the
    // viewer but let through for configuration.
    const bool refuse = viewVariant ? older : (s1 > 0 && r1 > 0 && older);
    if (refuse)
        FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(), appText("m_RequestToUpdateSensor"));
    return !refuse;
}

// A simulation row goes straight to the offline start. For an active sensor the steps run from
// silent checks to questions: firmware, duplicate address, administrator rights and then the
// confirmation. Each step that fails ends the call, so the user confirms only a start that has
// passed the others.
void CMainWidget::onConfig()
{
    showHelp(QStringLiteral("ZfConfig.html"));
    if (!m_activeSelection) {
        launchConfig();
        return;
    }
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor)
        return;
    if (!firmwareCheck(sensor, false))
        return;
    if (checkDuplicateIp(sensor->m_ipAddress, true))
        return;
    if (!requireAdministrator())
        return;
    if (FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                          appText("m_Sensor will be available for configuration. Do you want to continue?"),
                          QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // Hardware number 0 marks a sensor that is configured from the separate QM7 installation;
    // other numbers use the installation that buildArguments looks up.
    if (sensor->m_hardwareNumber == 0)
        launchConfigFromQm7Folder();
    else
        launchConfig();
}

void CMainWidget::onView()
{
    showHelp(QStringLiteral("ZfView.html"));
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    // The table must have a current row and the MAC must still lead to a record in the data
    // manager. A simulation row ends here too, because viewing needs a real sensor.
    if (!m_activeSelection || m_selectedMac.isEmpty() || m_activeTable->currentRow() < 0 || !sensor) {
        FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                          tr("m_Please select a sensor from Active Sensor List"));
        return;
    }
    if (!firmwareCheck(sensor, true))
        return;
    if (checkDuplicateIp(sensor->m_ipAddress, true))
        return;
    // Has to be tested before the branch below: launchViewFromQm7Folder puts the capability into
    // its arguments without a check of its own, unlike launchConfigFromQm7Folder.
    if (sensor->m_capability == 0) {
        FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(), appText("m_Unknown capability"));
        return;
    }
    if (sensor->m_hardwareNumber == 0)
        launchViewFromQm7Folder();
    else
        launchView();
}

// The text form of buildArguments. Switch and value are separate list entries, so the join leaves
// a blank between them, as in "/mode= config". The text is empty when buildArguments refuses; test
// that and not `program`, which may already be filled by then.
QString CMainWidget::buildCommandLine(const QString& mode, const QString& user, QString& program, QString& launchFolder,
                                      bool checkLanguage)
{
    return buildArguments(mode, user, program, launchFolder, checkLanguage).join(QLatin1Char(' '));
}

// The switches of the selected active sensor, its type name and the
// configuration software version its firmware asks for.
bool CMainWidget::activeSensorArguments(const QString& mode, QStringList& args, QString& typeName, QString& version)
{
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    // The record is looked up anew by MAC on each call. When it is gone, nothing has been added to
    // `args` yet.
    if (!sensor)
        return false;
    if (sensor->m_capability == 0) {
        FinderUi::message(this, FinderUi::Warning, QString(), appText("m_Unknown capability"));
        return false;
    }
    args << QStringLiteral("/capability=") << QString::number(quint32(sensor->m_capability));
    // The hardware switch is left out for number 0 instead of being sent with a zero.
    if (sensor->m_hardwareNumber != 0)
        args << QStringLiteral("/hardware=") << QString::number(sensor->m_hardwareNumber);
    args << QStringLiteral("/type=") << QString::number(sensor->m_sensorType);
    args << QStringLiteral("/mode=") << mode;
    args << QStringLiteral("/ipaddress=") << CTarrow::ipToString(sensor->m_ipAddress);
    typeName = sensorTypeName(sensor->m_sensorType);
    // The version is not the firmware number itself but what the context maps it to for this
    // sensor type. An empty result is no failure here; buildArguments reports it as software that
    // is not installed.
    version = CFinderContext::getInstance()->firmwareToHmiVersion(typeName, firmwareText(sensor->m_firmwareVersion));
    return true;
}

// The switches of the selected simulation row as its combo boxes choose them.
bool CMainWidget::simulationArguments(const QString& mode, QStringList& args, QString& typeName, QString& version)
{
    // No current row gives -1, which ends in an empty argument list and thus in no start.
    const int row = m_simulationTable->currentRow();
    if (row < 0)
        return false;
    auto* capabilityCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 3));
    // The number stored with the item counts, not its translated text. An empty combo box has no
    // data and gives 0; a stored -1 is sent as 1.
    int capability = capabilityCombo ? capabilityCombo->currentData().toInt() : 0;
    if (capability == -1)
        capability = 1;
    args << QStringLiteral("/capability=") << QString::number(capability);
    // Hardware 1 stands in when the combo box of the row is missing or has no entries.
    int hardware = 1;
    auto* hardwareCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 2));
    if (hardwareCombo && hardwareCombo->count() > 0)
        hardware = hardwareCombo->currentData().toInt();
    args << QStringLiteral("/hardware=") << QString::number(hardware);
    QTableWidgetItem* typeItem = m_simulationTable->item(row, 1);
    if (!typeItem)
        return false;
    // The type number was stored under UserRole when the row was made. The visible text is
    // translated and cannot be turned back into a type.
    const int type = typeItem->data(Qt::UserRole).toInt();
    args << QStringLiteral("/type=") << QString::number(type);
    args << QStringLiteral("/mode=") << mode;
    typeName = sensorTypeName(quint8(type));
    auto* versionCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 4));
    // Here the user picks the version directly, so no firmware map is asked. With no entry chosen
    // the text is empty, and buildArguments then answers that the software is not installed.
    version = versionCombo ? versionCombo->currentText() : QString();
    return true;
}

// The brand file of the version may name a library folder below "dll" beside
// the program folder (one folder, nothing else); the program starts there.
QString CMainWidget::launchFolderOf(const QString& versionFolder)
{
    const QString sep = QDir::separator();
    const QString brandFile = versionFolder + sep + brandValue("general", "data_dir") + sep + QStringLiteral("Config_")
        + CCustomisationManager::getInstance()->brand() + QStringLiteral(".xml");
    // Without a brand file there is no library folder to read, and the program starts in its own
    // version folder.
    if (!QFileInfo::exists(brandFile))
        return versionFolder;
    CPreferences config;
    config.loadFromXmlFile(brandFile);
    const QString dll = config.getStringValue(QStringLiteral("setup"), QStringLiteral("dll_version"));
    QDir dllDir(CTarrow::currentPath());
    // The name is tested before it is used as a path, and the && chain stops at the first step
    // that fails, since cdUp() and cd() return false for a folder that does not exist. With a
    // current path of /opt/app/finder and the name 2.1, the result is /opt/app/dll/2.1; if that
    // folder is missing, the version folder is used.
    if (!dll.isEmpty() && !dll.contains(QLatin1Char('/')) && !dll.contains(QLatin1Char('\\')) && dll != QLatin1String("..")
        && dllDir.cdUp() && dllDir.cd(QStringLiteral("dll")) && dllDir.cd(dll))
        return dllDir.absolutePath();
    return versionFolder;
}

// Builds the switches from the current selection, then finds the program and its start folder. An
// empty list means refusal, and callers test for just that; on success the list holds at least the
// user and brand switches. The outputs `program` and `launchFolder` are meaningful only with a
// list that is not empty.
QStringList CMainWidget::buildArguments(const QString& mode, const QString& user, QString& program,
                                        QString& launchFolder, bool checkLanguage)
{
    QStringList args;
    QString typeName;
    QString version;
    const bool chosen = m_activeSelection ? activeSensorArguments(mode, args, typeName, version)
                                          : simulationArguments(mode, args, typeName, version);
    // The helper may have added some switches before it gave up, so a fresh empty list is returned
    // instead of `args`.
    if (!chosen)
        return {};
    args << QStringLiteral("/user=") << user;
    args << QStringLiteral("/brand=") << CCustomisationManager::getInstance()->brand();

    // Must come before the paths are built: with an empty version the path would end at the type
    // folder or the base, not at an installed version.
    if (version.isEmpty()) {
        FinderUi::message(this, FinderUi::Information, tr("m_Version"), notInstalledText());
        return {};
    }
    const QString sep = QDir::separator();
    const QString base = CFinderContext::getInstance()->finderPreferences()->getStringValue(QStringLiteral("general"),
                                                                                              QStringLiteral("install_dir"))
        + sep + brandValue("setup", "config_folder");
    const QString dataFolder = brandValue("general", "data_dir");
    QString versionFolder;
    QString preferencesConfig;
    // Two folder layouts are supported. Where <base>/<version> exists, one installation serves
    // several types and the preferences lie in <data>/<type>. Otherwise the path is
    // <base>/<type>/<version>, and the preferences lie directly in <data>.
    if (isVersionFolder(base, version)) {
        versionFolder = base + sep + version;
        preferencesConfig = versionFolder + sep + dataFolder + sep + typeName + sep + QStringLiteral("Preferences_Config.xml");
    } else {
        versionFolder = base + sep + typeName + sep + version;
        preferencesConfig = versionFolder + sep + dataFolder + sep + QStringLiteral("Preferences_Config.xml");
    }
    program = versionFolder + sep + brandValue("setup", "config_app");
    // Tested before the language check, so that no preferences file is changed and no language
    // message appears for a program that is not there.
    if (!QFileInfo::exists(program)) {
        FinderUi::message(this, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(), notInstalledText());
        return {};
    }
    if (checkLanguage)
        checkConfigLanguage(versionFolder, preferencesConfig);
    launchFolder = launchFolderOf(versionFolder);
    return args;
}

// Makes sure the program about to start has the language the user works in. If not, its
// preferences file is switched to English and the user is told; the start goes on in either case.
void CMainWidget::checkConfigLanguage(const QString& versionFolder, const QString& preferencesConfigPath)
{
    CFinderContext* context = CFinderContext::getInstance();
    const QString global = CCustomisationManager::getInstance()->dataDir() + QDir::separator()
        + QStringLiteral("Global_Preferences.xml");
    QString language;
    // When the global preferences file exists, it alone decides. If it names no language, the
    // finder's own setting is not asked, and the empty value becomes English below.
    if (QFileInfo::exists(global)) {
        CPreferences prefs;
        prefs.loadFromXmlFile(global);
        language = prefs.getStringValue(QStringLiteral("language"), QStringLiteral("current_language"));
    } else {
        language = context->finderPreferences()->getStringValue(QStringLiteral("general"), QStringLiteral("language"));
    }
    // No choice yet means English, which is checked as any other language.
    if (language.isEmpty())
        language = QStringLiteral("en");
    // The list of languages is looked for beside the preferences file, first as config.xml, then
    // as Language.xml. In the type/version layout this folder is already the data folder, so the
    // shared list below is the same config.xml that was tried first.
    const QString folder = QFileInfo(preferencesConfigPath).absolutePath();
    QString listFile = folder + QDir::separator() + QStringLiteral("config.xml");
    if (!QFileInfo::exists(listFile))
        listFile = folder + QDir::separator() + QStringLiteral("Language.xml");
    // A type folder without a list of its own: the installation's list in its
    // data folder (where this system keeps it) names the languages.
    const QString shared = versionFolder + QDir::separator() + brandValue("general", "data_dir") + QDir::separator()
        + QStringLiteral("config.xml");
    if (!QFileInfo::exists(listFile) && QFileInfo::exists(shared))
        listFile = shared;
    if (CTarrow::isLanguageFileAvailable(versionFolder, language, listFile))
        return;
    if (QFileInfo::exists(preferencesConfigPath)) {
        CPreferences prefs;
        // Saved only after a successful load, so the other settings in the file are kept and a
        // file that cannot be read is not overwritten with a single entry.
        if (prefs.loadFromXmlFile(preferencesConfigPath)) {
            prefs.setStringValue(QStringLiteral("general"), QStringLiteral("language"), QStringLiteral("en"));
            prefs.saveToXmlFile(preferencesConfigPath);
        }
    }
    FinderUi::message(this, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(),
                      appText("m_Language files for the selected language are not available in config build. English "
                              "will be displayed as default."));
}

// Starts the program in "config" mode for an active sensor and in "offline" mode for a simulation
// row. buildArguments has already told the user why when it returns nothing.
void CMainWidget::launchConfig()
{
    const QString mode = m_activeSelection ? QStringLiteral("config") : QStringLiteral("offline");
    QString program, folder;
    const QStringList args = buildArguments(mode, CFinderContext::getInstance()->currentUser(), program, folder, true);
    if (args.isEmpty())
        return;
    // The started program finds its libraries through PATH: the launch folder is
    // put in front in the child's own environment. The finder's PATH stays as it
    // is, so repeated launches never make it grow.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString oldPath = environment.value(QStringLiteral("PATH"));
    CLogger::displayMessage(QStringLiteral("System Path before modify") + oldPath, QStringLiteral("LOG_INFO"));
    // With /usr/bin as the old PATH and /opt/dll/2.1 as the folder, the child gets
    // /opt/dll/2.1:/usr/bin on Linux. An empty PATH gets no separator, because an empty entry
    // there can mean the current directory.
    environment.insert(QStringLiteral("PATH"),
                       oldPath.isEmpty() ? folder : folder + QDir::listSeparator() + oldPath);
    CLogger::displayMessage(QStringLiteral("System Path after modify") + environment.value(QStringLiteral("PATH")),
                            QStringLiteral("LOG_INFO"));
    FinderUi::startDetached(program, args, folder, environment);
}

void CMainWidget::launchView()
{
    // Without this test buildArguments would take the current simulation row and start the viewer
    // with no sensor address.
    if (!m_activeSelection)
        return;
    QString program, folder;
    const QStringList args =
        buildArguments(QStringLiteral("zentoview"), CFinderContext::getInstance()->currentUser(), program, folder, true);
    if (args.isEmpty())
        return;
    FinderUi::startDetached(program, args, folder);
}

// Gives the remembered folder or asks for one. The choice is not stored here: startQm7 does that
// once it has opened the firmware map in that folder, so a wrong pick is not remembered.
QString CMainWidget::qm7InstallFolder()
{
    const QString folder = CFinderContext::getInstance()->finderPreferences()->getStringValue(QStringLiteral("general"),
                                                                                                QStringLiteral("install_dir_QM7"));
    if (!folder.isEmpty())
        return folder;
    // Nothing chosen yet: the chooser starts in the user's home folder.
    return FinderUi::existingDirectory(this, tr("m_Select Directory Where QM7 is intalled"), QDir::homePath());
}

namespace {

// Starts the other product line's configuration program for a sensor: the
// version comes from the firmware map of its installation (an installation
// without the map is refused), the folder is <install>/<config folder>/<type>/<version>.
void startQm7(CMainWidget* widget, const QString& install, const QString& typeName, const QString& firmware,
              QStringList args)
{
    const QString sep = QDir::separator();
    const QString map = install + sep + brandValue("setup", "finder_folder") + sep + QStringLiteral("Data") + sep
        + QStringLiteral("FirmwareToHMIMap.xml");
    QFile file(map);
    // Opening the map doubles as the test of the chosen folder. An empty path is tested first,
    // since the map's path would then begin at the root of the file system.
    if (install.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        FinderUi::message(widget, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                          appText("m_Invalid Installation path selected"));
        return;
    }
    // The file was opened only as a test; loadFromXmlFile reads it again by its path.
    file.close();
    // This map belongs to the context and is not a local copy, so what is loaded here is also what
    // other users of finderHmiMap() see.
    CPreferences* hmi = CFinderContext::getInstance()->finderHmiMap();
    hmi->loadFromXmlFile(map);
    // The type name is the section and the firmware text the key, so both must be spelled as in
    // the map.
    const QString version = hmi->getStringValue(typeName, firmware);
    args << QStringLiteral("/brand=") << CCustomisationManager::getInstance()->brand();
    // Stored before the version is tested: the map has proved the folder, even if this one
    // sensor's firmware is not in it.
    CFinderContext::getInstance()->finderPreferences()->setStringValue(QStringLiteral("general"),
                                                                         QStringLiteral("install_dir_QM7"), install);
    if (version.isEmpty()) {
        // Without a version there is no program to start: the type folder
        // itself holds none.
        FinderUi::message(widget, FinderUi::Information, QCoreApplication::translate("CMainWidget", "m_Version"),
                          notInstalledText());
        return;
    }
    const QString versionFolder = install + sep + brandValue("setup", "config_folder") + sep + typeName + sep + version;
    const QString program = versionFolder + sep + brandValue("setup", "config_app");
    FinderUi::startDetached(program, args, versionFolder);
}

} // namespace

// Does not go through buildArguments, because the version comes from the other installation's own
// map. It fills the first switches from the record and leaves the brand, the version and the start
// to startQm7. With a simulation row selected it does nothing.
void CMainWidget::launchConfigFromQm7Folder()
{
    SensorInfo* sensor = m_activeSelection ? m_dataManager->sensorByMac(m_selectedMac) : nullptr;
    if (!sensor)
        return;
    if (sensor->m_capability == 0) {
        FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(), appText("m_Unknown capability"));
        return;
    }
    // The mode follows the state the sensor reported: m_mode 0 starts "config", other values start
    // "run".
    QStringList args{QStringLiteral("/capability="), QString::number(quint32(sensor->m_capability)),
                     QStringLiteral("/type="), QString::number(sensor->m_sensorType), QStringLiteral("/mode="),
                     sensor->m_mode == 0 ? QStringLiteral("config") : QStringLiteral("run"),
                     QStringLiteral("/ipaddress="), CTarrow::ipToString(sensor->m_ipAddress)};
    // The folder chooser may run an event loop that replaces the record: copy first.
    const QString typeName = sensorTypeName(sensor->m_sensorType);
    const QString firmware = firmwareText(sensor->m_firmwareVersion);
    // The chooser opens while the arguments of this call are being evaluated. By then the other
    // values are local copies, so `sensor` must not be used in this call or after it.
    startQm7(this, qm7InstallFolder(), typeName, firmware, args);
}

void CMainWidget::launchViewFromQm7Folder()
{
    SensorInfo* sensor = m_activeSelection ? m_dataManager->sensorByMac(m_selectedMac) : nullptr;
    if (!sensor)
        return;
    // Viewing is refused while the sensor is in configuration mode, the same m_mode 0 that
    // launchConfigFromQm7Folder starts with "config".
    if (sensor->m_mode == 0) {
        FinderUi::message(this, FinderUi::Information, QString(),
                          tr("m_Sensor is in config mode! Another user may be configuring the sensor. Or Restart the sensor"));
        return;
    }
    QStringList args{QStringLiteral("/capability="), QString::number(quint32(sensor->m_capability)),
                     QStringLiteral("/type="), QString::number(sensor->m_sensorType)};
    // A sensor without a name gets no name switch at all. The name is a list entry of its own, so
    // blanks in it do not split it.
    if (!sensor->m_sensorName.isEmpty())
        args << QStringLiteral("/name=") << sensor->m_sensorName;
    args << QStringLiteral("/mode=") << QStringLiteral("zentoview") << QStringLiteral("/ipaddress=")
         << CTarrow::ipToString(sensor->m_ipAddress) << QStringLiteral("/user=")
         << CFinderContext::getInstance()->currentUser();
    // The folder chooser may run an event loop that replaces the record: copy first.
    const QString typeName = sensorTypeName(sensor->m_sensorType);
    const QString firmware = firmwareText(sensor->m_firmwareVersion);
    startQm7(this, qm7InstallFolder(), typeName, firmware, args);
}

// --- simulation table --------------------------------------------------------

void CMainWidget::initSimulationTable()
{
    addSensorSimulationMode();
}

// Sorts names by the position the simulator file gives them, using a map keyed by position. A name
// with no position, or a negative one, is left out, so the file also decides what is offered. With
// A=2, B=0 and no entry for C the result is B, A. Of two names with the same position the later
// one stays.
QStringList CMainWidget::orderByPosition(const CPreferences& simulator, const QStringList& names, const QString& section)
{
    QMap<int, QString> byPosition;
    for (const QString& name : names) {
        const int position = simulator.getIntValue(section, name, -1);
        if (position >= 0)
            byPosition.insert(position, name);
    }
    return byPosition.values();
}

void CMainWidget::addSensorSimulationMode()
{
    CFinderContext* context = CFinderContext::getInstance();
    CPreferences simulator;
    simulator.loadFromXmlFile(CCustomisationManager::getInstance()->dataDir() + QDir::separator()
                              + QStringLiteral("Simulator.xml"));
    CLogger::displayMessage(QStringLiteral("addSensorSimulationMode()"), QStringLiteral("LOG_ENTER"));
    const int defaultHardware =
        context->finderPreferences()->getIntValue(QStringLiteral("Hardware"), QStringLiteral("default_hardware"), 1);
    const QStringList types = orderByPosition(simulator, context->sensorTypes(), QStringLiteral("SensorType"));
    for (const QString& typeName : types) {
        // Having a position is not enough: a type gets a row only if the file also marks it in
        // "NeedSimulator".
        if (!simulator.getBoolValue(QStringLiteral("NeedSimulator"), typeName))
            continue;
        const int row = m_simulationTable->rowCount();
        m_simulationTable->insertRow(row);
        auto* icon = new QTableWidgetItem;
        icon->setIcon(QIcon(CCustomisationManager::getInstance()->getScaledPixmap(2)));
        m_simulationTable->setItem(row, 0, icon);
        const int type = context->propertyMap()->getIntValue(QStringLiteral("Sensor"), typeName, -1);
        auto* typeItem = new QTableWidgetItem(CBrandSpecific::getSensorTypeTranslatedString(type));
        // The number travels with the translated text; simulationArguments and both fill methods
        // read it back from here.
        typeItem->setData(Qt::UserRole, type);
        m_simulationTable->setItem(row, 1, typeItem);

        auto* hardwareCombo = new QComboBox(this);
        const QStringList hardwareNames =
            orderByPosition(simulator, context->hardwareNames(typeName), QStringLiteral("HardwareType"));
        for (const QString& name : hardwareNames) {
            // A hardware name without a known number is entered as 1, the same value
            // simulationArguments falls back to.
            int number = context->hardwareId(name);
            if (number == -1)
                number = 1;
            hardwareCombo->addItem(CBrandSpecific::getHWPlatformString(number), number);
        }
        // Done before the signal is connected: the slot would otherwise look for this row's
        // capability combo box, which does not exist yet. If the default hardware is not offered,
        // the first entry stays chosen.
        const int preselect = hardwareCombo->findData(defaultHardware);
        if (preselect >= 0)
            hardwareCombo->setCurrentIndex(preselect);
        m_simulationTable->setCellWidget(row, 2, hardwareCombo);
        connect(hardwareCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CMainWidget::onHardwareComboIndexChanged);
        auto* capabilityCombo = new QComboBox(this);
        m_simulationTable->setCellWidget(row, 3, capabilityCombo);
        connect(capabilityCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CMainWidget::onCapabilityComboIndexChanged);
        m_simulationTable->setCellWidget(row, 4, new QComboBox(this));
        // Columns 2 to 4 have just been given combo boxes, which is what makes the static_cast
        // valid. The event filter must be on all three, since it keeps them at the size of their
        // cells.
        for (int c = 2; c <= 4; ++c) {
            auto* combo = static_cast<QComboBox*>(m_simulationTable->cellWidget(row, c));
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            combo->installEventFilter(this);
        }
        // Comes last because it also fills the versions, and fillVersionCombo returns without
        // doing anything unless all three combo boxes are in place.
        fillCapabilityCombo(row);
    }
    // A sensor chosen in the active table keeps its selection; otherwise the first type is
    // preselected, so that the offline start has a row to work on.
    if (!m_activeSelection && m_simulationTable->rowCount() > 0) {
        m_simulationTable->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 4), true);
        m_simulationTable->setCurrentCell(0, 0);
        m_activeSelection = false;
        setCurrentUser(context->currentUser());
    }
    CLogger::displayMessage(QStringLiteral("addSensorSimulationMode()"), QStringLiteral("LOG_EXIT"));
}

// Second link in the chain hardware, capability, version: it offers what the row's hardware
// supports and then has the versions filled. It runs when the row is made and whenever its
// hardware changes.
void CMainWidget::fillCapabilityCombo(int row)
{
    if (row < 0 || row >= m_simulationTable->rowCount())
        return;
    auto* hardwareCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 2));
    auto* capabilityCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 3));
    if (!hardwareCombo || !capabilityCombo)
        return;
    CFinderContext* context = CFinderContext::getInstance();
    // Clearing and adding items changes the current index, and each change would call
    // onCapabilityComboIndexChanged and refill the versions from a half-filled list. The signals
    // stay blocked until the end of the method.
    const QSignalBlocker blocker(capabilityCombo);
    capabilityCombo->clear();
    const QString hardware = context->hardwareName(ushort(hardwareCombo->currentData().toInt()));
    QTableWidgetItem* typeItem = m_simulationTable->item(row, 1);
    if (!typeItem)
        return;
    const QString typeName = sensorTypeName(quint8(typeItem->data(Qt::UserRole).toInt()));
    CPreferences simulator;
    simulator.loadFromXmlFile(CCustomisationManager::getInstance()->dataDir() + QDir::separator()
                              + QStringLiteral("Simulator.xml"));
    const QStringList capabilities =
        orderByPosition(simulator, context->capabilities(typeName, hardware), QStringLiteral("Capability"));
    for (const QString& name : capabilities) {
        const int number = context->capabilityId(name);
        // A name without a number is skipped, since the number is what the item stores and what
        // the command line gets.
        if (number == -1)
            continue;
        capabilityCombo->addItem(CBrandSpecific::getCapabilityString(number), number);
    }
    capabilityCombo->setCurrentIndex(0);
    // The preferred capability replaces the first entry only if this hardware offers it.
    const int preferred = capabilityCombo->findData(
        context->finderPreferences()->getIntValue(QStringLiteral("Capability"), QStringLiteral("default_capability"), 1));
    if (preferred >= 0)
        capabilityCombo->setCurrentIndex(preferred);
    // Called directly because the blocked signals do not trigger it.
    fillVersionCombo(row);
}

// Last link in the chain: lists the installed versions that support both the row's hardware and
// its capability, oldest first, and chooses the newest.
void CMainWidget::fillVersionCombo(int row)
{
    if (row < 0 || row >= m_simulationTable->rowCount())
        return;
    auto* hardwareCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 2));
    auto* capabilityCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 3));
    auto* versionCombo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 4));
    if (!hardwareCombo || !capabilityCombo || !versionCombo)
        return;
    CFinderContext* context = CFinderContext::getInstance();
    const QSignalBlocker blocker(versionCombo);
    versionCombo->clear();
    const QString hardware = context->hardwareName(ushort(hardwareCombo->currentData().toInt()));
    const QString capability = context->capabilityName(ushort(capabilityCombo->currentData().toInt()));
    QTableWidgetItem* typeItem = m_simulationTable->item(row, 1);
    if (!typeItem)
        return;
    const QString typeName = sensorTypeName(quint8(typeItem->data(Qt::UserRole).toInt()));
    QStringList sorted;
    const QStringList versions = context->softwareVersions(typeName);
    for (const QString& version : versions) {
        const QMap<QString, QStringList> map = context->hardwareCapabilities(typeName, version);
        // The hardware must be known to this version and the capability listed under that
        // hardware; a version that has both, but not together, is left out.
        if (!map.contains(hardware) || !map.value(hardware).contains(capability))
            continue;
        int at = sorted.size();
        for (int i = 0; i < sorted.size(); ++i) {
            if (versionLess(version, sorted.at(i))) {
                at = i;
                break;
            }
        }
        sorted.insert(at, version);
    }
    versionCombo->addItems(sorted);
    // The last entry is the highest version. With no match the index is -1 and the text empty,
    // which buildArguments later reports as not installed.
    versionCombo->setCurrentIndex(versionCombo->count() - 1);
    // Needed after each refill, since the new texts may be wider than the old ones.
    fitSimulationColumns();
}

void CMainWidget::fitSimulationColumns()
{
    // Columns and rows as large as their texts and combo boxes need, measured
    // after the combo boxes got their (translated) items: a cell widget gets
    // the column's width less the grid line.
    QTableWidget* table = m_simulationTable;
    table->resizeColumnsToContents();
    const int grid = table->showGrid() ? 1 : 0;
    int rowHeight = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        for (int r = 0; r < table->rowCount(); ++r)
            if (QWidget* cell = table->cellWidget(r, c)) {
                const QSize need = cell->sizeHint().expandedTo(cell->minimumSizeHint());
                // Columns only grow at this point, so a narrow combo box does not shrink a column
                // that its header or another row needs wider. A combo box that needs 120 pixels
                // gets a column of 121 with the grid shown.
                table->setColumnWidth(c, qMax(table->columnWidth(c), need.width() + grid));
                rowHeight = qMax(rowHeight, need.height() + grid);
            }
    // The tallest cell widget sets a minimum for all rows, which keeps them even. Without cell
    // widgets the heights stay as they are.
    if (rowHeight > 0)
        for (int r = 0; r < table->rowCount(); ++r)
            table->setRowHeight(r, qMax(table->rowHeight(r), rowHeight));
}

bool CMainWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A combo box that adjusts to its contents resizes itself to its size hint a
    // moment after its items change (texts of another language, the capabilities
    // of another hardware); in a table cell it keeps the cell's size.
    if (watched == m_helpWidget && event->type() == QEvent::LayoutRequest)
        capActiveTable();
    if (event->type() == QEvent::Resize) {
        auto* cell = qobject_cast<QWidget*>(watched);
        // Cell widgets are children of the table's viewport, not of the table; this test lets
        // other watched widgets pass untouched.
        if (cell && cell->parentWidget() == m_simulationTable->viewport()) {
            const QModelIndex index = m_simulationTable->indexAt(cell->pos());
            const QRect rect = m_simulationTable->visualRect(index);
            // The geometry is compared first because setGeometry() can send another resize event
            // to this filter; the second time the sizes match and it ends. The indexWidget() test
            // makes sure the cell found by position really holds this widget.
            if (index.isValid() && m_simulationTable->indexWidget(index) == cell && cell->geometry() != rect)
                cell->setGeometry(rect);
        }
    }
    // The event goes on to its target; the filter corrects the size but does not swallow anything
    // itself.
    return QWidget::eventFilter(watched, event);
}

void CMainWidget::onHardwareComboIndexChanged(int)
{
    for (int row = 0; row < m_simulationTable->rowCount(); ++row) {
        // The signal carries no row, so the row is found by comparing its combo box with the
        // sender. fillCapabilityCombo then refills the versions as well.
        if (m_simulationTable->cellWidget(row, 2) == sender()) {
            fillCapabilityCombo(row);
            return;
        }
    }
}

void CMainWidget::onCapabilityComboIndexChanged(int)
{
    for (int row = 0; row < m_simulationTable->rowCount(); ++row) {
        // Only the versions depend on the capability, so the hardware and capability lists stay as
        // they are.
        if (m_simulationTable->cellWidget(row, 3) == sender()) {
            fillVersionCombo(row);
            return;
        }
    }
}

void CMainWidget::saveIpAddressHistory()
{
    // With no entries, or an empty first one, the stored history is left as it was and not
    // cleared.
    if (m_addressCombo->count() == 0 || m_addressCombo->itemText(0).isEmpty())
        return;
    CPreferences* prefs = CFinderContext::getInstance()->finderPreferences();
    // All ten keys, "1" to "10", are written each time. With three addresses, keys 4 to 10 become
    // empty, so no older entry is left behind; entries after the tenth are not stored.
    for (int i = 0; i < 10; ++i)
        prefs->setStringValue(QStringLiteral("AddIPAddress"), QString::number(i + 1),
                              i < m_addressCombo->count() ? m_addressCombo->itemText(i) : QString());
}

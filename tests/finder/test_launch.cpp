// The simulation table and the launches of the configuration program: which
// program, folder and switches a launch hands to the process start.
#include "FinderFixture.h"

#include <QProcess>

#include <CAutoStartFileDialog.h>
#include <CSensorTypeCatalog.h>
#include <CZentoFind.h>

#include <CCustomisationManager.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QTableWidget>

// Drives the finder's widget by direct calls and compares what lands in the fixture's records:
// started processes in m_launches, message texts in m_messages. The answers to questions, choosers
// and dialogs are set beforehand through m_answer, m_fileAnswer and m_dialogAnswer. Both records
// grow over a test, so a test with several steps checks the last entry or clears them in between.
// Tests with an active sensor start the emulator, make the widget and wait for the table's rows
// before acting; the others use the simulation table, the catalogue or the maps directly. Settings
// on disk are rewritten in mid-test to show that the next call follows them.
class FinderLaunch : public FinderFixture
{
protected:
    // Expected launch folder of the installed version. Launch folders are compared with it after
    // cleanPath on both sides, so doubled separators or "." parts make no difference.
    QString versionFolder() const { return m_dir.path() + QStringLiteral("/Zento/Config/1.0.0.0"); }
};

TEST_F(FinderLaunch, CatalogueReadsTheInstalledVersion)
{
    CFinderContext* c = CFinderContext::getInstance();
    // The numbers have a gap after 3, so a type's position in this list does not give its number:
    // index 3 is Sensor.7.
    EXPECT_EQ(c->sensorTypes(), (QStringList{"Sensor.1", "Sensor.2", "Sensor.3", "Sensor.7"}));
    EXPECT_EQ(c->softwareVersions(QStringLiteral("Sensor.1")), QStringList{"1.0.0.0"});
    EXPECT_EQ(c->hardwareNames(QStringLiteral("Sensor.1")), (QStringList{"HW1", "HW2"}));
    EXPECT_EQ(c->capabilities(QStringLiteral("Sensor.1"), QStringLiteral("HW2")), (QStringList{"Standard", "Advanced"}));
    // A type or version that is not installed yields an empty result rather than a failure, so
    // callers can ask without checking first.
    EXPECT_TRUE(c->softwareVersions(QStringLiteral("Sensor.9")).isEmpty());
    EXPECT_TRUE(c->hardwareCapabilities(QStringLiteral("Sensor.1"), QStringLiteral("9.9")).isEmpty());
}

TEST_F(FinderLaunch, TypeLayoutKeepsOnlyCapabilitiesTheTypeAllows)
{
    // A type folder's name holds no "." (that makes a version folder).
    // <root>/Probe/Data/Simulator.xml allows only Standard on HW1; the version
    // enables both, and HW2 without a capabilities section gets an empty list.
    const QString root = m_dir.path() + QStringLiteral("/Zento/Config");
    QDir().mkpath(root + QStringLiteral("/Probe/Data"));
    QDir().mkpath(root + QStringLiteral("/Probe/2.0.0.0/Data"));
    CPreferences type;
    type.setStringValue(QStringLiteral("general"), QStringLiteral("NeedSimulator"), QStringLiteral("1"));
    type.setStringValue(QStringLiteral("HW1_Capabilities"), QStringLiteral("Standard"), QStringLiteral("1"));
    ASSERT_TRUE(type.saveToXmlFile(root + QStringLiteral("/Probe/Data/Simulator.xml")));
    CPreferences version;
    version.setStringValue(QStringLiteral("general"), QStringLiteral("NeedSimulator"), QStringLiteral("1"));
    version.setStringValue(QStringLiteral("capability"), QStringLiteral("Advanced"), QStringLiteral("1"));
    version.setStringValue(QStringLiteral("capability"), QStringLiteral("Standard"), QStringLiteral("1"));
    version.setStringValue(QStringLiteral("Hardware"), QStringLiteral("HW1"), QStringLiteral("1"));
    version.setStringValue(QStringLiteral("Hardware"), QStringLiteral("HW2"), QStringLiteral("1"));
    ASSERT_TRUE(version.saveToXmlFile(root + QStringLiteral("/Probe/2.0.0.0/Data/Simulator.xml")));
    // Created only after both files are saved, so the result does not depend on whether the files
    // are read on construction or on request.
    CSensorTypeCatalog catalog;
    const auto map = catalog.hardwareCapabilities(QStringLiteral("Probe"), QStringLiteral("2.0.0.0"));
    // The result is the overlap of both files: the version offers Advanced and Standard, the type
    // allows HW1 only Standard, so Standard remains.
    EXPECT_EQ(map.value(QStringLiteral("HW1")), QStringList{"Standard"});
    // value() also returns an empty list for a key that is absent, so the key itself is checked
    // first. HW2 must be present with nothing allowed, not dropped.
    ASSERT_TRUE(map.contains(QStringLiteral("HW2")));
    EXPECT_TRUE(map.value(QStringLiteral("HW2")).isEmpty());
    EXPECT_EQ(catalog.softwareVersions(QStringLiteral("Probe")), QStringList{"2.0.0.0"});
}

TEST_F(FinderLaunch, SimulationRowsStartOfflineWithTheirChoices)
{
    CMainWidget* w = makeWidget();
    QTableWidget* sim = w->simulationTable();
    ASSERT_EQ(sim->rowCount(), 4);
    // The type number travels in the item's user data, apart from the row index: row 0 carries 1,
    // and row 3 carries 7 because no types 4 to 6 are installed.
    EXPECT_EQ(sim->item(0, 1)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(sim->item(3, 1)->data(Qt::UserRole).toInt(), 7);
    auto* hardware = qobject_cast<QComboBox*>(sim->cellWidget(1, 2));
    auto* capability = qobject_cast<QComboBox*>(sim->cellWidget(1, 3));
    auto* version = qobject_cast<QComboBox*>(sim->cellWidget(1, 4));
    // Stops here if a cell holds no combo box, as the lines below dereference all three pointers.
    ASSERT_TRUE(hardware && capability && version);
    EXPECT_EQ(hardware->count(), 2);
    EXPECT_EQ(capability->currentData().toInt(), 1);
    EXPECT_EQ(version->currentText(), QStringLiteral("1.0.0.0"));
    // Both boxes move to their second entry, so the launch must show values that differ from the
    // defaults: the capability goes from 1 to 2.
    hardware->setCurrentIndex(1);
    capability->setCurrentIndex(1);
    // Row 1 is the second type, hence "/type=" 2 below. The selection handler is then called
    // directly, so the widget has been told of this row before the launch.
    sim->setCurrentCell(1, 1);
    w->onSelectionChangedSimulation(sim->item(1, 1));
    // Taken before the first launch, as the reference for both the child's PATH and the finder's
    // own.
    const QByteArray pathBefore = qgetenv("PATH");
    w->onConfig(); // offline: no administrator check, no question
    ASSERT_EQ(m_launches.size(), 1);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    // A switch and its value are separate list entries, and the comparison also fixes their order.
    // An offline launch has no "/ipaddress=", and its user is "user".
    EXPECT_EQ(m_launches.first().arguments,
              (QStringList{"/capability=", "2", "/hardware=", "2", "/type=", "2", "/mode=", "offline", "/user=", "user",
                           "/brand=", "Zento"}));
    EXPECT_EQ(QFileInfo(m_launches.first().program).fileName(), QStringLiteral("ZentoConfigApp"));
    EXPECT_EQ(QDir::cleanPath(m_launches.first().folder), QDir::cleanPath(versionFolder()));
    // The started program's folder leads the child's PATH; the finder's own
    // PATH stays as it was, so a second launch does not make it grow.
    const QString folder = m_launches.first().folder;
    // Uses the folder exactly as launched, not a cleaned form, since the child's PATH starts with
    // that very text, followed by the platform's list separator and the old value.
    EXPECT_EQ(m_launches.first().environment.value(QStringLiteral("PATH")),
              folder + QDir::listSeparator() + QString::fromLocal8Bit(pathBefore));
    EXPECT_EQ(qgetenv("PATH"), pathBefore);
    // Launches again without changing anything. If the first launch had altered the finder's own
    // PATH, the folder would now stand twice in the child's.
    w->onConfig();
    ASSERT_EQ(m_launches.size(), 2);
    EXPECT_EQ(m_launches.last().environment.value(QStringLiteral("PATH")),
              m_launches.first().environment.value(QStringLiteral("PATH")));
    EXPECT_EQ(qgetenv("PATH"), pathBefore);
}

TEST_F(FinderLaunch, ConfiguringASensorNeedsAnAdministratorAndConfirmation)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5")});
    CMainWidget* w = makeWidget();
    CZentoFind window;
    // The context receives a plain pointer to a local window, so it has to be taken back before
    // this test returns.
    CFinderContext::getInstance()->setMainWindow(&window);
    // The sensor reaches the table only while events are processed, so the test waits for its row
    // before it asks for a launch.
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // Not logged in, login cancelled: refused.
    w->onConfig();
    // The refusal has to come before the process start, so the record of launches is checked as
    // well as the message.
    EXPECT_TRUE(m_launches.isEmpty());
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Please login as administrator"));
    // Administrator, question answered Cancel: nothing.
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    // From here on the user is an administrator, so the answer to the question alone decides:
    // Cancel gives no launch, Ok gives one.
    m_answer = QMessageBox::Cancel;
    w->onConfig();
    EXPECT_TRUE(m_launches.isEmpty());
    m_answer = QMessageBox::Ok;
    w->onConfig();
    ASSERT_EQ(m_launches.size(), 1);
    // Against a real sensor the mode is "config" and the address is added between mode and user.
    // The user is the one set in the context above.
    EXPECT_EQ(m_launches.first().arguments,
              (QStringList{"/capability=", "2", "/hardware=", "1", "/type=", "1", "/mode=", "config", "/ipaddress=",
                           "10.0.0.5", "/user=", "admin", "/brand=", "Zento"}));
    // View needs neither: mode zentoview.
    w->onView();
    // The earlier launch is still recorded, so the new one makes two and is read with last().
    ASSERT_EQ(m_launches.size(), 2);
    EXPECT_TRUE(m_launches.last().arguments.contains(QStringLiteral("zentoview")));
    // Withdraws the pointer before the local window is destroyed, so the context does not keep an
    // address that is no longer valid.
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

// Before a launch the finder checks that the configuration program has the
// chosen language; it says otherwise only when that is so.
TEST_F(FinderLaunch, LanguageCheckFindsTheInstalledTranslations)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    const QString notAvailable = QStringLiteral(
        "m_Language files for the selected language are not available in config build. English will be displayed as default.");
    // The configuration program's own preferences for this sensor type. The finder's chosen
    // language is kept separately, in prefs().
    const QString preferences = m_bin + QStringLiteral("/Data/Sensor.1/Preferences_Config.xml");
    // Only "fr" has no translations here. An empty choice counts as nothing to report, just like
    // "de" and "en".
    const struct
    {
        const char* language;
        bool told;
    } cases[] = {{"de", false}, {"en", false}, {"", false}, {"fr", true}};
    for (const auto& c : cases) {
        // Writes the file anew with "de" in each round, because the "fr" round changes it and a
        // later round must not start from that result.
        CPreferences config;
        config.setStringValue(QStringLiteral("general"), QStringLiteral("language"), QStringLiteral("de"));
        ASSERT_TRUE(config.saveToXmlFile(preferences));
        prefs()->setStringValue(QStringLiteral("general"), QStringLiteral("language"), QLatin1String(c.language));
        // Both records are emptied each round, so the single launch and the message found below
        // belong to this language.
        m_messages.clear();
        m_launches.clear();
        w->onView();
        EXPECT_EQ(m_launches.size(), 1) << c.language; // the launch goes on in any case
        EXPECT_EQ(m_messages.contains(notAvailable), c.told) << c.language << " " << m_messages.join(QLatin1Char('|')).toStdString();
        CPreferences after;
        ASSERT_TRUE(after.loadFromXmlFile(preferences));
        // The file changes only when the message was shown, and then to "en". Choosing "en" itself
        // leaves "de" in place, so the check does not copy the chosen language into the file.
        EXPECT_EQ(after.getStringValue(QStringLiteral("general"), QStringLiteral("language")), c.told ? "en" : "de") << c.language;
    }
    // Without the translations of a language the check says so, English too.
    QDir(m_bin + QStringLiteral("/Language/en")).removeRecursively();
    // "en" gave no message in the loop above; with its folder removed the same choice must now be
    // reported, so English is not taken for granted.
    prefs()->setStringValue(QStringLiteral("general"), QStringLiteral("language"), QStringLiteral("en"));
    m_messages.clear();
    w->onView();
    EXPECT_TRUE(m_messages.contains(notAvailable));
}

TEST_F(FinderLaunch, MinimumFirmwareRefusesOldSensors)
{
    struct
    {
        quint32 firmware;
        bool config;
        bool view;
    } cases[] = {{0x02000000, true, true}, {0x01040000, false, false}, {0x00090000, true, false}};
    CPreferences* brand = CCustomisationManager::getInstance()->getBrandData();
    // The brand data belongs to a singleton that outlives this test, so the old value is kept and
    // put back at the end.
    const QString saved = brand->getStringValue(QStringLiteral("setup"), QStringLiteral("FirmwareVersionWithoutUpdateRequest"));
    brand->setStringValue(QStringLiteral("setup"), QStringLiteral("FirmwareVersionWithoutUpdateRequest"), QStringLiteral("1.5"));
    CMainWidget* w = makeWidget();
    for (const auto& c : cases) {
        // Only the firmware is set on this record; the rest keeps its defaults, so the outcome
        // differs between rounds by the version alone.
        SensorInfo s;
        s.m_firmwareVersion = c.firmware;
        // The second argument selects the rule: false asks for configuration, true for view. These
        // are EXPECT checks, so a mismatch does not skip the restore after the loop.
        EXPECT_EQ(w->firmwareCheck(&s, false), c.config) << std::hex << c.firmware;
        EXPECT_EQ(w->firmwareCheck(&s, true), c.view) << std::hex << c.firmware;
    }
    // Puts the shared minimum back, so that later users of the brand data do not see 1.5.
    brand->setStringValue(QStringLiteral("setup"), QStringLiteral("FirmwareVersionWithoutUpdateRequest"), saved);
}

TEST_F(FinderLaunch, FirmwareMapFallsBackToWildcards)
{
    CPreferences* map = CFinderContext::getInstance()->dataHmiMap();
    // Empties the context's map, so that only the entries added here can match.
    map->clear();
    map->setStringValue(QStringLiteral("T"), QStringLiteral("2.4.1.0"), QStringLiteral("A"));
    map->setStringValue(QStringLiteral("T"), QStringLiteral("2.4.0.9"), QStringLiteral("B"));
    map->setStringValue(QStringLiteral("T"), QStringLiteral("2.4.1.3"), QStringLiteral("C"));
    CFinderContext* c = CFinderContext::getInstance();
    EXPECT_EQ(c->firmwareToHmiVersion(QStringLiteral("T"), QStringLiteral("2.4.1.0")), QStringLiteral("A"));
    EXPECT_EQ(c->firmwareToHmiVersion(QStringLiteral("T"), QStringLiteral("2.4.1.7")), QStringLiteral("C")); // last match
    EXPECT_EQ(c->firmwareToHmiVersion(QStringLiteral("T"), QStringLiteral("2.4.5.7")), QStringLiteral("C"));
    // No entry shares the leading parts, so the result is empty; the search does not end in a
    // match for anything at all.
    EXPECT_EQ(c->firmwareToHmiVersion(QStringLiteral("T"), QStringLiteral("3.0.0.0")), QString());
    EXPECT_EQ(c->firmwareToHmiVersion(QStringLiteral("T"), QStringLiteral("2a4b1c0")), QString());
    // the wildcard's rules: its tail holds no '/', characters of the version
    // other than wildcards match only themselves, wildcards in it act as such
    map->setStringValue(QStringLiteral("U"), QStringLiteral("5.1.x/y"), QStringLiteral("slash"));
    // The "+" is there to show that it is compared as a plain character: "6+1.2.9" finds this
    // entry through its last part, while "66+1" and "6x1" in its place find nothing.
    map->setStringValue(QStringLiteral("U"), QStringLiteral("6+1.2.0"), QStringLiteral("plus"));
    map->setStringValue(QStringLiteral("U"), QStringLiteral("7.9.3.0"), QStringLiteral("seven"));
    // "7.*.1" widens to "7.*.*", which fits 7.9.3.0. "7.?.3.1" widens to "7.?.3.*", where "?"
    // stands for the 9. In the last case 9 lies outside [0-8], and the result stays empty because
    // widening replaces at most the last two parts; "7.*" would have found "seven".
    const struct { const char* version; const char* hmi; } cases[] = {
        {"5.1.0.0", ""}, {"6+1.2.9", "plus"}, {"66+1.2.9", ""}, {"6x1.2.9", ""}, {"7.*.1", "seven"}, {"7.?.3.1", "seven"},
        {"7.[0-8].3.1", ""}};
    for (const auto& k : cases)
        EXPECT_EQ(c->firmwareToHmiVersion(QStringLiteral("U"), QLatin1String(k.version)), QLatin1String(k.hmi)) << k.version;
}

TEST_F(FinderLaunch, MissingSoftwareVersionRefusesTheLaunch)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // With the map empty, the sensor's firmware leads to no software version, which is what the
    // launch must refuse.
    CFinderContext::getInstance()->dataHmiMap()->clear();
    QString program, folder;
    // An empty command line is how the refusal reaches the caller; program and folder are output
    // parameters and are not checked here.
    EXPECT_TRUE(w->buildCommandLine(QStringLiteral("config"), QStringLiteral("admin"), program, folder, false).isEmpty());
    EXPECT_TRUE(m_messages.last().startsWith(QStringLiteral("m_The software corresponding")));
}

TEST_F(FinderLaunch, OtherProductLineLaunchAsksForItsInstallation)
{
    // The last argument marks the sensor as one of the other product line. Hardware 0 keeps
    // "/hardware=" out of the expected arguments below.
    SensorInfo other = emulatedSensor(0x0A0B0C0D0E0F, "10.0.0.7", "qm");
    other.m_hardwareNumber = 0;
    other.m_mode = 0;
    startEmulator({other});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // A folder without the firmware map: refused, nothing stored.
    m_fileAnswer = m_dir.path();
    // The chooser answers with the folder set above, which lacks Find/Data/FirmwareToHMIMap.xml,
    // so the path is rejected before it can be stored.
    w->launchConfigFromQm7Folder();
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Invalid Installation path selected"));
    EXPECT_TRUE(prefs()->getStringValue(QStringLiteral("general"), QStringLiteral("install_dir_QM7")).isEmpty());
    // A folder with the map but no entry for this firmware: the version box and
    // no start (there is no program to start).
    const QString install = m_dir.path() + QStringLiteral("/qm7");
    QDir().mkpath(install + QStringLiteral("/Find/Data"));
    CPreferences map;
    map.setStringValue(QStringLiteral("Sensor.1"), QStringLiteral("9.9.9.9"), QStringLiteral("3.0"));
    ASSERT_TRUE(map.saveToXmlFile(install + QStringLiteral("/Find/Data/FirmwareToHMIMap.xml")));
    m_fileAnswer = install;
    w->launchConfigFromQm7Folder();
    EXPECT_EQ(m_messages.last().left(30), QStringLiteral("m_The software corresponding t"));
    EXPECT_TRUE(m_launches.isEmpty());
    // The path is stored although nothing was started: finding the map makes the installation
    // valid, whether or not it has software for this sensor.
    EXPECT_EQ(prefs()->getStringValue(QStringLiteral("general"), QStringLiteral("install_dir_QM7")), install);
    // The firmware text is looked up with unsigned bytes: 1.2.0.200, not 1.2.0.-56.
    w->dataManager()->sensorList()->first()->m_firmwareVersion = 0x010200C8;
    map.setStringValue(QStringLiteral("Sensor.1"), QStringLiteral("1.2.0.200"), QStringLiteral("3.1"));
    ASSERT_TRUE(map.saveToXmlFile(install + QStringLiteral("/Find/Data/FirmwareToHMIMap.xml")));
    m_messages.clear();
    w->launchConfigFromQm7Folder();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(m_launches.size(), 1);
    // Compared with the launch of the own product line, both the hardware and the user switch are
    // absent here.
    EXPECT_EQ(m_launches.first().arguments,
              (QStringList{"/capability=", "2", "/type=", "1", "/mode=", "config", "/ipaddress=", "10.0.0.7", "/brand=",
                           "Zento"}));
    EXPECT_TRUE(m_launches.first().folder.endsWith(QStringLiteral("/Sensor.1/3.1"))) << m_launches.first().folder.toStdString();
    EXPECT_EQ(CMainWidget::firmwareText(0x010200C8), QStringLiteral("1.2.0.200"));
    // Bytes above 127 are used here in the two highest places: FF, 80, 00 and 7F become 255, 128,
    // 0 and 127.
    EXPECT_EQ(CMainWidget::firmwareText(0xFF80007F), QStringLiteral("255.128.0.127"));
    // View of a sensor in configuration mode is refused.
    w->launchViewFromQm7Folder();
    // Still the one launch from before, so the view request started nothing.
    EXPECT_EQ(m_launches.size(), 1);
    EXPECT_TRUE(m_messages.last().startsWith(QStringLiteral("m_Sensor is in config mode!")));
}

// An active sensor's switches: no hardware switch for hardware 0, and an
// unknown capability refuses the launch.
TEST_F(FinderLaunch, ActiveSensorArgumentsFollowItsRecord)
{
    // A copy of the emulated record with its hardware number set to 0 before the emulator starts,
    // so the finder receives it that way.
    SensorInfo sensor = emulatedSensor(0x001A2B000001, "10.0.0.5");
    sensor.m_hardwareNumber = 0;
    startEmulator({sensor});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    QString program, folder;
    // Calls the builder without starting anything. The result has no "/hardware=" entry at all,
    // rather than one with the value 0.
    EXPECT_EQ(w->buildArguments(QStringLiteral("view"), QStringLiteral("worker"), program, folder, false),
              (QStringList{"/capability=", "2", "/type=", "1", "/mode=", "view", "/ipaddress=", "10.0.0.5", "/user=",
                           "worker", "/brand=", "Zento"}));
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(versionFolder()));
    // Changes the finder's own record through the list's pointer. The next call must read the
    // capability from there again, not reuse the first result.
    w->dataManager()->sensorList()->first()->m_capability = 0;
    EXPECT_TRUE(w->buildArguments(QStringLiteral("view"), QStringLiteral("worker"), program, folder, false).isEmpty());
    // Compares the whole list, which also shows that the successful call before it reported
    // nothing.
    EXPECT_EQ(m_messages, QStringList{"m_Unknown capability"});
}

// The brand file of the installed version may name a library folder below
// "dll" beside the program folder: the program then starts there.
TEST_F(FinderLaunch, BrandNamedLibraryFolderBecomesTheLaunchFolder)
{
    CMainWidget* w = makeWidget();
    // With no sensor emulated, the offline arguments come from the selected simulation row, so one
    // has to be current.
    w->simulationTable()->setCurrentCell(0, 1);
    const QString dllRoot = m_dir.path() + QStringLiteral("/Zento/dll");
    ASSERT_TRUE(QDir().mkpath(dllRoot + QStringLiteral("/v2")));
    const QString brandFile = m_bin + QStringLiteral("/Data/Config_Zento.xml");
    // Only "v2" names an existing folder below dll. "missing" does not exist. ".." leads to the
    // parent of dll and "v2/.." to dll itself; both exist but are not below it. These and the
    // empty name fall back to the version folder.
    const struct {
        const char* dll;
        QString folder;
    } cases[] = {{"", versionFolder()},
                 {"v2", dllRoot + QStringLiteral("/v2")},
                 {"missing", versionFolder()},
                 {"..", versionFolder()},
                 {"v2/..", versionFolder()}};
    for (const auto& c : cases) {
        CPreferences brand;
        // Loads the file, changes one value and saves it, so the other brand settings stay as
        // installed. It has to be saved before the arguments are built, since the folder is taken
        // from it on each call.
        ASSERT_TRUE(brand.loadFromXmlFile(brandFile));
        brand.setStringValue(QStringLiteral("setup"), QStringLiteral("dll_version"), QLatin1String(c.dll));
        ASSERT_TRUE(brand.saveToXmlFile(brandFile));
        QString program, folder;
        ASSERT_FALSE(w->buildArguments(QStringLiteral("offline"), QStringLiteral("user"), program, folder, false).isEmpty());
        EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(c.folder)) << c.dll;
        // The library folder replaces only the folder to start in; the program name stays the
        // same.
        EXPECT_EQ(QFileInfo(program).fileName(), QStringLiteral("ZentoConfigApp"));
    }
}

TEST_F(FinderLaunch, AutoStartFileNeedsASensorOfAHardwareThatHasIt)
{
    SensorInfo old = emulatedSensor(0x001A2B000001, "10.0.0.5");
    // One sensor with hardware 0, which lacks the feature, and one with the fixture's normal
    // hardware, which has it.
    old.m_hardwareNumber = 0;
    startEmulator({old, emulatedSensor(0x001A2B000002, "10.0.0.6")});
    CMainWidget* w = makeWidget();
    int dialogs = 0;
    // Counts only the auto-start dialog and rejects each dialog, so the supported sensor gets as
    // far as the dialog but writes no file.
    m_dialogAnswer = [&](QDialog* d) {
        dialogs += qobject_cast<CAutoStartFileDialog*>(d) ? 1 : 0;
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 2; }));
    w->activeTable()->setCurrentCell(0, 1);
    w->generateAutoStartFile();
    EXPECT_EQ(m_messages, QStringList{"m_Auto start file feature is not supported for selected hardware type"});
    w->activeTable()->setCurrentCell(1, 1);
    w->generateAutoStartFile();
    // After both calls there is one message and one dialog: the unsupported sensor is refused
    // before a dialog opens, and the supported one causes no further message.
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(dialogs, 1);
}

TEST(FinderAutoStartMode, ViewerOfSomeMakersStartsInTheFindersViewerMode)
{
    struct Case {
        const char* chosen;
        const char* manufacturer;
        const char* firmware;
        const char* mode;
    };
    const Case cases[] = {
        {"view", "Zento", "1.2.0.0", "view"},          {"config", "Kalvexa", "1.2.0.0", "config"},
        {"view", "Kalvexa", "2.0.0.0", "zentoview"},   {"view", "KalVexa", "", "zentoview"},
        {"view", "kalvexa", "9.9.9.9", "zentoview"},   {"view", "KALVEXA", "1.0.0.0", "view"},
        {"view", "Astrelle", "1.7.9.9", "zentoview"},  {"view", "astrelle", "0.9.0.0", "zentoview"},
        {"view", "Astrelle", "1.8.0.0", "view"},       {"view", "Astrelle", "1.7.0", "view"},
        {"offline", "Astrelle", "1.0.0.0", "offline"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainWidget::autoStartMode(QLatin1String(c.chosen), QLatin1String(c.manufacturer), QLatin1String(c.firmware)),
                  QLatin1String(c.mode))
            << c.chosen << " " << c.manufacturer << " " << c.firmware;
}

// The auto-start file chooser starts in the user's home folder, then where the
// last file went; never at a Windows drive.
TEST_F(FinderLaunch, AutoStartChooserStartsAtHomeThenAtTheLastFolder)
{
    CMainWidget* w = makeWidget();
    // Accepts the auto-start dialog; any other dialog gets 0, which is the value of
    // QDialog::Rejected.
    m_dialogAnswer = [](QDialog* d) { return qobject_cast<CAutoStartFileDialog*>(d) ? int(QDialog::Accepted) : 0; };
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldHome = qgetenv("HOME");
    // Redirects the configuration folder into the test's directory, so that the log-in entry
    // written by a successful run does not land in the real user's autostart folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config"))); // no autostart folder yet
    // On Unix, Qt takes the home folder from HOME, so this decides where the first chooser is
    // expected to start.
    qputenv("HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/home")));
    QDir().mkpath(m_dir.path() + QStringLiteral("/home"));
    // The target folder must exist: the second chooser can start there only if the first file was
    // really written.
    QDir().mkpath(m_dir.path() + QStringLiteral("/place"));
    QStringList starts;
    // Replaces the fixture's file answer by a handler that notes the folder of each proposed start
    // path and then names the same file every time.
    FinderUi::setFileHandler([&](FinderUi::FileKind, const QString&, const QString& start) {
        starts << QFileInfo(start).absolutePath();
        return m_dir.path() + QStringLiteral("/place/start.bat");
    });
    // Two runs in a row: the first starts at home and writes into "place", the second must then
    // propose "place".
    w->generateAutoStartFile();
    w->generateAutoStartFile();
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("HOME", oldHome);
    EXPECT_EQ(starts, (QStringList{m_dir.path() + QStringLiteral("/home"), m_dir.path() + QStringLiteral("/place")}));
    EXPECT_TRUE(QFileInfo::exists(m_dir.path() + QStringLiteral("/place/start.bat")));
}

TEST_F(FinderLaunch, AutoStartFileStartsTheSimulation)
{
    CMainWidget* w = makeWidget();
    m_dialogAnswer = [](QDialog* d) {
        auto* dialog = qobject_cast<CAutoStartFileDialog*>(d);
        // Another dialog would make the cast return null, so it is turned away before the pointer
        // is used.
        if (!dialog)
            return 0;
        // Without an active sensor only the simulation can be chosen.
        EXPECT_FALSE(dialog->modeBox()->isEnabled());
        EXPECT_EQ(dialog->mode(), QStringLiteral("offline"));
        return int(QDialog::Accepted);
    };
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
    // The chosen name is cut at its first dot, not its last: "my.start.cmd" gives my.bat, my.sh
    // and my.desktop.
    m_fileAnswer = m_dir.path() + QStringLiteral("/my.start.cmd");
    w->generateAutoStartFile();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    QFile file(m_dir.path() + QStringLiteral("/my.bat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("REM ----"));
    EXPECT_TRUE(text.contains("REM   1: Standard\r\n"));
    // The batch line passes "admin" as the user, even for the simulation, whereas a launch from
    // the window passes "user". Batch lines end in CR LF; the desktop entry below uses LF alone.
    EXPECT_TRUE(text.contains("Start ZentoConfigApp /capability= 1 /hardware= 1 /type= 1 /mode= offline /user= admin /brand= Zento\r\n"));
    EXPECT_TRUE(text.endsWith("\r\nEnd"));
    // What Linux runs at log-in: the autostart entry starts the script beside the batch file.
    QFile entry(m_dir.path() + QStringLiteral("/config/autostart/my.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray desktop = entry.readAll();
    EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\nType=Application\n"));
    // The path stands in double quotes, which the Exec key needs when a folder name contains
    // spaces.
    EXPECT_TRUE(desktop.contains("Exec=\"" + QFile::encodeName(m_dir.path()) + "/my.sh\"\n")) << desktop.constData();
    const QString script = m_dir.path() + QStringLiteral("/my.sh");
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    // The script, run with a stand-in program, starts it with the batch file's arguments.
    const QString program = versionFolder() + QStringLiteral("/ZentoConfigApp");
    QFile stand(program);
    ASSERT_TRUE(stand.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Overwrites the installed program with a script that prints each argument followed by "|" and
    // then the first PATH entry; "%%:*" cuts PATH at its first colon. The separators show whether
    // a switch and its value arrive as two arguments.
    stand.write("#!/bin/sh\nprintf '%s|' \"$@\"; printf '%s' \"${PATH%%:*}\"\n");
    // Closed before it is run, so that the text is written out; Linux also refuses to execute a
    // file that is still open for writing.
    stand.close();
    stand.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess run;
    run.start(QStringLiteral("/bin/sh"), {script});
    // Waits at most ten seconds, so a script that hangs fails the test instead of blocking it.
    ASSERT_TRUE(run.waitForFinished(10000));
    const QByteArray output = run.readAllStandardOutput();
    EXPECT_TRUE(output.startsWith("/capability=|1|/hardware=|1|/type=|1|/mode=|offline|/user=|admin|/brand=|Zento|"))
        << output.constData();
    EXPECT_TRUE(output.endsWith("/Config/1.0.0.0")) << output.constData(); // the launch folder leads PATH
    // A file that cannot be written is reported, never silent.
    m_fileAnswer = m_dir.path() + QStringLiteral("/missing/folder/x.bat");
    w->generateAutoStartFile();
    // Two files fail, the batch file and the script, but the user gets a single message that names
    // both.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().startsWith(QStringLiteral("m_The auto-start file could not be written: ")))
        << m_messages.first().toStdString();
    EXPECT_TRUE(m_messages.first().contains(QStringLiteral("x.bat")));
    EXPECT_TRUE(m_messages.first().contains(QStringLiteral("x.sh")));
    EXPECT_FALSE(QFile::exists(m_dir.path() + QStringLiteral("/config/autostart/x.desktop"))); // it would start nothing
    // An autostart folder that cannot be made is reported too.
    QFile blocker(m_dir.path() + QStringLiteral("/not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));
    m_messages.clear();
    m_fileAnswer = m_dir.path() + QStringLiteral("/y.bat");
    w->generateAutoStartFile();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().endsWith(QStringLiteral("/not-a-folder/autostart/y.desktop"))) << m_messages.first().toStdString();
    // Only the log-in entry failed; the batch file has been written and is kept.
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/y.bat")));
    // qgetenv returns a null array for an unset variable. Writing that back with qputenv would
    // leave the variable set but empty, so it is removed instead.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(FinderAutoStartDialog, UserGroupOnlyForView)
{
    // This test has no fixture, and Qt widgets need an application object before the first one is
    // created.
    testApp();
    CAutoStartFileDialog dialog(true);
    EXPECT_EQ(dialog.mode(), QStringLiteral("config"));
    EXPECT_FALSE(dialog.userBox()->isEnabled());
    // Clicks the button as a user would, so the signals run that enable the user group. Id 1 in
    // the mode group is view, and id 2 below is the simulation.
    dialog.modeGroup()->button(1)->click();
    EXPECT_TRUE(dialog.userBox()->isEnabled());
    dialog.userGroup()->button(1)->click();
    EXPECT_EQ(dialog.user(), QStringLiteral("worker"));
    dialog.modeGroup()->button(2)->click();
    EXPECT_FALSE(dialog.userBox()->isEnabled());
    // The worker chosen for view does not survive the change of mode: once the user group is
    // disabled, the dialog reports "admin" again.
    EXPECT_EQ(dialog.user(), QStringLiteral("admin"));
}

// The finder's shell: login and passwords, the details and job-set dialogs, the
// status bar, the main window with sensors from the emulator.
#include "FinderFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <CLoginDialog.h>
#include <CSensorInfoDialog.h>
#include <CSingleInstance.h>
#include <CStatusBarZentoFind.h>
#include <CZentoFind.h>

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QTableWidget>

// Adds nothing to FinderFixture; it only gives these tests a suite name of their own.
class FinderShell : public FinderFixture
{
};

TEST_F(FinderShell, LoginVerifiesTheStoredHash)
{
    setPassword("administrator_password", "secret");
    setPassword("worker_password", "w0rk");
    // Type 0 is the administrator and type 1 the worker. The failing cases cover a wrong letter
    // case, the administrator's password typed for the worker, and an empty password.
    const struct
    {
        int type;
        const char* password;
        const char* user;
    } cases[] = {{0, "secret", "admin"}, {1, "w0rk", "worker"}, {0, "Secret", "user"}, {1, "secret", "user"},
                 {0, "", "user"}};
    for (const auto& c : cases) {
        // Back to "user", the logged-out state, before each try. Without it the name left by an
        // earlier success could hide a failure.
        CFinderContext::getInstance()->setCurrentUser(QStringLiteral("user"));
        CLoginDialog dialog(nullptr, false);
        dialog.userType()->setCurrentIndex(c.type);
        dialog.passwordEdit()->setText(QLatin1String(c.password));
        // Cleared so that the comparison below demands exactly one message from this attempt.
        m_messages.clear();
        dialog.onOK();
        EXPECT_EQ(CFinderContext::getInstance()->currentUser(), QLatin1String(c.user)) << c.password;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, QLatin1String(c.user) != QLatin1String("user"));
        if (QLatin1String(c.user) == QLatin1String("user")) {
            EXPECT_EQ(m_messages, QStringList{"m_You have entered a wrong password"});
        }
    }
    // An empty password never logs in, even where an older file holds its hash.
    setPassword("worker_password", "");
    {
        CFinderContext::getInstance()->setCurrentUser(QStringLiteral("user"));
        CLoginDialog dialog(nullptr, false);
        dialog.userType()->setCurrentIndex(1);
        dialog.onOK();
        EXPECT_EQ(CFinderContext::getInstance()->currentUser(), QStringLiteral("user"));
    }
    // A missing or mangled stored text never logs in, not even with an empty password.
    prefs()->setStringValue(QStringLiteral("admin"), QStringLiteral("administrator_password"), QStringLiteral("secret"));
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("user"));
    CLoginDialog dialog(nullptr, true);
    // The stored text is the password itself and the same text is typed. A plain comparison would
    // accept it; a check against a hash must not.
    dialog.passwordEdit()->setText(QStringLiteral("secret"));
    dialog.onOK();
    EXPECT_EQ(CFinderContext::getInstance()->currentUser(), QStringLiteral("user"));
}

TEST_F(FinderShell, RememberedLoginIsStoredOnlyWhenAsked)
{
    setPassword("administrator_password", "secret");
    // With true as the second argument the dialog is fixed to the administrator: the type box is
    // disabled, and the login is stored as "admin".
    CLoginDialog dialog(nullptr, true);
    EXPECT_FALSE(dialog.userType()->isEnabled());
    dialog.passwordEdit()->setText(QStringLiteral("secret"));
    dialog.rememberBox()->setChecked(true);
    dialog.onOK();
    // A separate object reads the file, so the checks see what reached the disk and not what the
    // context holds in memory.
    CPreferences saved;
    ASSERT_TRUE(saved.loadFromXmlFile(m_bin + QStringLiteral("/Data/Preferences_Find.xml")));
    EXPECT_EQ(saved.getStringValue(QStringLiteral("RememberMe"), QStringLiteral("CurrentUser")), QStringLiteral("admin"));
    // The plain password is nowhere in the file.
    QFile file(m_bin + QStringLiteral("/Data/Preferences_Find.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret"));
    // The remembered name grants nothing: a new session starts logged out, even
    // with "admin" (or a login "disable" flag) written into the file by hand.
    CFinderContext* context = CFinderContext::getInstance();
    // The loaded copy already names "admin" as the remembered user. Adding the flag and saving it
    // puts both claims in the file that the next init() reads.
    saved.setBoolValue(QStringLiteral("admin"), QStringLiteral("disable"), true);
    ASSERT_TRUE(saved.saveToXmlFile(m_bin + QStringLiteral("/Data/Preferences_Find.xml")));
    // reset() has to come before init() here, so that the new session takes its state from the
    // edited file.
    context->reset();
    context->init();
    EXPECT_FALSE(context->isLoginDisabled());
    makeWidget();
    EXPECT_EQ(context->currentUser(), QStringLiteral("user"));
    // It only preselects the user type of the login dialog.
    prefs()->setStringValue(QStringLiteral("RememberMe"), QStringLiteral("CurrentUser"), QStringLiteral("worker"));
    CLoginDialog next(nullptr, false);
    EXPECT_EQ(next.userType()->currentIndex(), 1);
}

// Walks through a cancelled first start, one with two refused tries and a success, and a later
// start that must not ask. The handler in m_dialogAnswer plays the user: it gets the dialog,
// presses its buttons and returns the result.
TEST_F(FinderShell, FirstStartSetsBothPasswordsBeforeAnythingElse)
{
    CFinderContext* context = CFinderContext::getInstance();
    // The shipped defaults hold no password: the first start asks for them.
    EXPECT_TRUE(context->needsPasswords());
    m_dialogAnswer = [](QDialog*) { return int(QDialog::Rejected); };
    EXPECT_FALSE(CUserAdministrationDialog::runFirstStart()); // cancelled: the finder ends
    bool firstStartDialog = false;
    m_dialogAnswer = [&](QDialog* d) {
        auto* dialog = qobject_cast<CUserAdministrationDialog*>(d);
        // A dialog of another class is answered with 0, which is QDialog::Rejected.
        if (!dialog)
            return 0;
        firstStartDialog = dialog->findChildren<QLabel*>().size() == 5; // four captions and the explanation
        // This refusal and the one after the administrator pair is filled in are the two counted
        // below.
        dialog->onOK(); // nothing typed
        dialog->adminPassword()->setText(QStringLiteral("adm1n"));
        dialog->adminRetype()->setText(QStringLiteral("adm1n"));
        dialog->onOK(); // worker still empty
        dialog->workerPassword()->setText(QStringLiteral("w0rk"));
        dialog->workerRetype()->setText(QStringLiteral("w0rk"));
        // The administrator pair is not typed again: a refusal for an empty password leaves the
        // fields as they are, unlike a mismatch.
        dialog->onOK();
        return dialog->result();
    };
    ASSERT_TRUE(CUserAdministrationDialog::runFirstStart());
    EXPECT_TRUE(firstStartDialog);
    EXPECT_EQ(m_messages.count(QStringLiteral("m_A password must not be empty")), 2);
    // Choosing the passwords does not log anyone in.
    EXPECT_EQ(context->currentUser(), QStringLiteral("user"));
    // Stored on disk: the next start does not ask again.
    context->reset();
    context->init();
    EXPECT_FALSE(context->needsPasswords());
    EXPECT_TRUE(CTarrow::verifyPassword(QStringLiteral("adm1n"), prefs()->getStringValue(QStringLiteral("admin"),
                                                                                          QStringLiteral("administrator_password"))));
    // Any dialog now fails the test, so runFirstStart() has to return true from the stored hashes
    // alone.
    m_dialogAnswer = [](QDialog*) { ADD_FAILURE() << "asked again"; return 0; };
    EXPECT_TRUE(CUserAdministrationDialog::runFirstStart());
    // A hash the program would not write (ten million rounds) counts as none.
    prefs()->setStringValue(QStringLiteral("admin"), QStringLiteral("administrator_password"),
                            QStringLiteral("pbkdf2-sha256$10000000$c2FsdA==$") + QString(43, QLatin1Char('A'))
                                + QLatin1Char('='));
    // The stored text is not empty and has the right prefix, so needsPasswords() must look at the
    // round count too. The cost of PBKDF2 grows with the rounds, and a count this high would make
    // a login check very slow.
    EXPECT_TRUE(context->needsPasswords());
}

// Each case writes a different kind of broken file and starts the context again. Three things must
// hold afterwards: the old bytes are kept under another name, the user gets one message, and a
// readable file stands at the usual path.
TEST_F(FinderShell, DamagedPreferencesAreKeptAsideNeverOverwritten)
{
    const QString path = m_bin + QStringLiteral("/Data/Preferences_Find.xml");
    QFile defaults(m_bin + QStringLiteral("/Data/Defaults/DefaultPreferences_Find.xml"));
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    const QByteArray good = defaults.readAll();
    QByteArray badUtf8 = good;
    // The byte 0xFF cannot occur in UTF-8, so the markup stays intact and only the encoding is
    // broken.
    badUtf8.replace("<entry key=\"language\">en", "<entry key=\"language\">e\xff");
    QByteArray huge = good;
    // Spaces before the closing tag keep the XML well formed, which leaves the size as the only
    // reason to refuse the file.
    huge.insert(huge.indexOf("</preferences>"), QByteArray(33 * 1024 * 1024, ' '));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()},
                 {"cut in half", good.left(good.size() / 2)},
                 {"unclosed tag", QByteArray("<preferences><section name=\"admin\"><entry key=\"x\">1</entry>")},
                 {"bad UTF-8 byte", badUtf8},
                 {"over 32 MB", huge}};
    CFinderContext* context = CFinderContext::getInstance();
    for (const auto& c : cases) {
        // Removes the copy kept by the previous case; otherwise the count of one below would fail
        // from the second case on.
        for (const QString& old : QDir(m_bin + QStringLiteral("/Data")).entryList({QStringLiteral("*.damaged-*")}))
            QFile::remove(m_bin + QStringLiteral("/Data/") + old);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes out the buffered bytes before init() opens the same path.
        file.close();
        m_messages.clear();
        context->reset();
        context->init();
        // The damaged file is kept, byte for byte, under a time-stamped name.
        const QStringList aside = QDir(m_bin + QStringLiteral("/Data")).entryList({QStringLiteral("Preferences_Find.xml.damaged-*")});
        ASSERT_EQ(aside.size(), 1) << c.name;
        QFile kept(m_bin + QStringLiteral("/Data/") + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both arrays on a failure, and
        // one of them is over 33 MB.
        EXPECT_TRUE(kept.readAll() == c.bytes) << c.name;
        // The user is told where it is; the finder goes on with the defaults.
        ASSERT_EQ(m_messages.size(), 1) << c.name;
        EXPECT_TRUE(m_messages.first().contains(aside.first())) << m_messages.first().toStdString();
        EXPECT_EQ(prefs()->getStringValue(QStringLiteral("general"), QStringLiteral("language")), QStringLiteral("en"));
        CPreferences fresh;
        // The path must load again after init(), so a good file has taken the place of the damaged
        // one.
        EXPECT_TRUE(fresh.loadFromXmlFile(path)) << c.name;
    }
}

// A copy of the preferences (password hashes included) left by a save that was
// killed before its rename is gone after the next start.
TEST_F(FinderShell, StartRemovesCopiesLeftByAnInterruptedSave)
{
    const QString path = m_bin + QStringLiteral("/Data/Preferences_Find.xml");
    // Makes sure the real file exists, so that the last check shows it survived the cleanup.
    CFinderContext::getInstance()->saveFinderPreferences();
    // Both names are a preferences file's name plus a dot and six characters. The second belongs
    // to the global preferences, so the cleanup must cover more than the finder's own file.
    const QStringList copies{path + QStringLiteral(".Xa91bQ"), m_bin + QStringLiteral("/Data/Global_Preferences.xml.k2PzT0")};
    for (const QString& copy : copies) {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<preferences/>");
        f.flush(); // a later flush would set the time again
        // Two minutes in the past makes the copy look like one from an earlier run and not like a
        // save in progress.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }
    CFinderContext::getInstance()->reset();
    CFinderContext::getInstance()->init();
    for (const QString& copy : copies)
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
    // The real name is the beginning of the first copy's name, so a pattern that is too wide would
    // delete the preferences themselves.
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(FinderShell, UserAdministrationStoresHashesAndLogsOut)
{
    // Starts logged in, so that "user" at the end proves the logout.
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    CUserAdministrationDialog dialog;
    dialog.adminPassword()->setText(QStringLiteral("new-admin"));
    dialog.adminRetype()->setText(QStringLiteral("New-admin"));
    dialog.onOK();
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Administrator PassWord Mismatch"));
    // A mismatch empties the fields, which is why the passwords are typed again before the next
    // try.
    EXPECT_TRUE(dialog.adminPassword()->text().isEmpty());
    dialog.adminPassword()->setText(QStringLiteral("new-admin"));
    dialog.adminRetype()->setText(QStringLiteral("new-admin"));
    dialog.workerPassword()->setText(QStringLiteral("a"));
    // The administrator pair matches now, so the check gets as far as the worker, whose second
    // field is empty. That counts as a mismatch and not as an empty password.
    dialog.onOK();
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Worker PassWord Mismatch"));
    dialog.adminPassword()->setText(QStringLiteral("new-admin"));
    dialog.adminRetype()->setText(QStringLiteral("new-admin"));
    dialog.onOK(); // worker pair empty: refused, an empty password would let anyone in
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_A password must not be empty"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.workerPassword()->setText(QStringLiteral("w0rk"));
    dialog.workerRetype()->setText(QStringLiteral("w0rk"));
    dialog.onOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Storing new passwords ends the session and, as the last line checks, also resets the
    // remembered name to "user".
    EXPECT_EQ(CFinderContext::getInstance()->currentUser(), QStringLiteral("user"));
    const QString stored = prefs()->getStringValue(QStringLiteral("admin"), QStringLiteral("administrator_password"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(CTarrow::verifyPassword(QStringLiteral("new-admin"), stored));
    EXPECT_TRUE(CTarrow::verifyPassword(QStringLiteral("w0rk"),
                                        prefs()->getStringValue(QStringLiteral("admin"), QStringLiteral("worker_password"))));
    EXPECT_EQ(prefs()->getStringValue(QStringLiteral("RememberMe"), QStringLiteral("CurrentUser")), QStringLiteral("user"));
}

// Goes through three sensors: the emulator's default, hardware 2 with its extra rows, and hardware
// 0 with protocol 1. Each dialog lives in its own block because it is given a pointer to s, which
// changes between the blocks.
TEST_F(FinderShell, DetailsDialogRowsPerPlatform)
{
    SensorInfo s = emulatedSensor(0x001A2B3C4D5E, "10.0.0.5", "det");
    // One byte for each part of the version: 01, 02, 00 and C8 are shown as 1.2.0.200.
    s.m_firmwareVersion = 0x010200C8;
    s.m_cpuBoardVersion = 200;
    // A gateway equal to the sensor's own address, with the flag at 0, stands for no gateway under
    // protocol 2, so the cell stays empty. Under protocol 1 the last block expects the address
    // itself.
    s.m_gateway = s.m_ipAddress;
    s.m_gatewayFlag = 0;
    {
        CSensorInfoDialog dialog(&s);
        ASSERT_EQ(dialog.table()->rowCount(), 19);
        EXPECT_EQ(dialog.table()->item(4, 1)->text(), QStringLiteral("1.2.0.200"));
        EXPECT_EQ(dialog.table()->item(8, 1)->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        EXPECT_EQ(dialog.table()->item(10, 1)->text(), QString()); // protocol 2, gateway = address, no flag
        EXPECT_EQ(dialog.table()->item(13, 1)->text(), QStringLiteral("200"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("m_Sensor properties"));
        dialog.onCopy();
        const QString copied = QApplication::clipboard()->text();
        // The copied text has one line per row, each ended by a line break, with a tab between
        // caption and value.
        EXPECT_EQ(copied.count(QLatin1Char('\n')), 19);
        EXPECT_TRUE(copied.startsWith(QStringLiteral("m_IP(online)\t10.0.0.5\n")));
    }
    s.m_hardwareNumber = 2;
    s.m_lensId = 7;
    {
        CSensorInfoDialog dialog(&s);
        // Hardware 2 adds two rows to the 19, and the LED type is in the last one, at index 20.
        ASSERT_EQ(dialog.table()->rowCount(), 21);
        EXPECT_EQ(dialog.table()->item(20, 1)->text(), QString::number(s.m_ledType));
    }
    s.m_hardwareNumber = 0;
    s.m_protocolVersion = 1;
    {
        CSensorInfoDialog dialog(&s);
        // For this older sensor rows 12 and 18 say that the value is not available instead of
        // showing a number, and the title takes another form.
        EXPECT_EQ(dialog.table()->item(12, 1)->text(), QStringLiteral("m_N/A"));
        EXPECT_EQ(dialog.table()->item(18, 1)->text(), QStringLiteral("m_N/A"));
        EXPECT_EQ(dialog.table()->item(10, 1)->text(), QStringLiteral("10.0.0.5"));
        EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("m_Sensor Details - ")));
    }
}

TEST_F(FinderShell, JobSetFolderIsStoredOnSet)
{
    CJobSetConfigurationDialog dialog;
    // The answer the file dialog will give, set before onBrowse() asks for it.
    m_fileAnswer = QStringLiteral("/srv/jobs");
    dialog.onBrowse();
    EXPECT_EQ(dialog.pathText(), QStringLiteral("/srv/jobs"));
    dialog.onOK();
    // Read back from disk by a new object: onOK() has to save the file, not only change the
    // preferences in memory.
    CPreferences saved;
    ASSERT_TRUE(saved.loadFromXmlFile(m_bin + QStringLiteral("/Data/Preferences_Find.xml")));
    EXPECT_EQ(saved.getStringValue(QStringLiteral("general"), QStringLiteral("jobset_path")), QStringLiteral("/srv/jobs"));
}

TEST_F(FinderShell, ContextStartsFromTheDefaultPreferences)
{
    CPreferences saved;
    ASSERT_TRUE(saved.loadFromXmlFile(m_bin + QStringLiteral("/Data/Preferences_Find.xml")));
    // The default file cannot know the test's temporary folder, so this path must have been filled
    // in at the start.
    EXPECT_EQ(saved.getStringValue(QStringLiteral("general"), QStringLiteral("install_dir")),
              m_dir.path() + QStringLiteral("/Zento"));
    // No built-in password: the first start asks for them.
    EXPECT_TRUE(saved.getStringValue(QStringLiteral("admin"), QStringLiteral("administrator_password")).isEmpty());
    EXPECT_EQ(CFinderContext::getInstance()->capabilityId(QStringLiteral("Advanced")), 2);
    // An unknown name gives -1 and no error, so callers have to check for it before using the id.
    EXPECT_EQ(CFinderContext::getInstance()->hardwareId(QStringLiteral("HW9")), -1);
    EXPECT_EQ(CFinderContext::getInstance()->hardwareName(2), QStringLiteral("HW2"));
}

TEST_F(FinderShell, StatusBarTakesTheConfiguredPcAddress)
{
    CMainWidget* w = makeWidget();
    EXPECT_EQ(w->statusBar()->addressText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w->pcIpAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w->pcSubnetMask(), QStringLiteral("255.0.0.0"));
}

TEST(FinderInstance, SecondStartFindsTheFirst)
{
    // This test does not use the fixture, so it sets up the application itself; the activation
    // below needs a running event loop.
    testApp();
    // One name per test process: parallel runs on one machine must not find each other.
    qputenv("ZENTO_FINDER_INSTANCE", "FinderTestsInstance-" + QByteArray::number(QCoreApplication::applicationPid()));
    // A lock of this name can only be an ended process's that had this process id.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The name is asked for after the variable is set, so this removes the lock of the test's own
    // name. A leftover lock could make acquire() fail.
    QFile::remove((runtime.isEmpty() ? QDir::tempPath() : runtime) + QLatin1Char('/') + CSingleInstance::name() +
                  QStringLiteral(".lock"));
    int activations = 0;
    QObject owner;
    // The listener is in place before the instance is acquired, so that a notification finds
    // someone to tell.
    CSingleInstance::listen(&owner, [&] { ++activations; });
    ASSERT_TRUE(CSingleInstance::acquire());
    // The same process plays the second start: it notifies the instance that it has just become.
    EXPECT_TRUE(CSingleInstance::notifyRunning());
    // The activation is delivered through the event loop, so the test waits for it instead of
    // checking the counter at once.
    EXPECT_TRUE(waitUntil([&] { return activations == 1; }));
    qunsetenv("ZENTO_FINDER_INSTANCE");
}

// The whole window with sensors found on the emulated network, as a picture.
TEST_F(FinderShell, MainWindowShowsEmulatedSensors)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5", "line-1"), emulatedSensor(0x001A2B000002, "10.0.0.6", "line-2")});
    FinderEndpoints e = endpoints();
    // Port 0 lets the system pick a free one, so the test does not collide with a running finder.
    // The window is given no endpoints directly; the variables carry the emulator's ports to it.
    qputenv("ZENTO_FINDER_PORT", "0");
    qputenv("ZENTO_FINDER_BIND", "127.0.0.1");
    qputenv("ZENTO_FINDER_BROADCAST", "127.0.0.1");
    qputenv("ZENTO_FINDER_SENSOR_PORT", QByteArray::number(e.sensorPort));
    qputenv("ZENTO_FINDER_QUERY_PORT", QByteArray::number(e.queryPort));
    qputenv("ZENTO_FINDER_PC_ADDRESS", "127.0.0.1");
    {
        CZentoFind window;
        window.setup();
        window.show();
        CMainWidget* w = window.mainWidget();
        // The replies arrive one by one after setup(), so the row count is awaited. ASSERT stops
        // here if the sensors are not found, since the picture would be pointless.
        ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 2; }));
        EXPECT_EQ(w->simulationTable()->rowCount(), 4);
        // Nobody is logged in, so the login action is shown and the logout action hidden.
        EXPECT_TRUE(window.loginAction()->isVisible());
        EXPECT_FALSE(window.logoutAction()->isVisible());
        EXPECT_EQ(window.languageMenu()->actions().size(), 2);
        // Gives the window time to lay out and paint before it is grabbed.
        pump(100);
        const QImage shot = window.grab().toImage();
        EXPECT_GT(shot.width(), 600);
        // The picture is written only if the variable names a file; without it the test just
        // checks the width.
        const QString out = QString::fromLocal8Bit(qgetenv("ZENTO_FINDER_SCREENSHOT"));
        if (!out.isEmpty())
            shot.save(out);
        window.close();
    }
    // Cleared once the window is gone, so that later tests in this process start from the
    // defaults.
    for (const char* v : {"ZENTO_FINDER_PORT", "ZENTO_FINDER_BIND", "ZENTO_FINDER_BROADCAST", "ZENTO_FINDER_SENSOR_PORT",
                          "ZENTO_FINDER_QUERY_PORT", "ZENTO_FINDER_PC_ADDRESS"})
        qunsetenv(v);
}

TEST(FinderEndpointsEnv, ValuesFromTheEnvironment)
{
    qputenv("ZENTO_FINDER_PORT", "0");
    qputenv("ZENTO_FINDER_BROADCAST", "127.0.0.5");
    // Above 65535, the highest port number. A 16-bit conversion without a range check would turn
    // it into 70000 - 65536 = 4464.
    qputenv("ZENTO_FINDER_SENSOR_PORT", "70000");
    qputenv("ZENTO_FINDER_QUERY_PORT", "12003");
    const FinderEndpoints e = FinderEndpoints::fromEnvironment();
    // Zero is accepted here, unlike 70000: it is a valid request for any free port.
    EXPECT_EQ(e.port, 0);
    EXPECT_EQ(e.broadcastAddress, QHostAddress(QStringLiteral("127.0.0.5")));
    EXPECT_EQ(e.sensorPort, 2001); // refused, default kept
    EXPECT_EQ(e.queryPort, 12003);
    // No variable was set for this port, so it shows the default.
    EXPECT_EQ(e.consolePort, 23);
    for (const char* v : {"ZENTO_FINDER_PORT", "ZENTO_FINDER_BROADCAST", "ZENTO_FINDER_SENSOR_PORT", "ZENTO_FINDER_QUERY_PORT"})
        qunsetenv(v);
}

TEST_F(FinderShell, MessageBoxesShowNetworkNamesAsPlainText)
{
    // A sensor name may carry markup or links: the box shows it as it is.
    FinderUi::setMessageHandler({});
    // Starts with the wrong value on purpose: if the timer never sees the box, the check for plain
    // text fails.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    QTimer closer;
    // message() does not return while the box is open, so a timer has to read and close it from
    // inside the box's own event loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            // The timer fires every 20 ms and may come before the box is on screen; such a tick
            // does nothing and the next one tries again.
            if (box && box->isVisible()) {
                format = box->textFormat();
                shown = box->text();
                // Ends the box as if OK had been pressed, after its text and format are noted;
                // without this message() would wait forever.
                box->done(QMessageBox::Ok);
            }
        }
    });
    closer.start(20);
    const QString name = QStringLiteral("<a href=\"http://x\">cam</a><b>!</b>");
    FinderUi::message(nullptr, FinderUi::Question, QStringLiteral("t"), QStringLiteral("m_soft reset ") + name);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, QStringLiteral("m_soft reset ") + name);
}

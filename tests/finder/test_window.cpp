// The main window's operations on a discovered sensor: soft reset, the support
// tools, the language switch, and the rights a double click needs.
#include "FinderFixture.h"

#include <QFileInfo>

#include <CProgressDialog.h>
#include <CSetDialog.h>
#include <CZentoFind.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <CHelpWidget.h>
#include <QTextBrowser>

// Opens the complete window against the emulator. A test first calls startEmulator() with the
// sensors it wants, then openWindow(), and then waits until the rows have arrived, because the
// search runs over the network and the table fills later.
class FinderWindow : public FinderFixture
{
protected:
    // The whole window on the emulator's endpoints.
    CZentoFind* openWindow(bool support = false)
    {
        // The ports come from the emulator, so it has to be running before the window is opened.
        const FinderEndpoints e = endpoints();
        qputenv("ZENTO_FINDER_PORT", "0");
        qputenv("ZENTO_FINDER_BIND", "127.0.0.1");
        qputenv("ZENTO_FINDER_BROADCAST", "127.0.0.1");
        qputenv("ZENTO_FINDER_SENSOR_PORT", QByteArray::number(e.sensorPort));
        qputenv("ZENTO_FINDER_QUERY_PORT", QByteArray::number(e.queryPort));
        qputenv("ZENTO_FINDER_PC_ADDRESS", "127.0.0.1");
        // The flag is up only while the window is built and set up. Lowering it afterwards keeps
        // the support menu out of windows opened later.
        supportMode = support;
        m_window = std::make_unique<CZentoFind>();
        m_window->setup();
        supportMode = false;
        // The window has to take its endpoints during construction and setup(), because the
        // variables are gone when this method returns. Left in place, they would reach the next
        // test.
        for (const char* v : {"ZENTO_FINDER_PORT", "ZENTO_FINDER_BIND", "ZENTO_FINDER_BROADCAST",
                              "ZENTO_FINDER_SENSOR_PORT", "ZENTO_FINDER_QUERY_PORT", "ZENTO_FINDER_PC_ADDRESS"})
            qunsetenv(v);
        return m_window.get();
    }

    void TearDown() override
    {
        // The window goes first, while everything the base fixture has set up is still there for
        // it.
        m_window.reset();
        FinderFixture::TearDown();
    }

    std::unique_ptr<CZentoFind> m_window;
};

TEST_F(FinderWindow, SoftResetAsksThenBroadcastsAndSearchesWhenTheDialogCloses)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5", "cam-1")});
    CZentoFind* window = openWindow();
    CMainWidget* w = window->mainWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    m_answer = QMessageBox::No;
    window->softResetAction()->trigger();
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Do you want to perform soft reset on sensor : cam-1 m_with IP Address 10.0.0.5"));
    // With the answer No the question is all that happens. Command 38 is the reset as the emulated
    // sensor receives it, and none may have arrived.
    EXPECT_TRUE(m_discovery->receivedWithCommand(38).isEmpty());
    m_answer = QMessageBox::Yes;
    window->softResetAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return m_discovery->receivedWithCommand(38).size() == 1; }));
    ASSERT_TRUE(window->softResetProgress());
    EXPECT_TRUE(window->softResetProgress()->isSoftResetofSensor());
    // The window has already searched on its own, so the test remembers the number of searches
    // (command 240) so far and later expects one more, not a fixed total.
    const int finds = m_discovery->receivedWithCommand(240).size();
    // Closing the dialog does two things: it clears the soft reset state, and it starts the search
    // that finds the sensor again.
    window->softResetProgress()->reject();
    EXPECT_FALSE(window->softResetProgress()->isSoftResetofSensor());
    EXPECT_TRUE(waitUntil([&] { return m_discovery->receivedWithCommand(240).size() == finds + 1; }));
}

TEST_F(FinderWindow, SoftResetOfASimulationRowIsRefused)
{
    startEmulator({});
    CZentoFind* window = openWindow();
    // Without any sensor there is no active row to reset, so the action has to end with this
    // message.
    window->softResetAction()->trigger();
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_This function is only available for active sensors, not in simulation mode"));
}

TEST_F(FinderWindow, SupportToolsStartWithTheSensorAddress)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5")});
    CZentoFind* window = openWindow(true);
    CMainWidget* w = window->mainWidget();
    ASSERT_TRUE(w->supportMenu());
    EXPECT_EQ(w->supportMenu()->actions().size(), 4);
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // The console opens in a terminal program found on PATH; a system without
    // one, or without the telnet client, is told the command to run.
    QTemporaryDir tools;
    // Replaces the content of the folder with empty executable scripts of the given names. As PATH
    // is about to hold this folder alone, a lookup finds exactly these programs, whatever is
    // installed on the machine.
    const auto provide = [&](const QStringList& names) {
        for (const QString& old : QDir(tools.path()).entryList(QDir::Files))
            QFile::remove(tools.filePath(old));
        for (const QString& name : names) {
            QFile f(tools.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            // Without the execute permission a lookup on PATH would not take the file for a
            // program.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    };
    // Kept so that the real value can be put back once the three lookups are done.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit());
    const QString port = QString::number(w->dataManager()->endpoints().consolePort);
    // First case: the client is there but no terminal, so nothing starts and the message ends with
    // the command to type, made of the address and the console port.
    provide({"telnet"});
    w->onTelnet23();
    EXPECT_TRUE(m_launches.isEmpty());
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_TRUE(m_messages.last().startsWith(QStringLiteral("m_No terminal program was found")));
    EXPECT_TRUE(m_messages.last().endsWith(QStringLiteral("telnet 10.0.0.5 ") + port)) << m_messages.last().toStdString();
    // Second case: provide() has removed telnet again, so there is a terminal but no client, and
    // the message has to name the client instead.
    provide({"xterm"});
    w->onTelnet23();
    EXPECT_TRUE(m_launches.isEmpty());
    EXPECT_TRUE(m_messages.last().contains(QStringLiteral("telnet client"))) << m_messages.last().toStdString();
    // Third case: both are there, with two terminals to choose from, and this call makes the first
    // launch.
    provide({"telnet", "xterm", "konsole"});
    w->onTelnet23();
    qputenv("PATH", path);
    ASSERT_EQ(m_launches.size(), 1);
    // The console port is the configured one (the default endpoints say 23);
    // konsole is preferred to xterm.
    EXPECT_EQ(m_launches.last().program, tools.filePath(QStringLiteral("konsole")));
    // The five arguments are -e, /bin/sh, the script, the address and the port. They stay
    // separate, so no command line is put together from them.
    ASSERT_EQ(m_launches.last().arguments.size(), 5);
    EXPECT_EQ(m_launches.last().arguments.mid(0, 2), (QStringList{"-e", "/bin/sh"}));
    EXPECT_TRUE(m_launches.last().arguments.at(2).endsWith(QStringLiteral("/support/telnet")));
    EXPECT_TRUE(QFileInfo::exists(m_launches.last().arguments.at(2))) << "shipped in the program folder";
    EXPECT_EQ(m_launches.last().arguments.mid(3), (QStringList{"10.0.0.5", port}));
    // All three tools ask before they start, and a No to each leaves the count of launches at 1.
    m_answer = QMessageBox::No;
    w->onDeleteJobsOnSensor();
    w->onBackupLicenses();
    w->onTelnet2002();
    EXPECT_EQ(m_launches.size(), 1);
    m_answer = QMessageBox::Yes;
    w->onBackupLicenses();
    ASSERT_EQ(m_launches.size(), 2);
    // The backup needs no terminal: its arguments are just the script and the address of the
    // sensor.
    ASSERT_EQ(m_launches.last().arguments.size(), 2);
    EXPECT_TRUE(m_launches.last().arguments.first().endsWith(QStringLiteral("/support/ftp_get.sh")));
    EXPECT_TRUE(QFileInfo::exists(m_launches.last().arguments.first()));
    EXPECT_EQ(m_launches.last().arguments.last(), QStringLiteral("10.0.0.5"));
    // Two sensors on one address: nothing starts.
    SensorInfo twin = emulatedSensor(0x001A2B000002, "10.0.0.5");
    // The reply is sent straight to the port the window listens on, without a search. The twin has
    // another identity but the same address, so it gets a row of its own instead of updating the
    // first.
    ASSERT_TRUE(m_discovery->sendTo(FinderProtocol::buildReply(twin, 240, true, ip("127.0.0.1")), w->dataManager()->boundPort()));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 2; }));
    w->onTelnet23();
    // The count stays at 2, because with two sensors on one address the tool could reach the wrong
    // one.
    EXPECT_EQ(m_launches.size(), 2);
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Multiple sensors exist with same IP: 10.0.0.5"));
}

TEST_F(FinderWindow, LanguageSwitchKeepsTheSensorsAndSavesTheChoice)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5"), emulatedSensor(0x001A2B000002, "10.0.0.6")});
    CZentoFind* window = openWindow();
    CMainWidget* w = window->mainWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 2; }));
    // The second row is made current so that a switch that rebuilt the table and fell back to the
    // first row would show.
    w->activeTable()->setCurrentCell(1, 0);
    QAction* german = nullptr;
    // The entry is found by its language code, which does not depend on the text shown in the
    // menu.
    for (QAction* a : window->languageMenu()->actions())
        if (a->data().toString() == QLatin1String("de"))
            german = a;
    ASSERT_TRUE(german);
    german->trigger();
    EXPECT_EQ(w->activeTable()->rowCount(), 2);
    EXPECT_EQ(w->activeTable()->currentRow(), 1);
    EXPECT_EQ(prefs()->getStringValue(QStringLiteral("general"), QStringLiteral("language")), QStringLiteral("de"));
    // The choice is stored in two places. The global file is read into a fresh object, which
    // proves that it was written to disk and not just kept in memory.
    CPreferences global;
    ASSERT_TRUE(global.loadFromXmlFile(m_bin + QStringLiteral("/Data/Global_Preferences.xml")));
    EXPECT_EQ(global.getStringValue(QStringLiteral("language"), QStringLiteral("current_language")), QStringLiteral("de"));
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    // the help page on screen is the German one at once, not after the next Home
    auto* browser = w->helpWidget()->findChild<QTextBrowser*>();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->source().toLocalFile().contains(QStringLiteral("/de/"))) << browser->source().toString().toStdString();
}

// After a switch to the longer German texts every column still fits the sensor
// table at the window's default size on a 1280x800 screen (a table that scrolls
// sideways to the user's cell in the last column cuts the status dots in half),
// and the simulation rows' choices keep filling their cells.
TEST_F(FinderWindow, TablesKeepTheirLayoutThroughLanguageSwitches)
{
    SensorInfo configuring = emulatedSensor(0x001A2B000002, "10.0.0.6", "sensor-2");
    configuring.m_mode = 0;  // the longest mode text
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5", "sensor-1"), configuring});
    // the finder's own texts, not its keys, as an installation shows them
    const QString staged = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
    for (const char* language : {"en", "de"})
        for (const char* catalog : {"Find", "Common"}) {
            // For "de" and "Find" this gives /Language/de/Find_de.qm, as %1 is filled in at both
            // places. The copies have to be in place before the window opens, and QFile::copy
            // fails if the target already exists.
            const QString name = QStringLiteral("/Language/%1/%2_%1.qm").arg(QLatin1String(language), QLatin1String(catalog));
            ASSERT_TRUE(QFile::copy(staged + name, m_bin + name)) << name.toStdString();
        }
    CZentoFind* window = openWindow();
    window->resize(1270, 720);
    window->show();
    CMainWidget* w = window->mainWidget();
    QTableWidget* table = w->activeTable();
    ASSERT_TRUE(waitUntil([&] { return table->rowCount() == 2; }));
    const int last = table->columnCount() - 1;
    // Each language comes up twice, so a layout that is right at first but drifts when the user
    // switches back and forth is caught too.
    for (const char* language : {"en", "de", "en", "de"}) {
        for (QAction* a : window->languageMenu()->actions())
            if (a->data().toString() == QLatin1String(language))
                a->trigger();
        // Making a cell of the last column current makes the table scroll to it if the columns do
        // not fit. The first column would then start left of 0, which is checked below.
        table->setCurrentCell(1, last);
        SCOPED_TRACE(language);
        // The sizes are read only after the layout has come to rest, since values taken in between
        // would belong to neither language.
        ASSERT_TRUE(waitForSteadyLayout(window));
        // A scroll bar with a maximum of 0 has nothing to scroll, so all columns fit. On failure
        // the message shows the total width of the columns and the space they had.
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0)
            << "columns " << table->horizontalHeader()->length() << " in " << table->viewport()->width();
        EXPECT_EQ(table->columnViewportPosition(0), 0);
        // The first column may shrink to make room, but not below the width of its icon, or 16
        // pixels if the table has no icon size set.
        EXPECT_GE(table->columnWidth(0), table->iconSize().isValid() ? table->iconSize().width() : 16);
        EXPECT_LE(table->columnViewportPosition(last) + table->columnWidth(last), table->viewport()->width());
        // beside the help pane, not under it
        EXPECT_LE(table->mapTo(window, QPoint(table->width(), 0)).x(), w->helpWidget()->mapTo(window, QPoint(0, 0)).x());
        QTableWidget* simulation = w->simulationTable();
        for (int r = 0; r < simulation->rowCount(); ++r)
            for (int c = 2; c <= 4; ++c) {
                // The widgets in columns 2 to 4 are placed in the table's viewport, and
                // visualRect() uses the same coordinates, so the two rectangles can be compared
                // directly.
                QWidget* cell = simulation->cellWidget(r, c);
                ASSERT_TRUE(cell);
                const QRect rect = simulation->visualRect(simulation->model()->index(r, c));
                EXPECT_TRUE(cell->geometry() == rect)
                    << r << "," << c << ": " << cell->x() << "," << cell->y() << " " << cell->width() << "x" << cell->height()
                    << " in " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
            }
    }
}

// Columns wider than the window leaves scroll: the table never runs under the help pane.
TEST_F(FinderWindow, AnOverlongRowScrollsBesideTheHelpPane)
{
    // Sixty of the widest letter make the name alone demand more room than the window has left.
    const QByteArray name(60, 'W');
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5", name.constData())});
    CZentoFind* window = openWindow();
    window->resize(1270, 720);
    window->show();
    CMainWidget* w = window->mainWidget();
    QTableWidget* table = w->activeTable();
    ASSERT_TRUE(waitUntil([&] { return table->rowCount() == 1; }));
    ASSERT_TRUE(waitForSteadyLayout(window));
    EXPECT_LE(table->mapTo(window, QPoint(table->width(), 0)).x(), w->helpWidget()->mapTo(window, QPoint(0, 0)).x());
    // The table must have kept its place by scrolling. Without this check the test would also pass
    // if the name were too short to matter.
    EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);
}

TEST_F(FinderWindow, DoubleClickConfiguresOnlyForAnAdministrator)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5")});
    CZentoFind* window = openWindow();
    CMainWidget* w = window->mainWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("worker"));
    // While a user is logged in, the login button is hidden.
    EXPECT_FALSE(window->loginAction()->isVisible());
    // The slot is called directly with an item of the first row. A user without the rights gets a
    // message, and nothing is launched.
    w->onDoubleClickedActive(w->activeTable()->item(0, 1));
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Please log in as Administrator "));
    EXPECT_TRUE(m_launches.isEmpty());
    // Logging out shows the login button again and remembers "user".
    window->onLogoutAct();
    EXPECT_TRUE(window->loginAction()->isVisible());
    EXPECT_EQ(prefs()->getStringValue(QStringLiteral("RememberMe"), QStringLiteral("CurrentUser")), QStringLiteral("user"));
}

// A person clicks into an empty address field, anywhere, and types the address.
TEST_F(FinderWindow, TypingAfterAClickFillsAnEmptyAddressFromItsStart)
{
    startEmulator({});
    CZentoFind* window = openWindow();
    window->show();
    CSetDialog set(QString(), QString(), QString(), QStringLiteral("cam-1"), 24);
    set.show();
    // The same steps run on the address field of the main window and on both fields of the dialog,
    // so the three have to behave alike.
    QLineEdit* const edits[] = {window->mainWidget()->ipAddressCombo()->lineEdit(), set.ipEdit(), set.gatewayEdit()};
    for (QLineEdit* edit : edits) {
        edit->clear();
        // The click lands 4 pixels from the right edge, far from where the first character
        // belongs, so typing must not simply begin at the clicked place.
        const QPoint at(edit->width() - 4, edit->height() / 2);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // A press reports the left button as held, while a release reports none, because Qt
            // gives the state after the event.
            QMouseEvent e(t, at, edit->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &e);
        }
        for (QChar c : QStringLiteral("10.0.0.9")) {
            // Each character, dots included, is sent as its own key press. The key code is 0, so
            // the field has only the text of the event to go by.
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &e);
        }
        // The text must match exactly, so leading blanks or a shifted digit would fail. The object
        // name tells which of the three fields it was.
        EXPECT_EQ(edit->text().toStdString(), "10.0.0.9") << edit->objectName().toStdString();
    }
}

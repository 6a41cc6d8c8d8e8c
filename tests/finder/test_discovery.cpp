// Discovery, the query of one sensor, soft reset and network settings against
// the sensor emulator on loopback.
#include "FinderFixture.h"

#include <CSensorInfoDialog.h>
#include <CSetDialog.h>
#include <CStatusBarZentoFind.h>
#include <CUnansweredPort.h>
#include <CZentoFind.h>

#include <CLogThrottle.h>

#include <QComboBox>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QLineEdit>
#include <QTableWidget>

namespace {
// Reads one table column from top to bottom. A cell without an item becomes an empty string, so
// the list has one entry per row and a missing cell shows up as a failed comparison instead of a
// null pointer access.
QStringList column(QTableWidget* table, int col)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, col) ? table->item(r, col)->text() : QString());
    return out;
}
} // namespace

// Gives these tests their own suite name on top of the shared fixture. Their timing follows one
// pattern: something that should happen is awaited with waitUntil, while something that must not
// happen is checked after a fixed pump, because an absence has no event to wait for.
class FinderDiscovery : public FinderFixture
{
};

TEST_F(FinderDiscovery, SensorsAnswerAndAreListedInAddressOrder)
{
    // The sensors are handed over in the order c, a, b, so a table that merely kept the order of
    // arrival would be unlikely to pass the check for a, b, c.
    startEmulator({emulatedSensor(0x001A2B000003, "192.168.0.2", "c"), emulatedSensor(0x001A2B000001, "10.0.0.5", "a"),
                   emulatedSensor(0x001A2B000002, "172.16.0.1", "b")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 3; }));
    EXPECT_EQ(column(w->activeTable(), 1), (QStringList{"10.0.0.5", "172.16.0.1", "192.168.0.2"}));
    EXPECT_EQ(column(w->activeTable(), 2), (QStringList{"a", "b", "c"}));
    // The 48-bit number 0x001A2B000001 is shown as six two-digit groups. The leading zero byte has
    // to stay, giving 00-1A-2B-00-00-01.
    EXPECT_EQ(w->activeTable()->item(0, 9)->text(), QStringLiteral("00-1A-2B-00-00-01"));
    EXPECT_EQ(w->activeTable()->item(0, 6)->text(), QStringLiteral("1.2.0.0"));
    EXPECT_EQ(w->activeTable()->item(0, 7)->text(), QStringLiteral("m_Run"));
    // The first row that arrived became the selection; later ones did not move it.
    EXPECT_TRUE(w->isActiveSensorSelected());
    EXPECT_EQ(w->dataManager()->sensorList()->size(), 3);
    // Both find requests reached the sensors, carrying this PC's address.
    ASSERT_EQ(m_discovery->receivedWithCommand(240).size(), 1);
    EXPECT_EQ(m_discovery->receivedWithCommand(240).first().toHex(), QByteArray("0000000e01f07f000001ff000000"));
    EXPECT_EQ(m_discovery->receivedWithCommand(1).size(), 1);
}

// Three sensors answer, two of which count as the brand's own. The test waits on the manager's
// list and not on the table, since the table is expected to stay one row short of it.
TEST_F(FinderDiscovery, BrandOnlyListsJustTheBrandsOwnSensors)
{
    SensorInfo own = emulatedSensor(0x001A2B000001, "10.0.0.5", "own");
    SensorInfo shouting = emulatedSensor(0x001A2B000002, "10.0.0.6", "shouting");
    // The same maker in capitals must still be listed, so the comparison behind BrandOnly has to
    // ignore case. The table shows the spelling the sensor sent, not a normalised one.
    shouting.m_manufacturer = QStringLiteral("ZENTO");
    SensorInfo other = emulatedSensor(0x001A2B000003, "10.0.0.7", "other");
    other.m_manufacturer = QStringLiteral("Other");
    // The setting is in place before the widget is created and the first answers arrive, so the
    // filter applies from the first search on.
    prefs()->setBoolValue(QStringLiteral("general"), QStringLiteral("BrandOnly"), true);
    startEmulator({other, own, shouting});
    CMainWidget* w = makeWidget();
    // Every answer is kept; only the table leaves out the other maker's sensor.
    ASSERT_TRUE(waitUntil([&] { return w->dataManager()->sensorList()->size() == 3; }));
    // The list can be complete before the table has dealt with the last answer. The extra time
    // gives a wrongly listed row the chance to appear before the columns are compared.
    pump(100);
    EXPECT_EQ(column(w->activeTable(), 2), (QStringList{"own", "shouting"}));
    EXPECT_EQ(column(w->activeTable(), 8), (QStringList{"Zento", "ZENTO"}));
    EXPECT_TRUE(w->isActiveSensorSelected());
}

// An empty table after a search says why: every sensor that answered is of
// another maker, and the brand setting leaves them out.
TEST_F(FinderDiscovery, BrandOnlyTellsWhenOnlyOtherMakersAnswered)
{
    SensorInfo other = emulatedSensor(0x001A2B000003, "10.0.0.7", "other");
    other.m_manufacturer = QStringLiteral("Other");
    SensorInfo third = emulatedSensor(0x001A2B000004, "10.0.0.8", "third");
    third.m_manufacturer = QStringLiteral("Third");
    prefs()->setBoolValue(QStringLiteral("general"), QStringLiteral("BrandOnly"), true);
    startEmulator({other, third});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->dataManager()->sensorList()->size() == 2; }));
    // Both answers are already in, yet no hint may appear: while the search runs, a sensor of the
    // brand could still answer and make the message wrong.
    EXPECT_TRUE(w->statusBar()->searchHint().isEmpty()); // still searching
    const QString othersOnly =
        QStringLiteral("m_2 sensor(s) of other makers answered the search; only Zento sensors are listed.");
    // The hint comes when the search time is over. Its number 2 counts the two answers that were
    // left out, although the table itself has no rows.
    ASSERT_TRUE(waitUntil([&] { return !w->statusBar()->searchHint().isEmpty(); }));
    EXPECT_EQ(w->statusBar()->searchHint(), othersOnly);
    EXPECT_EQ(w->activeTable()->rowCount(), 0);
    // A late answer of the brand's own sensor is listed and takes the message away.
    const quint16 port = w->dataManager()->boundPort();
    ASSERT_TRUE(m_discovery->sendTo(
        FinderProtocol::buildReply(emulatedSensor(0x001A2B000001, "10.0.0.5", "own"), 240, true, ip("127.0.0.1")),
        port));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    EXPECT_TRUE(w->statusBar()->searchHint().isEmpty());
}

// The second answer has the same MAC but a new address and name. One row and one record must
// remain, which shows that a sensor is recognised by its MAC and not by its address.
TEST_F(FinderDiscovery, ASecondAnswerReplacesTheRecordAndRow)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5", "a")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    SensorInfo moved = emulatedSensor(0x001A2B000001, "10.0.0.9", "a2");
    ASSERT_TRUE(m_discovery->sendTo(FinderProtocol::buildReply(moved, 240, true, ip("127.0.0.1")), w->dataManager()->boundPort()));
    // The row count is 1 before and after the update, so it cannot tell when the second answer has
    // been handled. The name can, and the item is checked for null first because the row is being
    // replaced.
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->item(0, 2) && w->activeTable()->item(0, 2)->text() == "a2"; }));
    EXPECT_EQ(w->activeTable()->rowCount(), 1);
    ASSERT_EQ(w->dataManager()->sensorList()->size(), 1);
    EXPECT_EQ(w->dataManager()->sensorList()->first()->m_ipAddress, ip("10.0.0.9"));
}

TEST_F(FinderDiscovery, RepliesForAnotherPcAndMalformedDatagramsAddNothing)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5")});
    m_discovery->setReplyPcAddress(ip("127.0.0.99"));
    CMainWidget* w = makeWidget();
    const quint16 port = w->dataManager()->boundPort();
    const QByteArray good = FinderProtocol::buildReply(emulatedSensor(0x001A2B000002, "10.0.0.6"), 240, true, ip("127.0.0.1"));
    QByteArray lying = good;
    // The length field is raised by 50 over the real size while the content stays valid, so the
    // length check alone can refuse this datagram. The truncated copies below have the opposite
    // cause but the same effect: their untouched length field claims more than is left.
    CTarrow::intTo4Byte(good.size() + 50, lying, 0); // claims more than it holds
    for (const QByteArray& d : {QByteArray("\x00\x00", 2), good.left(11), good.left(40), lying})
        ASSERT_TRUE(m_discovery->sendTo(d, port));
    // Nothing is expected to arrive, so the loop has to run for a while before an empty table
    // means anything.
    pump(300);
    EXPECT_EQ(w->activeTable()->rowCount(), 0);
    // A well-formed reply for this PC still gets in afterwards.
    ASSERT_TRUE(m_discovery->sendTo(good, port));
    EXPECT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // Without a PC address every datagram is ignored.
    w->setPcIpAddress(QString());
    // The new search empties the table of the row accepted above. The datagram sent next is the
    // same one that was accepted before, so the missing PC address is the only thing that can keep
    // it out.
    w->onFind();
    ASSERT_TRUE(m_discovery->sendTo(good, port));
    pump(300);
    EXPECT_EQ(w->activeTable()->rowCount(), 0);
}

TEST_F(FinderDiscovery, SearchWithoutAnswerIsToldUntilASensorAnswers)
{
    const QString none = QStringLiteral("m_No sensor answered the search.");
    startEmulator({});
    CMainWidget* w = makeWidget();
    // Nothing is told while the search may still get answers.
    pump(300);
    EXPECT_TRUE(w->statusBar()->searchHint().isEmpty());
    // This wait lasts until the search time has run out, which is longer than the 300 ms after
    // which the hint still had to be empty.
    ASSERT_TRUE(waitUntil([&] { return w->statusBar()->searchHint() == none; }));
    EXPECT_EQ(w->activeTable()->rowCount(), 0);
    // A late answer takes the message away.
    const quint16 port = w->dataManager()->boundPort();
    ASSERT_TRUE(m_discovery->sendTo(FinderProtocol::buildReply(emulatedSensor(0x001A2B000001, "10.0.0.5"), 240, true, ip("127.0.0.1")), port));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    EXPECT_TRUE(w->statusBar()->searchHint().isEmpty());
    // A new search that finds the sensor leaves it away once its time is over.
    m_discovery->setSensors({emulatedSensor(0x001A2B000002, "10.0.0.6")});
    w->onFind();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // The wait has to outlast the search, because the hint is empty during a search anyway. Only
    // after its end does an empty hint show that the sensor found was taken into account.
    pump(3300);
    EXPECT_TRUE(w->statusBar()->searchHint().isEmpty());
    EXPECT_EQ(w->activeTable()->rowCount(), 1);
}

// A record with hardware number 0 and protocol version 0 must be found as well and keep both
// zeros. The field that such a reply does not fill reads m_N/A instead of staying blank.
TEST_F(FinderDiscovery, OtherProductLineSensorAnswersTheOtherFind)
{
    SensorInfo other = emulatedSensor(0x0A0B0C0D0E0F, "10.0.0.7", "qm");
    other.m_hardwareNumber = 0;
    other.m_protocolVersion = 0;
    startEmulator({other});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    const SensorInfo* s = w->dataManager()->sensorList()->first();
    EXPECT_EQ(s->m_hardwareNumber, 0);
    EXPECT_EQ(s->m_protocolVersion, 0);
    EXPECT_EQ(s->m_extraText, QStringLiteral("m_N/A"));
    EXPECT_EQ(s->m_sensorName, QStringLiteral("qm"));
}

// The same sensor gives the same error on two searches, but the message box may appear once. The
// row is listed regardless, so the error does not cost the user the sensor.
TEST_F(FinderDiscovery, IdentityErrorIsAnnouncedOncePerSensor)
{
    startEmulator({emulatedSensor(0x001A2B0000AA, "10.0.0.5")});
    m_discovery->setSensors(m_discovery->sensors(), 7);
    // The counter is read through the class and not through a manager, so earlier tests in the
    // same process may have moved it. The test therefore compares with the value at the start and
    // not with a fixed number.
    const int before = CDataManager::nextIdentityError();
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return m_messages.size() == 1; }));
    EXPECT_EQ(m_messages.first(), QStringLiteral("m_Could not retrieve Sensor details for sensor with MAC: 00-1A-2B-00-00-AA"));
    EXPECT_EQ(w->activeTable()->rowCount(), 1); // parsed all the same
    w->onFind();
    // A second message box would have to show up in this time. The counter check afterwards
    // confirms that the repeated error was not counted either.
    pump(800);
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(CDataManager::nextIdentityError(), before + 1);
}

TEST_F(FinderDiscovery, SensorAddedByAddressIsQueriedOverTcp)
{
    // Discovery has no sensors here, so a row can only come from the query connection to
    // 127.0.0.2.
    startEmulator({}, "127.0.0.2");
    m_query->setSensor(emulatedSensor(0x001A2B000010, "192.168.1.50", "far"));
    CMainWidget* w = makeWidget();
    w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.2"));
    w->onAddIp();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    const SensorInfo* s = w->dataManager()->sensorList()->first();
    EXPECT_TRUE(s->m_queriedOverTcp);
    EXPECT_EQ(s->m_ipAddress, ip("127.0.0.2"));
    EXPECT_EQ(s->m_reportedIpAddress, ip("192.168.1.50"));
    EXPECT_EQ(s->m_hardwareNumber, 1); // the identify reply came first
    // Two requests go out in a fixed order, each 6 bytes long: length 4 + 01 + command. The first
    // has command f1 (241) and the second 03. The order matters because the hardware number is
    // taken from the answer to the first.
    ASSERT_GE(m_query->received().size(), 2);
    EXPECT_EQ(m_query->received().at(0).toHex(), QByteArray("0000000601f1"));
    EXPECT_EQ(m_query->received().at(1).toHex(), QByteArray("000000060103"));
    // An address that was reached goes to the top of the combo box. One that failed is not added,
    // as the test of addresses that cannot be queried shows.
    EXPECT_EQ(w->ipAddressCombo()->itemText(0), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(FinderDiscovery, SensorAnsweringOnlyDetailsIsOfTheOtherLine)
{
    startEmulator({}, "127.0.0.2");
    m_query->setSensor(emulatedSensor(0x001A2B000011, "127.0.0.2", "plain"));
    // The first request stays unanswered and the second gets its reply. The sensor still has to be
    // listed, but with hardware number and protocol version 0, since the reply that would have set
    // them never came.
    m_query->setAnswers(false, true);
    CMainWidget* w = makeWidget();
    w->dataManager()->connectTo2003(QStringLiteral("127.0.0.2"));
    w->dataManager()->requestSensorDetails(); // sent once the connection stands
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    EXPECT_EQ(w->dataManager()->sensorList()->first()->m_hardwareNumber, 0);
    EXPECT_EQ(w->dataManager()->sensorList()->first()->m_protocolVersion, 0);
}

// Two kinds of failure with different timing. An address starting with 0 is refused inside
// onAddIp, so the message is there at once; a refused connection is reported later from the event
// loop and has to be awaited.
TEST_F(FinderDiscovery, AddressesThatCannotBeQueriedAreReported)
{
    startEmulator({});
    CMainWidget* w = makeWidget();
    w->ipAddressCombo()->setEditText(QStringLiteral("0.1.2.3"));
    w->onAddIp();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Invalid IP address at IP address"));
    // Nothing listens on this loopback address: refused, the list unchanged.
    w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.3"));
    w->onAddIp();
    ASSERT_TRUE(waitUntil([&] { return m_messages.size() == 2; }));
    // Only the start of the text is compared, because the reason after it comes from the socket
    // and can differ between systems.
    EXPECT_TRUE(m_messages.last().startsWith(QStringLiteral("m_Unable to connect to the Ip address: 127.0.0.3\r\nm_Error: ")));
    EXPECT_EQ(w->ipAddressCombo()->findText(QStringLiteral("127.0.0.3")), -1);
    EXPECT_TRUE(w->dataManager()->sensorList()->isEmpty());
}

TEST_F(FinderDiscovery, ImplausibleQueryMessageClosesTheConnection)
{
    startEmulator({}, "127.0.0.2");
    // The emulator accepts the connection but stays silent, so the pushed bytes are the only thing
    // the reader sees.
    m_query->setAnswers(false, false);
    CMainWidget* w = makeWidget();
    w->dataManager()->connectTo2003(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(waitUntil([&] { return m_query->connections() == 1; }));
    QByteArray huge;
    // The length field claims 2147483647 bytes while 4 more follow. A reader that believed it
    // would go on collecting for a message that never completes.
    CTarrow::intTo4Byte(0x7FFFFFFF, huge, 0);
    huge.append("\x01\x03\x00\x00", 4);
    m_query->push(huge);
    pump(300);
    EXPECT_TRUE(w->dataManager()->sensorList()->isEmpty());
    // A status-only message of command 4 changes nothing either.
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(FinderDiscovery, NetworkSettingsAreSentAndConfirmed)
{
    // The sensor sits at the emulator's address, so its answer comes from the
    // address the request was meant for.
    startEmulator({emulatedSensor(0x001A2B000001, "127.0.0.1", "old")});
    CMainWidget* w = makeWidget();
    CZentoFind window;
    CFinderContext::getInstance()->setMainWindow(&window);
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    int prefix = 0;
    // Stands in for the user: it receives the dialog about to be shown, fills it in and returns
    // its result code. For any other dialog it returns 0, the value of QDialog::Rejected, so an
    // unexpected dialog counts as cancelled.
    m_dialogAnswer = [&](QDialog* d) {
        auto* dialog = qobject_cast<CSetDialog*>(d);
        if (!dialog)
            return 0;
        prefix = dialog->prefixLength();
        dialog->ipEdit()->setText(QStringLiteral("10.0.0.8"));
        dialog->gatewayEdit()->setText(QString());
        dialog->nameEdit()->setText(QStringLiteral("new-name"));
        dialog->onSet();
        return dialog->result();
    };
    // While the confirmation is on screen (a modal box runs the event loop),
    // the search after the change fills the list behind it.
    bool listedBehindMessage = false;
    // This replaces the message handler used so far, so it has to record the texts in m_messages
    // itself for the checks below to see them. The nested waitUntil runs the event loop inside the
    // handler, as a real modal box would, and its own limit of 2000 ms keeps the test from
    // hanging.
    FinderUi::setMessageHandler([&](const FinderUi::Shown& shown) {
        m_messages << shown.text;
        if (shown.text == QLatin1String("m_Changed Successfully"))
            listedBehindMessage = waitUntil([&] { return w->activeTable()->rowCount() == 1; }, 2000);
        return m_answer;
    });
    w->onSet();
    EXPECT_EQ(prefix, 8);
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Changed Successfully")); })) << m_messages.join(QLatin1Char(124)).toStdString();
    EXPECT_TRUE(listedBehindMessage);
    ASSERT_EQ(m_discovery->receivedWithCommand(2).size(), 1);
    FinderProtocol::NetworkSettings sent;
    // The captured request is read back with the protocol's own parser, so the checks compare what
    // was really sent and not what the dialog held.
    ASSERT_TRUE(FinderProtocol::parseNetworkSettingsRequest(m_discovery->receivedWithCommand(2).first(), sent));
    EXPECT_EQ(sent.ip, ip("10.0.0.8"));
    EXPECT_EQ(sent.gateway, ip("10.0.0.8")); // an empty gateway became the address
    EXPECT_EQ(sent.name, QStringLiteral("new-name"));
    EXPECT_EQ(sent.mac, 0x001A2B000001ULL);
    EXPECT_EQ(sent.pcIp, ip("127.0.0.1"));
    EXPECT_TRUE(sent.hasGatewayFlag);
    // The search after the change lists the sensor at its new address.
    ASSERT_TRUE(waitUntil([&] {
        return w->activeTable()->rowCount() == 1 && w->activeTable()->item(0, 1)->text() == QLatin1String("10.0.0.8");
    }));
    // The context is a shared object that outlives this test, while the window is a local
    // variable. The pointer has to be cleared before the window is destroyed, or later code would
    // reach a dead object.
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

// A sensor that is not at the emulator's own address confirms a change by
// broadcast from its own address, which is the one the finder waits for.
TEST_F(FinderDiscovery, SettingsOfASensorBesideTheEmulatorAreConfirmed)
{
    startEmulator({emulatedSensor(0x001A2B000002, "127.0.1.2", "beside")});
    CMainWidget* w = makeWidget();
    CZentoFind window;
    CFinderContext::getInstance()->setMainWindow(&window);
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // The time-out is set to a known 1500 ms so that the 1700 ms pump below surely outlasts it. If
    // the confirmation had not ended the wait for an answer, a time-out message would follow as a
    // second entry.
    w->dataManager()->setReplyTimeout(1500);
    m_dialogAnswer = [&](QDialog* d) {
        auto* dialog = qobject_cast<CSetDialog*>(d);
        if (!dialog)
            return 0;
        dialog->nameEdit()->setText(QStringLiteral("renamed"));
        dialog->onSet();
        return dialog->result();
    };
    w->onSet();
    ASSERT_TRUE(waitUntil([&] { return !m_messages.isEmpty(); }));
    pump(1700);
    EXPECT_EQ(m_messages, QStringList{"m_Changed Successfully"}) << m_messages.join(QLatin1Char('|')).toStdString();
    // The emulator's own record has changed too, so the success message rests on a change that was
    // carried out.
    EXPECT_EQ(m_discovery->sensors().first().m_sensorName, QStringLiteral("renamed"));
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

// The selection is a sensor, not a row: a repeated answer of the selected
// sensor, and the search after renaming it, leave it selected.
TEST_F(FinderDiscovery, SelectionStaysOnTheSameSensorThroughRefreshes)
{
    // The renamed sensor answers last: the first answer after the change is another one's.
    const SensorInfo a = emulatedSensor(0x001A2B000001, "127.0.0.1", "a");
    startEmulator({emulatedSensor(0x001A2B000002, "127.0.1.2", "b"), emulatedSensor(0x001A2B000003, "127.0.1.3", "c"), a});
    CMainWidget* w = makeWidget();
    CZentoFind window;
    CFinderContext::getInstance()->setMainWindow(&window);
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 3; }));
    QTableWidget* table = w->activeTable();
    const QString mac = QStringLiteral("00-1A-2B-00-00-01");
    // Reads the selection from the table's current row, independently of selectedMacAddress. Both
    // have to agree: the widget could remember the right sensor while the table highlights another
    // row.
    const auto selectedRowMac = [&] {
        const int row = table->currentRow();
        return row >= 0 && table->item(row, 9) ? table->item(row, 9)->text() : QString();
    };
    table->setCurrentCell(0, 2);
    ASSERT_EQ(w->selectedMacAddress(), mac);

    // the selected sensor answers again: its row is replaced
    ASSERT_TRUE(m_discovery->sendTo(FinderProtocol::buildReply(a, 240, true, ip("127.0.0.1")), w->dataManager()->boundPort()));
    pump(300);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(w->selectedMacAddress(), mac);
    EXPECT_EQ(selectedRowMac(), mac);

    // renamed with Set: the search afterwards lists all three again
    m_dialogAnswer = [&](QDialog* d) {
        auto* dialog = qobject_cast<CSetDialog*>(d);
        if (!dialog)
            return 0;
        dialog->nameEdit()->setText(QStringLiteral("renamed"));
        dialog->onSet();
        return dialog->result();
    };
    w->onSet();
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Changed Successfully")); }))
        << m_messages.join(QLatin1Char(124)).toStdString();
    // The search after the change empties and refills the table, so three rows alone could still
    // be the old list. The new name shows that the refill has happened, and since this sensor
    // answers last, the rest is normally there by then.
    ASSERT_TRUE(waitUntil([&] { return table->rowCount() == 3 && column(table, 2).contains(QStringLiteral("renamed")); }));
    pump(300);
    EXPECT_EQ(w->selectedMacAddress(), mac);
    EXPECT_EQ(selectedRowMac(), mac);
    EXPECT_EQ(table->item(table->currentRow(), 2)->text(), QStringLiteral("renamed"));
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

// One rule for the gateway in the table, the details and the Set dialog.
TEST_F(FinderDiscovery, GatewayReadsTheSameInTableDetailsAndSet)
{
    struct Case
    {
        quint8 protocol, flag;
        const char* gateway;
        const char* shown;
    };
    for (const Case& c : {Case{2, 1, "127.0.0.1", "127.0.0.1"}, Case{2, 0, "127.0.0.1", ""}, Case{1, 0, "127.0.0.1", "127.0.0.1"},
                          Case{2, 0, "127.0.0.254", "127.0.0.254"}}) {
        SensorInfo s = emulatedSensor(0x001A2B000001, "127.0.0.1", "g");
        s.m_protocolVersion = c.protocol;
        s.m_gatewayFlag = c.flag;
        s.m_gateway = ip(c.gateway);
        EXPECT_EQ(CDataManager::gatewayText(s), QString::fromLatin1(c.shown)) << c.protocol << c.flag << c.gateway;
    }

    startEmulator({emulatedSensor(0x001A2B000001, "127.0.0.1", "g")});
    CMainWidget* w = makeWidget();
    CZentoFind window;
    CFinderContext::getInstance()->setMainWindow(&window);
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    EXPECT_EQ(w->activeTable()->item(0, 11)->text(), QStringLiteral("127.0.0.1"));
    CSensorInfoDialog details(w->dataManager()->sensorList()->first());
    EXPECT_EQ(details.table()->item(10, 1)->text(), QStringLiteral("127.0.0.1"));
    // Starts with a text no gateway can have, so a Set dialog that never opened is not mistaken
    // for one with an empty field.
    QString inSet = QStringLiteral("-");
    m_dialogAnswer = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<CSetDialog*>(d))
            inSet = dialog->gatewayEdit()->text();
        // The dialog is only looked at. Rejecting it leaves the settings alone, so no request goes
        // out.
        return int(QDialog::Rejected);
    };
    w->onSet();
    EXPECT_EQ(inSet, QStringLiteral("127.0.0.1"));
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

TEST_F(FinderDiscovery, NetworkSettingsRefusals)
{
    SensorInfo other = emulatedSensor(0x0A0B0C0D0E0F, "10.0.0.7", "qm");
    other.m_hardwareNumber = 0;
    startEmulator({other});
    m_discovery->setSettingsStatus(5);
    CMainWidget* w = makeWidget();
    // The event loop has not yet delivered an answer, so there is no selection at this point.
    // Moving this call after a wait would test a different refusal.
    w->onSet(); // nothing selected yet
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_This function is only available for active sensors, not in simulation mode."));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // The row that has arrived became the selection by itself, as the first row does. The same
    // call now gets past the first check and is refused for hardware number 0.
    w->onSet();
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_This function is only available for KORVEX KV1 and KV2, not for QM 7."));
    // A failed change is reported as failed.
    w->dataManager()->onChangeIpResult(false);
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Change IP failed"));
}

TEST_F(FinderDiscovery, SettingsOfASensorBehindARouterAreRefused)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // It answered from another address than the one it reports.
    w->dataManager()->sensorList()->first()->m_reportedIpAddress = ip("192.168.7.5");
    // Counts the dialogs that are opened. The refusal has to come before the Set dialog, so that
    // the user does not fill in settings which cannot be delivered.
    int dialogs = 0;
    m_dialogAnswer = [&](QDialog*) { return ++dialogs, 0; };
    w->onSet();
    EXPECT_EQ(m_messages, QStringList{"m_Function not available because sensor is located behind router"});
    EXPECT_EQ(dialogs, 0);
}

TEST_F(FinderDiscovery, SoftResetReachesTheSensor)
{
    startEmulator({emulatedSensor(0x001A2B000001, "10.0.0.5", "r")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    w->dataManager()->softReset(w->dataManager()->sensorList()->first());
    ASSERT_TRUE(waitUntil([&] { return m_discovery->receivedWithCommand(38).size() == 1; }));
    // 12 bytes in total: the length 0000000c, then 01, the command 26 (38 in decimal) and the six
    // bytes of the MAC. The MAC tells which sensor is meant.
    EXPECT_EQ(m_discovery->receivedWithCommand(38).first().toHex(), QByteArray("0000000c0126001a2b000001"));
}

TEST_F(FinderDiscovery, QueryReaderKeepsPiecesAndTellsWhenNoAnswerComes)
{
    startEmulator({}, "127.0.0.2");
    m_query->setAnswers(false, false); // the test writes the sensor's side
    const SensorInfo sensor = emulatedSensor(0x001A2B000010, "127.0.0.2", "slow");
    // The reply is built for the stream and not for a datagram, hence false and no PC address. The
    // test keeps the bytes so that it can send them whole or in pieces.
    const QByteArray reply = FinderProtocol::buildReply(sensor, FinderProtocol::CmdIdentify, false, 0);
    CMainWidget* w = makeWidget();
    CDataManager* dm = w->dataManager();
    dm->setReplyTimeout(20000); // the slow reply below stays within it
    // Starts a query by address and waits until both of its requests have reached the emulator.
    // The received list is then cleared, otherwise the next call would find the two old requests
    // and return before the new ones were sent.
    const auto ask = [&] {
        w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.2"));
        w->onAddIp();
        ASSERT_TRUE(waitUntil([&] { return m_query->received().size() >= 2; }));
        m_query->clearReceived();
    };
    // Two messages in one write: a status-only message and then the reply; both are read.
    ask();
    m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdNothing, 0, false, 0) + reply);
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    dm->findSensors();
    // The waits in this test look for a row count of 1. Without emptying the table here, the next
    // one would be satisfied by the row from the first reply.
    w->activeTable()->setRowCount(0);
    // A reply that arrives byte by byte, stalling longer than 2 s after its
    // length: kept in the buffer, in step, while the window goes on.
    ask();
    for (int i = 0; i < reply.size(); ++i) {
        m_query->push(reply.mid(i, 1));
        // Index 4 is the fifth byte: the four length bytes and one more have arrived when the
        // pause of 2200 ms begins. The reader then knows how much is to come and must neither
        // block nor drop what it has.
        pump(i == 4 ? 2200 : 5);
    }
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    EXPECT_EQ(dm->sensorList()->first()->m_sensorName, QStringLiteral("slow"));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    // No reply at all: the user is told, once.
    dm->setReplyTimeout(200);
    ask();
    ASSERT_TRUE(waitUntil([&] { return !m_messages.isEmpty(); }));
    // This is longer than the 200 ms time-out, so a report that repeated itself would be seen as a
    // second message.
    pump(300);
    EXPECT_EQ(m_messages, QStringList{"m_The sensor did not answer in time."});
}

TEST_F(FinderDiscovery, SettingsResultsCountOnlyForOurOwnRequest)
{
    startEmulator({emulatedSensor(0x001A2B000001, "127.0.0.1", "s")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    CDataManager* dm = w->dataManager();
    dm->setReplyTimeout(400);
    // Remembers how many searches have gone out so far. A settings result that is accepted starts
    // a new search, so an unchanged number later shows that none was accepted.
    const int finds = m_discovery->receivedWithCommand(FinderProtocol::CmdFind).size();
    QUdpSocket stranger;
    // The separate source address makes this socket another host in the manager's eyes, even
    // though everything runs on loopback. Port 0 lets the system choose a free one.
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.5")), 0));
    const auto result = [&](quint16 status) {
        return FinderProtocol::buildStatusReply(FinderProtocol::CmdNetworkSettings, status, true, ip("127.0.0.1"));
    };
    // Nobody asked: neither the sensor's address nor random datagrams count.
    m_discovery->sendTo(result(0), dm->boundPort());
    // The fixed seed produces the same 300 datagrams in each run, so a failure can be repeated.
    QRandomGenerator random(17);
    for (int i = 0; i < 300; ++i) {
        QByteArray junk = result(quint16(random.bounded(3)));
        // Each other byte is replaced with a chance of one in two. Byte 5, the command, and bytes
        // 8 to 11, the PC address, stay intact so that the junk still looks like a settings result
        // for this PC and gets as far as possible into the reader.
        for (int j = 0; j < junk.size(); ++j)
            if (j != 5 && (j < 8 || j > 11) && random.bounded(2))
                junk[j] = char(random.bounded(256));
        stranger.writeDatagram(junk, QHostAddress(QHostAddress::LocalHost), dm->boundPort());
    }
    pump(300);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    // Asked of the sensor at 127.0.0.1 (which does not answer): another host's
    // result does not count; the time-out is reported, and a late result is ignored.
    m_discovery->setSensors({});
    SensorInfo settings = emulatedSensor(0x001A2B000001, "127.0.0.9", "s");
    dm->setNetworkSettings(&settings, true, ip("127.0.0.1"));
    stranger.writeDatagram(result(0), QHostAddress(QHostAddress::LocalHost), dm->boundPort());
    ASSERT_TRUE(waitUntil([&] { return !m_messages.isEmpty(); }));
    EXPECT_EQ(m_messages, QStringList{"m_The sensor did not answer in time."});
    m_discovery->sendTo(result(0), dm->boundPort());
    pump(300);
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_discovery->receivedWithCommand(FinderProtocol::CmdFind).size(), finds); // no search was started
    // The sensor's own answer in time counts, once.
    dm->setNetworkSettings(&settings, true, ip("127.0.0.1"));
    // The failure is sent first and a success right after it. The first answer finishes the
    // request, so the success must have no effect: the one new message is the failed change.
    m_discovery->sendTo(result(1), dm->boundPort());
    m_discovery->sendTo(result(0), dm->boundPort());
    ASSERT_TRUE(waitUntil([&] { return m_messages.size() == 2; }));
    pump(500);
    EXPECT_EQ(m_messages.mid(1), QStringList{"m_Change IP failed"});
}

// Unwanted settings results from a host cost one line and then one count per
// interval, not one line each.
TEST_F(FinderDiscovery, FloodOfUnwantedDatagramsIsCountedNotLoggedLineByLine)
{
    startEmulator({emulatedSensor(0x001A2B000001, "127.0.0.1", "s")});
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    CDataManager* dm = w->dataManager();
    // The count is written when an interval ends. If one ended during the flood, a sender would
    // get more than its two lines and the exact checks below would fail.
    dm->logThrottle()->setInterval(2500); // longer than the flood, even on a loaded machine
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath(QStringLiteral("finder.log"));
    ASSERT_TRUE(CLogger::setLogFile(logPath));
    const QByteArray result = FinderProtocol::buildStatusReply(FinderProtocol::CmdNetworkSettings, 0, true, ip("127.0.0.1"));
    // QUdpSocket cannot be copied, and QList needs elements that can be, so the list holds shared
    // pointers. They also keep the sockets open until the end of the test.
    QList<std::shared_ptr<QUdpSocket>> senders;
    for (const char* address : {"127.0.0.5", "127.0.0.6"}) {
        auto socket = std::make_shared<QUdpSocket>();
        ASSERT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(address)), 0));
        senders << socket;
    }
    // 20 batches of 50 rounds with two senders make 2000 datagrams. The short pump after each
    // batch lets the manager read them before more arrive.
    for (int batch = 0; batch < 20; ++batch) {
        for (int i = 0; i < 50; ++i)
            for (const auto& socket : senders)
                socket->writeDatagram(result, QHostAddress(QHostAddress::LocalHost), dm->boundPort());
        pump(10);
    }
    // Reads the whole file again at each call, because the logger is still writing to it while the
    // test waits. Other log lines are filtered out so they do not upset the counts.
    const auto logged = [&] {
        QFile file(logPath);
        QStringList lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.contains("Network settings result from"))
                    lines << QString::fromUtf8(line);
        return lines;
    };
    // the interval ends: the counts are written
    EXPECT_TRUE(waitUntil([&] { return logged().filter(QStringLiteral("repeated")).size() >= 2; }, 10000));
    pump(200);
    CLogger::setLogFile(QString());
    const QStringList lines = logged();
    // Two senders with two lines each give at most 4. The failure text is cut to six lines, since
    // a throttle that does nothing could leave up to 2000.
    ASSERT_LE(lines.size(), 4) << lines.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    for (const char* address : {"127.0.0.5", "127.0.0.6"}) {
        const QStringList own = lines.filter(QString::fromLatin1(address));
        // The counts are kept per sender: each address has its first result written in full and
        // then one line with the number of repeats, so one noisy host does not hide another.
        ASSERT_EQ(own.size(), 2) << own.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(own.at(0).contains(QLatin1String("repeated")));
        EXPECT_TRUE(own.at(1).contains(QLatin1String("repeated"))) << own.at(1).toStdString();
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(FinderDiscovery, ConnectionsThatNeverCompleteLeaveTheWindowFreeAndAreTold)
{
    CUnansweredPort silent;
    ASSERT_TRUE(silent.isValid());
    startEmulator({emulatedSensor(0x001A2B000001, "127.0.0.1", "s")});
    // The callback changes the endpoints before the manager is created with them. Queries then go
    // to the port that never completes a connection, while discovery works as usual.
    CMainWidget* w = makeWidget([&](FinderEndpoints& e) { e.queryPort = silent.port(); });
    CZentoFind window;
    CFinderContext::getInstance()->setMainWindow(&window);
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    CDataManager* dm = w->dataManager();
    dm->setConnectTimeout(400);
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // Adding by address returns at once; while the connection hangs, a search
    // still lists its answers, and then the user is told why nothing came.
    w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.1"));
    w->onAddIp();
    EXPECT_TRUE(dm->isQueryConnecting());
    EXPECT_TRUE(m_messages.isEmpty());
    w->onFind();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // The search has filled the list again and the connection attempt is still pending, so neither
    // has waited for the other or cancelled it.
    EXPECT_TRUE(dm->isQueryConnecting());
    ASSERT_TRUE(waitUntil([&] { return !m_messages.isEmpty(); }));
    EXPECT_EQ(m_messages, QStringList{"m_Unable to connect to the Ip address: 127.0.0.1\r\nm_Error: m_Connection timed out"});
    EXPECT_EQ(w->ipAddressCombo()->findText(QStringLiteral("127.0.0.1")), -1);
    // A settings change for a sensor reached by address waits for that
    // connection, and goes out as a broadcast once it fails.
    dm->sensorList()->first()->m_queriedOverTcp = true;
    // The record was marked above as reached by address, which sends this change through the query
    // connection first. That port stays silent, so the change has to take the second way.
    m_dialogAnswer = [&](QDialog* d) {
        auto* dialog = qobject_cast<CSetDialog*>(d);
        if (!dialog)
            return 0;
        dialog->ipEdit()->setText(QStringLiteral("10.0.0.8"));
        dialog->gatewayEdit()->setText(QString());
        dialog->nameEdit()->setText(QStringLiteral("renamed"));
        dialog->onSet();
        return dialog->result();
    };
    m_messages.clear();
    w->onSet();
    // Checked directly after onSet: the broadcast must not go out while the connection could still
    // succeed, otherwise the sensor might get the same change twice.
    EXPECT_TRUE(m_discovery->receivedWithCommand(FinderProtocol::CmdNetworkSettings).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Changed Successfully")); }))
        << m_messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_discovery->receivedWithCommand(FinderProtocol::CmdNetworkSettings).size(), 1);
    // The full list is compared, not just searched. The failed connection must not be reported
    // here, because the broadcast delivered the change in its place.
    EXPECT_EQ(m_messages, QStringList{"m_Changed Successfully"});
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

// The emulated sensor keeps one record whether a change comes by broadcast or
// over its query connection: the next search shows the change either way.
TEST_F(FinderDiscovery, EmulatedSensorShowsAChangeMadeThroughEitherPort)
{
    startEmulator({emulatedSensor(0x001A2B000001, "127.0.0.1", "before")});
    // Ties the two emulated ports to one sensor record. Without it, a change received on one port
    // would be unknown to the other and the later search would show the old name.
    shareSensorRecords(m_discovery, m_query);
    CMainWidget* w = makeWidget();
    CZentoFind window;
    CFinderContext::getInstance()->setMainWindow(&window);
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    const struct
    {
        bool byAddress;
        const char* name;
    } cases[] = {{true, "over-tcp"}, {false, "broadcast"}};
    // The order of the cases matters. The first adds the sensor by address; the search that
    // follows its change lists it from a broadcast answer again, which is the state the second
    // case needs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byAddress) {
            w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.1"));
            w->onAddIp();
            // A row is already there from the opening search, so its presence proves nothing. The
            // flag in the record shows that the answer over the connection has replaced the
            // earlier one.
            ASSERT_TRUE(waitUntil([&] {
                const QList<SensorInfo*>* list = w->dataManager()->sensorList();
                return list->size() == 1 && list->first()->m_queriedOverTcp;
            }));
        }
        const int byTcp = m_query->received().size();
        m_dialogAnswer = [&](QDialog* d) {
            auto* dialog = qobject_cast<CSetDialog*>(d);
            if (!dialog)
                return 0;
            dialog->nameEdit()->setText(QLatin1String(c.name));
            dialog->onSet();
            return dialog->result();
        };
        m_messages.clear();
        w->onSet();
        ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Changed Successfully")); }))
            << m_messages.join(QLatin1Char('|')).toStdString();
        // The number of messages on the query port must grow in the first case and stay the same
        // in the second. This shows the route taken, which the success message alone does not.
        EXPECT_EQ(m_query->received().size() > byTcp, c.byAddress);
        EXPECT_EQ(m_discovery->sensors().first().m_sensorName, QLatin1String(c.name));
        EXPECT_EQ(m_query->sensor().m_sensorName, QLatin1String(c.name));
        // The row count is tested before the item is read, because the search empties the table
        // for a moment and item(0, 2) would then be null.
        EXPECT_TRUE(waitUntil([&] {
            return w->activeTable()->rowCount() == 1 && w->activeTable()->item(0, 2)->text() == QLatin1String(c.name);
        }));
    }
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

TEST_F(FinderDiscovery, SettingsForASensorReachedByAddressGoOverItsConnection)
{
    startEmulator({}, "127.0.0.2");
    m_query->setSensor(emulatedSensor(0x001A2B000010, "127.0.0.2", "tcp"));
    CMainWidget* w = makeWidget();
    CZentoFind window;
    CFinderContext::getInstance()->setMainWindow(&window);
    CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
    w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.2"));
    w->onAddIp();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    EXPECT_EQ(w->ipAddressCombo()->itemText(0), QStringLiteral("127.0.0.2"));
    // Drops the requests that were sent while adding the sensor, so that the count of 1 below
    // refers to the settings request alone.
    m_query->clearReceived();
    m_dialogAnswer = [&](QDialog* d) {
        auto* dialog = qobject_cast<CSetDialog*>(d);
        if (!dialog)
            return 0;
        // Against the emulator the sensor keeps its loopback address; its
        // network address is still refused.
        dialog->ipEdit()->setText(QStringLiteral("127.0.0.0"));
        dialog->onSet();
        EXPECT_EQ(m_messages, QStringList{"m_IP address should not be network address or broadcast address"});
        // The expected refusal is removed so that it does not mix with the messages of the second
        // attempt.
        m_messages.clear();
        dialog->ipEdit()->setText(QStringLiteral("127.0.0.2"));
        dialog->nameEdit()->setText(QStringLiteral("renamed"));
        dialog->onSet();
        return dialog->result();
    };
    w->onSet();
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Changed Successfully")); }))
        << m_messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(m_query->received().size(), 1);
    FinderProtocol::NetworkSettings sent;
    ASSERT_TRUE(FinderProtocol::parseNetworkSettingsRequest(m_query->received().first(), sent));
    EXPECT_EQ(sent.name, QStringLiteral("renamed"));
    EXPECT_EQ(sent.ip, ip("127.0.0.2"));
    EXPECT_EQ(sent.gateway, ip("127.0.0.1"));
    EXPECT_EQ(sent.mac, 0x001A2B000010ULL);
    // Nothing was broadcast as well: the connection to the sensor was used, so the change went out
    // once.
    EXPECT_TRUE(m_discovery->receivedWithCommand(FinderProtocol::CmdNetworkSettings).isEmpty());
    CFinderContext::getInstance()->setMainWindow(nullptr);
}

// What the Set dialog refuses before anything is sent, checked in this order;
// a name that is not DNS compliant goes through only when the user agrees.
TEST_F(FinderDiscovery, SetDialogRefusesSettingsThatCannotWork)
{
    const struct {
        const char* ip;
        const char* mask;
        const char* gateway;
        const char* name;
        // Set in the first row alone: a name is required even when the address comes from DHCP.
        bool dhcp;
        // The button that the message handler presses. A value other than Ok also marks the rows
        // in which the dialog asks a question, and the loop below relies on that.
        QMessageBox::StandardButton answer;
        // The complete expected text; an empty one means that no message may appear. In the last
        // row the euro sign occurs twice in the name but is listed once, and the Latin-1 letter is
        // not listed at all.
        const char* message;
        bool accepted;
    } cases[] = {
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "", true, QMessageBox::Ok, "m_Please enter sensor name", false},
        {"0.0.0.0", "255.255.255.0", "10.0.0.1", "cam", false, QMessageBox::Ok, "m_Invalid IP address at IP address", false},
        {"10.0.0.255", "255.255.255.0", "10.0.0.1", "cam", false, QMessageBox::Ok, "m_Invalid IP address at IP address", false},
        {"10.0.0.5", "255.255.255.0", "10.0.0.255", "cam", false, QMessageBox::Ok, "m_Gateway should not be network address or broadcast address", false},
        {"10.0.0.5", "255.255.255.0", "10.0.1.1", "cam", false, QMessageBox::Ok, "m_IP address and Gateway should be in same network address", false},
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "bad name", false, QMessageBox::No, "m_Sensor name is not DNS compliant.\nDo you want to continue?", false},
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "bad name", false, QMessageBox::Yes, "m_Sensor name is not DNS compliant.\nDo you want to continue?", true},
        {"10.0.0.5", "255.255.255.0", "0.0.0.0", "cam", false, QMessageBox::Ok, "", true},
        // One byte per character on the wire: Latin-1 goes, anything else is refused.
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "Waage-\u00e4", false, QMessageBox::Yes, "m_Sensor name is not DNS compliant.\nDo you want to continue?", true},
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", "W\u00e4ge-\u20ac-\u20ac-\U0001F600", false, QMessageBox::Ok, "m_The sensor name holds characters the sensor cannot store: \u20ac \U0001F600", false},
    };
    // The question about the name defaults to No.
    QList<QMessageBox::StandardButton> defaults;
    // Records the default button along with the text, so the test can see what pressing Enter
    // would have chosen.
    FinderUi::setMessageHandler([&](const FinderUi::Shown& shown) {
        m_messages << shown.text;
        defaults << shown.defaultButton;
        return m_answer;
    });
    for (const auto& c : cases) {
        // The names are read as UTF-8 because some contain characters beyond ASCII; the addresses
        // are plain ASCII. The last argument 24 is the prefix length of 255.255.255.0.
        CSetDialog dialog(QLatin1String(c.ip), QLatin1String(c.mask), QLatin1String(c.gateway), QString::fromUtf8(c.name), 24);
        dialog.setDhcp(c.dhcp);
        m_messages.clear();
        defaults.clear();
        // Has to be set before onSet, because the question is answered inside that call.
        m_answer = c.answer;
        dialog.onSet();
        // The messages are joined before comparing, so a second, unexpected one also makes the row
        // fail.
        EXPECT_EQ(m_messages.join(QLatin1Char('|')).toStdString(), c.message) << c.ip << " " << c.gateway << " " << c.name;
        if (c.answer != QMessageBox::Ok) {
            EXPECT_EQ(defaults, QList<QMessageBox::StandardButton>{QMessageBox::No}) << c.name;
        }
        // A new dialog starts with the result 0, which is Rejected. A refusal that just leaves the
        // dialog open therefore counts as not accepted.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.ip << " " << c.gateway << " " << c.name;
        // A gateway that is no address is sent as the sensor's own.
        if (c.accepted && QLatin1String(c.gateway) == QLatin1String("0.0.0.0")) {
            EXPECT_EQ(dialog.gateway(), QLatin1String(c.ip));
        }
    }
}

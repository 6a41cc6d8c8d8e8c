// Firmware update: the file checks, the upload on port 2002, the wait for the
// restarted sensor, and the load through the console on port 23.
#include "FinderFixture.h"

#include <CTimeoutDialog.h>
#include <FirmwareFile.h>
#include <CUnansweredPort.h>
#include <CZentoFind.h>

#include <CCustomisationManager.h>

#include <QBuffer>
#include <QComboBox>
#include <QTableWidget>

#include <utility>

// An OpenPGP message of exactly `size` bytes as an encrypting tool writes a
// firmware file: a key packet, then the encrypted data in 8 KiB pieces with a
// last piece of fixed length. Below 194 bytes the data packet alone.
inline QByteArray firmwareMessage(int size)
{
    QByteArray out;
    if (size <= 0)
        return out;
    const auto fill = [&out](int n) {
        for (int i = 0; i < n; ++i)
            out.append(char(out.size() * 7 + 3));
    };
    const auto fixedLength = [&out](int body) {
        if (body < 192) {
            out.append(char(body));
        } else if (body <= 8383) {
            out.append(char(((body - 192) >> 8) + 192));
            out.append(char((body - 192) & 0xFF));
        } else {
            out.append(char(0xFF));
            CTarrow::intTo4Byte(body, out, out.size());
        }
    };
    if (size < 194) {
        out.append(char(0xD2)); // encrypted and protected data, version 1
        out.append(char(size - 2));
        out.append(char(1));
        fill(size - 3);
        return out;
    }
    out.append(char(0xC3)); // symmetric key session packet, version 4
    out.append(char(13));
    out.append(char(4));
    fill(12);
    out.append(char(0xD2));
    int rest = size - out.size(); // length octets and body of the data
    bool first = true;            // the data's first byte is its version, 1
    const auto body = [&](int n) {
        if (std::exchange(first, false)) {
            out.append(char(1));
            --n;
        }
        fill(n);
    };
    while (rest > 8192 + 8) {
        out.append(char(0xED)); // a piece of 2^13 bytes
        body(8192);
        rest -= 8193;
    }
    const int octets = rest - 1 < 192 ? 1 : rest - 2 >= 192 && rest - 2 <= 8383 ? 2 : 5;
    fixedLength(rest - octets);
    body(rest - octets);
    return out;
}

// The firmware file's OpenPGP framing: whole files pass, every file cut short
// is told as such, and other kinds of file are not taken for firmware.
TEST(FinderFirmwareFile, FramingTellsWholeFromCutShortAndForeign)
{
    using FirmwareFile::Form;
    const auto check = [](const QByteArray& bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return FirmwareFile::check(buffer);
    };
    const QByteArray armour("-----BEGIN PGP MESSAGE-----\n\njA0ECQMC2q8eX1Hs\n=Xt3E\n-----END PGP MESSAGE-----\n");
    const struct
    {
        QByteArray bytes;
        Form form;
        const char* what;
    } cases[] = {
        {firmwareMessage(25000), Form::Complete, "key packet, data in pieces"},
        {firmwareMessage(10), Form::Complete, "data packet alone"},
        {firmwareMessage(300), Form::Complete, "two-octet length"},
        {QByteArray("\xA4\x03" "abc", 5), Form::Complete, "old format, one-octet length"},
        {QByteArray("\x85\x00\x02\x03y\xA5\x00\x03" "abc", 11), Form::Complete, "old format key and data"},
        {QByteArray("\xA6\x00\x00\x00\x03" "abc", 8), Form::Complete, "old format, four-octet length"},
        {QByteArray("\xA7" "to the end", 11), Form::Complete, "old format, up to the file's end"},
        {QByteArray("\xC4\x01\x03\xCB\x01l\xC2\x01\x04", 9), Form::Complete, "one-pass signed"},
        {armour, Form::Complete, "armour"},
        {QByteArray(), Form::Empty, "empty"},
        {QByteArray("\xA4\x05" "abc", 5), Form::CutShort, "body past the end"},
        {QByteArray("\xA5\x00", 2), Form::CutShort, "length cut"},
        {QByteArray("\xD2\xFF\x00\x00", 4), Form::CutShort, "five-octet length cut"},
        {QByteArray("\xD2\xE1\x01" "b", 4), Form::CutShort, "ends where a piece's length is due"},
        {QByteArray("\x84\x02\x03y", 4), Form::CutShort, "key packet without data"},
        {QByteArray("\xC4\x01\x03", 3), Form::CutShort, "one-pass signature without data"},
        {armour.left(armour.size() - 12), Form::CutShort, "armour without its end line"},
        {QByteArray("\xC2\x01\x04", 3), Form::NotFirmware, "signature alone"},
        {QByteArray("\xCA\x03PGP", 5), Form::NotFirmware, "marker alone"},
        {QByteArray("\xC6\x01k\xD2\x01x", 6), Form::NotFirmware, "public key"},
        {QByteArray("\xC1\xE1\x03" "b\x01x", 6), Form::NotFirmware, "key packet in pieces"},
        {QByteArray("\x80\x01x", 3), Form::NotFirmware, "reserved tag"},
        {QByteArray("\xD2\x03\x07xy", 5), Form::NotFirmware, "unknown data version"},
        {firmwareMessage(100) + '\n', Form::NotFirmware, "bytes behind the message"},
        {QByteArray("\x89PNG\r\n\x1a\n", 8), Form::NotFirmware, "image"},
        {QByteArray("firmware 2.0\n"), Form::NotFirmware, "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(check(c.bytes)), int(c.form)) << c.what;
    // Wherever a real file is cut, the cut shows.
    const QByteArray whole = firmwareMessage(20000);
    for (int size = 1; size < whole.size(); ++size)
        ASSERT_EQ(int(check(whole.left(size))), int(Form::CutShort)) << size;
    EXPECT_EQ(FirmwareFile::checkFile(QStringLiteral("/nonexistent/firmware.kvf")), Form::Unreadable);
}

TEST(FinderFirmwareNames, VersionAfterTheMarker)
{
    const struct
    {
        const char* name;
        bool ok;
        QList<int> version;
    } cases[] = {{"HW1_Sensor.1_Firmware_V1_2_3_4.kvf", true, {1, 2, 3, 4}},
                 {"HW1_Sensor.1_Firmware_V1.2.3.4.kvf", true, {1, 2, 3, 4}},
                 {"HW1_Sensor.1_Firmware_V1_2_3.kvf", false, {}},
                 {"Firmware_V0_Firmware_V9.8.7.6.kvf", true, {9, 8, 7, 6}},
                 {"HW1_Sensor.1_Firmware_V1.2.x.4.kvf", false, {}},
                 {"HW1_Sensor.1_V1.2.3.4.kvf", false, {}}};
    for (const auto& c : cases) {
        QList<int> v;
        EXPECT_EQ(CMainWidget::firmwareFileVersion(QLatin1String(c.name), v), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(v, c.version) << c.name;
        }
    }
}

TEST(FinderFirmwareNames, FlashThresholdRefusesOnlyDowngradesAcrossIt)
{
    const QList<int> threshold{2, 0, 0, 0};
    const struct
    {
        QList<int> sensor;
        QList<int> file;
        bool refused;
    } cases[] = {{{2, 1, 0, 0}, {1, 9, 0, 5}, true},
                 {{2, 1, 0, 0}, {1, 9, 0, 105}, false},
                 {{2, 1, 0, 0}, {2, 0, 0, 0}, false},
                 {{1, 5, 0, 0}, {1, 4, 0, 0}, false},
                 {{2, 0, 0, 0}, {1, 9, 9, 9}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(CMainWidget::crossesFlashThreshold(c.file, c.sensor, threshold), c.refused);
}

class FinderFirmware : public FinderFixture
{
protected:
    void SetUp() override
    {
        FinderFixture::SetUp();
        m_answer = QMessageBox::Yes;
    }

    void startSensor(const char* address = "127.0.0.1")
    {
        m_emulator = std::make_unique<CSensorEmulator>(QHostAddress(QString::fromLatin1(address)));
        m_discovery = new CDiscoveryRole;
        m_query = new CQueryRole;
        m_firmware = new CFirmwareRole;
        m_console = new CConsoleRole;
        const SensorInfo s = emulatedSensor(0x001A2B000042, address, "fw");
        m_discovery->setSensors({s});
        m_query->setSensor(s);
        for (CEmulatorRole* r : {static_cast<CEmulatorRole*>(m_discovery), static_cast<CEmulatorRole*>(m_query),
                                 static_cast<CEmulatorRole*>(m_firmware), static_cast<CEmulatorRole*>(m_console)})
            m_emulator->addRole(r);
        ASSERT_TRUE(m_emulator->start());
    }

    CMainWidget* makeFinder(quint16 firmwarePort = 0)
    {
        FinderEndpoints e = endpoints();
        e.firmwarePort = firmwarePort ? firmwarePort : m_firmware->port();
        e.consolePort = m_console->port();
        qputenv("ZENTO_FINDER_PC_ADDRESS", "127.0.0.1");
        m_widget = std::make_unique<CMainWidget>(e);
        qunsetenv("ZENTO_FINDER_PC_ADDRESS");
        m_window = std::make_unique<CZentoFind>();
        CFinderContext::getInstance()->setMainWindow(m_window.get());
        CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
        m_widget->dataManager()->setUpdateDelays(10, 50, 10);
        return m_widget.get();
    }

    void TearDown() override
    {
        CFinderContext::getInstance()->setMainWindow(nullptr);
        m_widget.reset();
        m_window.reset();
        FinderFixture::TearDown();
    }

    QString writeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // A firmware file of `size` bytes, framed as a sensor takes it.
    QString firmwareFile(const char* name, int size) { return writeFile(name, firmwareMessage(size)); }

    CFirmwareRole* m_firmware = nullptr;
    CConsoleRole* m_console = nullptr;
    std::unique_ptr<CZentoFind> m_window;
};

TEST_F(FinderFirmware, UploadThenTheRestartedSensorEndsTheUpdate)
{
    startSensor();
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 25000);
    QStringList success;
    QObject::connect(w->dataManager(), &CDataManager::fwUpdateSuccess, [&](const QString& t) { success << t; });
    // The outcome is shown over the list that holds the restarted sensor.
    const QString outcome = QStringLiteral("m_Firware update is success, sensor is ready for reconnecting");
    int listedAtOutcome = -1;
    FinderUi::setMessageHandler([&](const FinderUi::Shown& shown) {
        m_messages << shown.text;
        if (shown.text == outcome)
            listedAtOutcome = w->activeTable()->rowCount();
        return m_answer;
    });
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_firmware->complete(); }));
    EXPECT_EQ(m_firmware->targetName(), QStringLiteral("update.tar.gpg"));
    EXPECT_EQ(CTarrow::byte4ToInt(m_firmware->received(), 0), 25u + 25000u);
    EXPECT_EQ(CTarrow::byte4ToInt(m_firmware->received(), 21), 25000u);
    QFile f(m_fileAnswer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(m_firmware->fileBytes(), f.readAll());
    // The sensor answers again after its restart: the update ends successfully.
    ASSERT_TRUE(waitUntil([&] { return success.size() == 2; }));
    EXPECT_EQ(success.first(), outcome);
    EXPECT_TRUE(success.last().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(outcome); }));
    EXPECT_EQ(listedAtOutcome, 1);
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    EXPECT_FALSE(m_messages.contains(QStringLiteral("m_Wrong *.msf file loaded!!!")));
    EXPECT_EQ(w->lastFirmwarePath(), m_fileAnswer);
}

TEST_F(FinderFirmware, RefusedFilesAndUploads)
{
    startSensor();
    m_firmware->setStatus(3);
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    const struct
    {
        const char* name;
        const char* message;
    } refused[] = {{"HW2_Sensor.1_Firmware_V2_0_0_0.kvf", "m_Hardware type is mismatching, update is aborted"},
                   {"HW1_Sensor.3_Firmware_V2_0_0_0.kvf", "m_Sensor type is mismatching, update is aborted"},
                   {"HW1_Sensor.1_Firmware_V2_0_0.kvf", "m_InvalidUpdateFileName"}};
    for (const auto& c : refused) {
        m_fileAnswer = firmwareFile(c.name, 10);
        w->onUpdate();
        EXPECT_EQ(m_messages.last(), QLatin1String(c.message));
    }
    EXPECT_TRUE(m_firmware->received().isEmpty());
    // A file the sensor rejects.
    m_fileAnswer = firmwareFile("hw1_sensor.1_Firmware_V2.0.0.0.kvf", 10);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Wrong *.msf file loaded!!!")); }));
    EXPECT_EQ(m_firmware->received().size(), 35);
    // The refusal ends the update: the sensor, still answering the search, is
    // not taken for one restarted with the new firmware.
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    const QString success = QStringLiteral("m_Firware update is success, sensor is ready for reconnecting");
    EXPECT_FALSE(waitUntil(
        [&] {
            const CTimeoutDialog* waiting = w->dataManager()->timeoutDialog();
            return m_messages.contains(success) || (waiting && waiting->isVisible());
        },
        600));
    // A second upload to the same sensor gets a verdict of its own.
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_1.kvf", 100);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_messages.count(QStringLiteral("m_Wrong *.msf file loaded!!!")) == 2; }));
    EXPECT_EQ(m_firmware->received().size(), 125);
    EXPECT_FALSE(m_messages.contains(success));
}

// The finder sends an empty file as it is; the sensor refuses it.
TEST_F(FinderFirmware, EmptyFileIsRefusedByASensorThatTakesOthers)
{
    startSensor(); // accepts uploads (status 0)
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    QStringList success;
    QObject::connect(w->dataManager(), &CDataManager::fwUpdateSuccess, [&](const QString& t) { success << t; });
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 0);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Wrong *.msf file loaded!!!")); }));
    EXPECT_EQ(m_firmware->received().size(), 25);
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    EXPECT_FALSE(waitUntil([&] { return !success.isEmpty(); }, 600));
    // The same sensor takes a file with content.
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_1.kvf", 100);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return success.size() == 2; }));
    EXPECT_EQ(m_messages.count(QStringLiteral("m_Wrong *.msf file loaded!!!")), 1);
}

TEST_F(FinderFirmware, UploadConnectionIsMadeWithoutHoldingTheWindow)
{
    CUnansweredPort silent;
    ASSERT_TRUE(silent.isValid());
    startSensor();
    CMainWidget* w = makeFinder(silent.port());
    w->dataManager()->setConnectTimeout(400);
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 100);
    // The question is answered; the connection is made in the background.
    w->onUpdate();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.first(), QStringLiteral("m_Want to update sensor by HW1_Sensor.1_Firmware_V2_0_0_0.kvf?"));
    ASSERT_TRUE(waitUntil([&] { return m_messages.size() == 2; }));
    EXPECT_EQ(m_messages.last(), QStringLiteral("m_Unable to connect to the Ip address: 127.0.0.1\r\nm_Error: m_Connection timed out"));
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    EXPECT_TRUE(m_firmware->received().isEmpty());
}

TEST_F(FinderFirmware, SensorLostDuringTheTransferEndsTheUpdate)
{
    startSensor();
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    // Far more than the socket buffers hold: the sensor goes with most of it unsent.
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 16 << 20);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_firmware->received().size() > 25; }));
    m_emulator->stop();
    const QString brokenOff = QStringLiteral(
        "m_The connection to 127.0.0.1 broke off during the transfer: the sensor did not get the whole file.\r\nm_Error: ");
    ASSERT_TRUE(waitUntil([&] { return !m_messages.isEmpty() && m_messages.last().startsWith(brokenOff); }))
        << m_messages.join(QLatin1Char('|')).toStdString();
    // Nothing is left waiting: no transfer dialog, no wait for a restart, no console load.
    for (const QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->inherits("CProgressDlg"));
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    EXPECT_TRUE(w->dataManager()->consoleLoadAddress().isEmpty());
    pump(200);
    EXPECT_EQ(m_messages.count(), 2);
}

// A sensor that hangs keeps the connection open and stops reading: the
// transfer is given up once nothing has gone out for the stall time.
TEST_F(FinderFirmware, SensorThatStopsTakingTheFileEndsTheUpdate)
{
    CUnansweredPort hung(CUnansweredPort::Kind::NeverReads);
    ASSERT_TRUE(hung.isValid());
    startSensor();
    CMainWidget* w = makeFinder(hung.port());
    w->dataManager()->setUploadStallTimeout(500);
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 16 << 20);
    w->onUpdate();
    const QString stalled = QStringLiteral(
        "m_The connection to 127.0.0.1 broke off during the transfer: the sensor did not get the whole file.\r\n"
        "m_Error: m_The sensor took none of the file for 1 s.");
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(stalled); }, 15000))
        << m_messages.join(QLatin1Char('|')).toStdString();
    for (const QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->inherits("CProgressDlg"));
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
}

// A firmware file whose own framing ends inside its contents is refused with
// its reason before the question, and nothing reaches the sensor; a file of
// another kind goes out for the sensor to judge.
TEST_F(FinderFirmware, FileCutShortIsRefusedBeforeAnythingIsSent)
{
    startSensor(); // takes whatever it is sent
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    QStringList success;
    QObject::connect(w->dataManager(), &CDataManager::fwUpdateSuccess, [&](const QString& t) { success << t; });
    const QString name = QStringLiteral("HW1_Sensor.1_Firmware_V2_0_0_0.kvf");
    const QString nothingSent = QStringLiteral("\r\nm_Nothing was sent to the sensor.");
    const QString cutShort = QStringLiteral("m_The file %1 is cut short: it ends inside its contents after %2 bytes.") + nothingSent;
    const QByteArray whole = firmwareMessage(25000);
    const struct
    {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {whole.left(20000), cutShort.arg(name).arg(20000)},      // inside the data
        {whole.left(8209), cutShort.arg(name).arg(8209)},        // where a piece's length was due
        {whole.left(15), cutShort.arg(name).arg(15)},            // the key packet without its data
    };
    for (const auto& c : cases) {
        m_messages.clear();
        m_fileAnswer = writeFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", c.bytes);
        w->onUpdate();
        EXPECT_EQ(m_messages, QStringList{c.message});
    }
    pump(300);
    EXPECT_TRUE(m_firmware->received().isEmpty());
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    EXPECT_TRUE(success.isEmpty());
    // A file of another kind goes out as it is; this sensor takes it.
    const QByteArray foreign("version=2.0.0.0\n");
    m_fileAnswer = writeFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", foreign);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return success.size() == 2; }));
    EXPECT_EQ(m_firmware->fileBytes(), foreign);
    // The whole file goes out.
    m_fileAnswer = writeFile("HW1_Sensor.1_Firmware_V2_0_0_1.kvf", whole);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return success.size() == 4; }));
    EXPECT_EQ(m_firmware->fileBytes(), whole);
}

// A file that loses its end while it is sent: the sensor would wait for the
// bytes the header announced, and its next search answer is no success.
TEST_F(FinderFirmware, FileCutShortDuringTheTransferEndsTheUpdate)
{
    startSensor();
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    QStringList success;
    QObject::connect(w->dataManager(), &CDataManager::fwUpdateSuccess, [&](const QString& t) { success << t; });
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 16 << 20);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_firmware->received().size() > 25; }));
    ASSERT_TRUE(QFile::resize(m_fileAnswer, 100000));
    const QString stopped = QStringLiteral("m_The file HW1_Sensor.1_Firmware_V2_0_0_0.kvf ended after ");
    ASSERT_TRUE(waitUntil([&] { return !m_messages.isEmpty() && m_messages.last().startsWith(stopped); }))
        << m_messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_messages.last().contains(QStringLiteral(" of %1 bytes").arg(16 << 20)));
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    for (const QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && (top->inherits("CProgressDlg") || top->inherits("CTimeoutDialog")));
    pump(300);
    EXPECT_TRUE(success.isEmpty());
    EXPECT_FALSE(m_firmware->complete());
}

// A file that grows while it is sent: the sensor gets the bytes the header
// announced and nothing behind them, which it would read as a message.
TEST_F(FinderFirmware, FileGrowingDuringTheTransferSendsWhatWasAnnounced)
{
    startSensor();
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    QStringList success;
    QObject::connect(w->dataManager(), &CDataManager::fwUpdateSuccess, [&](const QString& t) { success << t; });
    const int size = 16 << 20;
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", size);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_firmware->received().size() > 25; }));
    {
        QFile f(m_fileAnswer);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(waitUntil([&] { return success.size() == 2; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return m_firmware->complete(); }));
    pump(200);
    EXPECT_EQ(m_firmware->received().size(), 25 + size);
    EXPECT_EQ(m_firmware->fileBytes(), firmwareMessage(size));
}

// The sensor answers a search while the file still goes out: it has not
// restarted with the new firmware, so that is no success.
TEST_F(FinderFirmware, AnswerDuringTheTransferIsNoSuccess)
{
    startSensor();
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    QStringList success;
    QObject::connect(w->dataManager(), &CDataManager::fwUpdateSuccess, [&](const QString& t) { success << t; });
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 16 << 20);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_firmware->received().size() > 25; }));
    int answers = 0;
    QObject::connect(w->dataManager(), &CDataManager::sensorFound, [&] { ++answers; });
    w->dataManager()->broadcastFindRequest();
    ASSERT_TRUE(waitUntil([&] { return answers > 0; }));
    ASSERT_FALSE(m_firmware->complete()) << "the transfer ended before the answer came";
    EXPECT_TRUE(success.isEmpty());
    EXPECT_NE(w->dataManager()->updateMac(), 0u);
    // The answer after the transfer ends the update.
    ASSERT_TRUE(waitUntil([&] { return success.size() == 2; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return m_firmware->complete(); }));
}

// The file goes away while the connection is made: the upload is refused and
// leaves no console load armed for a sensor that got nothing.
TEST_F(FinderFirmware, FileGoneBeforeTheUploadLeavesNothingArmed)
{
    startSensor();
    CMainWidget* w = makeFinder();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 100);
    w->onUpdate(); // answered; the connection is made in the background
    ASSERT_TRUE(QFile::remove(m_fileAnswer));
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Wrong *.msf file loaded!!!")); }));
    EXPECT_TRUE(m_messages.contains(QStringLiteral("m_Unable to open file")));
    EXPECT_TRUE(w->dataManager()->consoleLoadAddress().isEmpty());
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
    EXPECT_TRUE(m_firmware->received().isEmpty());
}

TEST_F(FinderFirmware, UploadAnswerIsReadInWhateverPiecesItComes)
{
    startSensor();
    CMainWidget* w = makeFinder();
    CDataManager* dm = w->dataManager();
    const QString wrong = QStringLiteral("m_Wrong *.msf file loaded!!!");
    const QByteArray refused = FinderProtocol::buildStatusReply(FinderProtocol::CmdFirmware, 3, false, 0);
    const QByteArray other = FinderProtocol::buildStatusReply(FinderProtocol::CmdNothing, 0, false, 0);
    QByteArray impossible;
    CTarrow::intTo4Byte(0x7FFFFFFF, impossible, 0);
    impossible.append("\x01\x16\x00\x03", 4);
    const struct
    {
        QList<QByteArray> reads;
        int verdicts;
    } cases[] = {
        {{other + refused}, 1},                 // behind another message in the same read
        {{refused + refused}, 1},               // one verdict per upload
        {{impossible, refused.mid(4)}, 0},      // out of step: dropped, never read as a verdict
    };
    for (const auto& c : cases) {
        m_messages.clear();
        dm->closeUploadConnection();
        for (const QByteArray& read : c.reads)
            dm->feed2002(read);
        EXPECT_EQ(m_messages.count(wrong), c.verdicts) << c.reads.first().toHex().constData();
    }
    // Byte by byte, the length split from the body: read once complete.
    m_messages.clear();
    dm->closeUploadConnection();
    for (int i = 0; i + 1 < refused.size(); ++i)
        dm->feed2002(refused.mid(i, 1));
    EXPECT_TRUE(m_messages.isEmpty());
    dm->feed2002(refused.right(1));
    EXPECT_EQ(m_messages, QStringList{wrong});
}

TEST_F(FinderFirmware, NoAnswerAfterTheUploadIsAFailure)
{
    startSensor();
    CMainWidget* w = makeFinder();
    prefs()->setStringValue(QStringLiteral("FWUpdate"), QStringLiteral("TimeOut"), QStringLiteral("1500"));
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    m_discovery->setSensors({}); // the sensor does not come back
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 100);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_firmware->complete(); }));
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Update file not  valid: please reboot sensor")); },
                          10000));
    EXPECT_EQ(w->dataManager()->updateMac(), 0u);
}

TEST_F(FinderFirmware, ConsoleLoadReportsItsOutcome)
{
    startSensor("127.0.0.2");
    CMainWidget* w = makeFinder();
    w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.2"));
    w->onAddIp();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    const QString path = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 3000);
    m_fileAnswer = path;
    m_console->setScript(true, false, 3000, true);
    w->onUpdate(); // the upload; the file stays the last one chosen
    ASSERT_TRUE(waitUntil([&] { return m_firmware->complete(); }));
    EXPECT_EQ(w->lastFirmwarePath(), path);
    // The sensor asks for the console load on its query connection.
    // The restarted sensor answered the update's own query; then it asks on a new connection.
    ASSERT_TRUE(waitUntil([&] { return w->dataManager()->updateMac() == 0; }));
    pump(100);
    const int before = m_query->connections();
    w->dataManager()->connectTo2003(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(waitUntil([&] { return m_query->connections() == before + 1; }));
    m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdConsoleStart, 0, false, 0));
    ASSERT_TRUE(waitUntil([&] { return w->dataManager()->consoleLoadOk(); }));
    EXPECT_TRUE(m_messages.contains(QStringLiteral("m_take over running telnet session (y/N) ?")));
    ASSERT_TRUE(waitUntil([&] { return m_query->received().contains(FinderProtocol::loadResult(true)); }));
    EXPECT_TRUE(m_console->received().startsWith("y\n\nlo\n") || m_console->received().contains("\n\nlo\n"));
    // The sensor's answer to the result ends the path; a second answer is not ours.
    m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdLoadResult, 0, false, 0));
    m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdLoadResult, 4, false, 0));
    pump(300);
    EXPECT_FALSE(m_messages.contains(QStringLiteral("m_Wrong *.msf file loaded!!!")));
    EXPECT_FALSE(m_messages.contains(QStringLiteral("m_Failed to restore sensor specific files")));
    // Nor is a new load request: no update of ours waits for one.
    m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdConsoleStart, 0, false, 0));
    pump(300);
    EXPECT_EQ(m_query->received().count(FinderProtocol::loadResult(true)), 1);
    EXPECT_EQ(m_query->received().count(FinderProtocol::loadResult(false)), 0);
}

TEST_F(FinderFirmware, ConsoleErrorIsReportedAsNotLoaded)
{
    startSensor("127.0.0.2");
    CMainWidget* w = makeFinder();
    w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.2"));
    w->onAddIp();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    m_firmware->setStatus(0);
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 10);
    w->onUpdate(); // uploads; the path is kept
    ASSERT_TRUE(waitUntil([&] { return m_firmware->complete(); }));
    m_console->setScript(false, false, 10, false);
    // The restarted sensor answered the update's own query; then it asks on a new connection.
    ASSERT_TRUE(waitUntil([&] { return w->dataManager()->updateMac() == 0; }));
    pump(100);
    const int before = m_query->connections();
    w->dataManager()->connectTo2003(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(waitUntil([&] { return m_query->connections() == before + 1; }));
    m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdConsoleStart, 0, false, 0));
    ASSERT_TRUE(waitUntil([&] { return m_query->received().contains(FinderProtocol::loadResult(false)); }));
    EXPECT_FALSE(w->dataManager()->consoleLoadOk());
    // The sensor's restore failure ends the path with its message.
    m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdLoadResult, 4, false, 0));
    ASSERT_TRUE(waitUntil([&] { return m_messages.contains(QStringLiteral("m_Failed to restore sensor specific files")); }));
}

TEST_F(FinderFirmware, ConsoleLoadOnlyForOurOwnUpdateWithOneResult)
{
    startSensor("127.0.0.2");
    CMainWidget* w = makeFinder();
    w->ipAddressCombo()->setEditText(QStringLiteral("127.0.0.2"));
    w->onAddIp();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    const auto askForLoad = [&](quint16 status) {
        const int before = m_query->connections();
        w->dataManager()->connectTo2003(QStringLiteral("127.0.0.2"));
        ASSERT_TRUE(waitUntil([&] { return m_query->connections() == before + 1; }));
        m_query->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdConsoleStart, status, false, 0));
    };
    // No update of ours: the request opens no console and sends no result.
    askForLoad(0);
    pump(400);
    EXPECT_TRUE(m_console->received().isEmpty());
    EXPECT_FALSE(m_query->received().contains(FinderProtocol::loadResult(true)));
    EXPECT_FALSE(m_query->received().contains(FinderProtocol::loadResult(false)));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();

    // Our update: "load successful" and then "ERROR" in one read give one result, 0.
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 10);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return m_firmware->complete(); }));
    ASSERT_TRUE(waitUntil([&] { return w->dataManager()->updateMac() == 0; }));
    m_console->setScript(false, false, 10, true);
    m_console->setVerdictText("\r\nload successful\r\nERROR\r\n");
    // The update went to 127.0.0.2: a request on a connection to another sensor is not ours.
    {
        CSensorEmulator other(QHostAddress(QStringLiteral("127.0.0.3")));
        auto* otherQuery = new CQueryRole(m_query->port());
        otherQuery->setAnswers(false, false);
        other.addRole(otherQuery);
        ASSERT_TRUE(other.start());
        w->dataManager()->connectTo2003(QStringLiteral("127.0.0.3"));
        ASSERT_TRUE(waitUntil([&] { return otherQuery->connections() == 1; }));
        otherQuery->push(FinderProtocol::buildStatusReply(FinderProtocol::CmdConsoleStart, 0, false, 0));
        pump(400);
        EXPECT_TRUE(m_console->received().isEmpty());
        EXPECT_TRUE(otherQuery->received().isEmpty());
        other.stop();
    }
    askForLoad(0);
    ASSERT_TRUE(waitUntil([&] { return m_query->received().contains(FinderProtocol::loadResult(true)); }));
    pump(300);
    EXPECT_EQ(m_query->received().count(FinderProtocol::loadResult(true)), 1);
    EXPECT_FALSE(m_query->received().contains(FinderProtocol::loadResult(false)));

    // Another update whose sensor has no free memory: told once.
    m_fileAnswer = firmwareFile("HW1_Sensor.1_Firmware_V2_0_0_0.kvf", 10);
    w->onUpdate();
    ASSERT_TRUE(waitUntil([&] { return w->dataManager()->updateMac() == 0; }));
    askForLoad(1);
    ASSERT_TRUE(waitUntil([&] {
        return m_messages.contains(QStringLiteral("m_Update failed!!! Free memory(RAM) not available on sensor"));
    }));
}

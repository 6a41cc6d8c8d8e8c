// The data manager's firmware upload over port 2002 and its console load over port 23.

#include "CDataManager.h"

#include "CLogThrottle.h"

#include "FinderProtocol.h"
#include "FinderUi.h"

#include "CFinderContext.h"

#include <CBrandSpecific.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CProgressDlg.h>
#include <CTimeoutDialog.h>
#include <CTarrow.h>

#include <QFile>
#include <QFileInfo>
#include <QTimerEvent>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

// --- firmware upload ---------------------------------------------------------

void CDataManager::setUpdateDelays(int finishMs, int repeatMs, int secondSignalMs)
{
    m_finishDelayMs = finishMs;
    m_repeatDelayMs = repeatMs;
    m_secondSignalDelayMs = secondSignalMs;
}

// Only changes the interval. QTimer restarts a timer that is already running when its interval is
// set, so a call during an upload also begins a fresh stall period.
void CDataManager::setUploadStallTimeout(int ms)
{
    m_uploadStallTimer->setInterval(ms);
}

// Returns at once; the outcome arrives as uploadConnected from onConnected2002 or as
// uploadConnectFailed from failConnect2002. m_connecting2002 marks the attempt as open, and
// whichever of the two comes first clears it.
void CDataManager::connectTo2002(const QString& ipText)
{
    // Must come before the flag and the timer are set, because it clears the one and stops the
    // other along with the previous connection.
    closeUploadConnection();
    m_uploadAddress = QHostAddress(ipText);
    m_connecting2002 = true;
    m_connectTimer2002->start(m_connectTimeoutMs);
    m_tcpSocket2002->connectToHost(m_uploadAddress, m_endpoints.firmwarePort, QIODevice::ReadWrite);
}

void CDataManager::onConnected2002()
{
    if (!m_connecting2002)
        return;
    m_connecting2002 = false;
    m_connectTimer2002->stop();
    // closeUploadConnection removes this link, so it is made anew for each connection;
    // UniqueConnection keeps answers from being read twice if it still exists.
    connect(m_tcpSocket2002, &QTcpSocket::readyRead, this, &CDataManager::dataAvailableAT2002, Qt::UniqueConnection);
    emit uploadConnected(m_uploadAddress.toString());
}

// The same socket error means different things by phase. During the attempt it is a failed
// connection; while m_firmwareFile is set, part of the upload is still open and the upload fails.
// Once the file is finished and the pointer is null, an error is ignored here and the time-out
// dialog bounds the wait.
void CDataManager::onError2002(QAbstractSocket::SocketError)
{
    if (m_connecting2002)
        failConnect2002(m_tcpSocket2002->errorString());
    else if (m_firmwareFile)
        failUpload(m_tcpSocket2002->errorString());
}

void CDataManager::failUpload(const QString& errorText)
{
    // The sensor went away with part of the file unsent: it cannot install it,
    // and no verdict or restart will come to end the wait.
    const QString address = m_uploadAddress.toString();
    CLogger::displayMessage(QStringLiteral("Port 2002: upload to %1 broke off: %2").arg(address, errorText),
                            QStringLiteral("LOG_INFO"));
    // Everything is torn down before the signal, so a slot that starts a new upload does not have
    // its connection closed by this one.
    stopUpload();
    emit uploadBrokenOff(address, errorText);
}

// Full stop of an upload: the first call ends the file, the progress and the wait, the second
// forgets the console load, the third drops the socket. closeUploadConnection alone would leave
// m_firmwareFile and m_updateMac set.
void CDataManager::stopUpload()
{
    abandonFirmwareUpdate();
    disarmConsoleLoad();
    closeUploadConnection();
}

void CDataManager::failConnect2002(const QString& errorText)
{
    // One attempt reports one failure: the first call clears the flag, so a later one for the same
    // attempt returns here.
    if (!m_connecting2002)
        return;
    m_connecting2002 = false;
    m_connectTimer2002->stop();
    m_tcpSocket2002->abort();
    const QString error = errorText.isEmpty() ? tr("m_Connection failed") : errorText;
    CLogger::displayMessage(QStringLiteral("Port 2002: connection to %1 failed: %2").arg(m_uploadAddress.toString(), error),
                            QStringLiteral("LOG_INFO"));
    emit uploadConnectFailed(m_uploadAddress.toString(), error);
}

// Returns the port 2002 side to idle and may be called when nothing is open. abort() discards
// bytes not yet sent, and the buffer is emptied so that half a message from this connection is not
// joined to the start of the next one.
void CDataManager::closeUploadConnection()
{
    disconnect(m_tcpSocket2002, &QTcpSocket::readyRead, this, &CDataManager::dataAvailableAT2002);
    m_connecting2002 = false;
    m_connectTimer2002->stop();
    m_uploadStallTimer->stop();
    m_tcpSocket2002->abort();
    m_buffer2002.clear();
}

void CDataManager::dataAvailableAT2002()
{
    feed2002(m_tcpSocket2002->readAll());
}

// Answers may arrive in fragments, so bytes collect in m_buffer2002 and takeMessages hands out the
// complete messages. An answer needs at least 8 bytes: the command is byte 5 and the status is
// bytes 6 and 7, where 0 means accepted and any other value refused.
void CDataManager::feed2002(const QByteArray& bytes)
{
    m_buffer2002 += bytes;
    QList<QByteArray> messages;
    const bool inStep = FinderProtocol::takeMessages(m_buffer2002, messages);
    for (const QByteArray& message : qAsConst(messages)) {
        // One verdict per upload: the first answer counts.
        if (message.size() < 8 || uchar(message.at(5)) != FinderProtocol::CmdFirmware)
            continue;
        const bool accepted = CTarrow::byte2ToUInt(message, 6) == 0;
        // Closed before the signal, so a slot may open a new connection at once. The loop's
        // messages are a separate list and survive the clearing of the buffer.
        closeUploadConnection();
        if (accepted)
            emit uploadAccepted();
        else
            emit wrongUpdateFile();
        return;
    }
    if (!inStep) {
        // Logged before closing, since closing clears the buffer from which the length is read.
        CLogger::displayMessage(QStringLiteral("Port 2002: message length %1 refused, connection closed")
                                    .arg(CTarrow::byte4ToInt(m_buffer2002, 0)),
                                QStringLiteral("LOG_EXCEPTION"));
        closeUploadConnection();
    }
}

// Sends only the header; onBytesWrittenTcp2002 then feeds the file. Expects the connection on port
// 2002 to stand already. A file that can't be opened, or whose size plus the 25 header bytes
// exceeds a signed 32-bit integer, ends in wrongUpdateFile with nothing sent.
void CDataManager::startFirmwareUpload(const QString& path, quint64 mac, const QString& ipText)
{
    auto* file = new QFile(path, this);
    // The length fields are 32 bits; a file that does not fit is not a firmware file.
    if (!file->open(QIODevice::ReadOnly) || file->size() > 0x7FFFFFFF - 25) {
        delete file;
        // Nothing went out: no console load of this upload, no connection kept for its verdict.
        disarmConsoleLoad();
        closeUploadConnection();
        FinderUi::message(m_dialogParent, FinderUi::Information, tr("m_Sensor update"), tr("m_Unable to open file"));
        emit wrongUpdateFile();
        return;
    }
    const qint64 size = file->size();
    delete m_firmwareFile;
    m_firmwareFile = file;
    m_uploadSize = size;
    m_uploadLeft = size;
    QByteArray header;
    CTarrow::setRequestHeader(int(25 + size), FinderProtocol::CmdFirmware, FinderProtocol::Kind, header);
    // The offsets below depend on this name's 14 characters: with its length byte it ends just
    // before offset 21, where the 4-byte file size goes, which makes 25 header bytes. A file of
    // 1000 bytes is announced with total length 1025 and size 1000.
    const QByteArray target("update.tar.gpg");
    header.append(char(target.size()));
    header.append(target);
    CTarrow::intTo4Byte(int(size), header, 21);
    // Connected before the header is written, because the report of the header's bytes is what
    // sends the first chunk.
    connect(m_tcpSocket2002, &QTcpSocket::bytesWritten, this, &CDataManager::onBytesWrittenTcp2002, Qt::UniqueConnection);
    delete m_uploadProgress;
    m_uploadProgress = new CProgressDlg(int(25 + size), m_dialogParent);
    m_uploadProgress->setWindowTitle(tr("m_Transferring..."));
    m_uploadProgress->setModal(true);
    m_uploadProgress->show();
    m_tcpSocket2002->write(header);
    // Started with the header and restarted on every bytesWritten, so it measures time without
    // progress, not the length of the whole upload.
    m_uploadStallTimer->start();
    // A non-zero m_updateMac is the mark of a running update that the wait and endFirmwareUpdate
    // test.
    m_updateMac = mac;
    m_updateIp = ipText;
}

// Each report of written bytes sends the next chunk. With 25000 bytes and each write reported
// whole, the header's report sends 10000, the next 10000, the next 5000, and the last finds
// nothing left and moves on to the wait for the restarted sensor.
void CDataManager::onBytesWrittenTcp2002(qint64 bytes)
{
    if (!m_firmwareFile)
        return;
    m_uploadStallTimer->start();
    if (m_uploadProgress) {
        const int value = m_uploadProgress->progValue() + int(bytes);
        m_uploadProgress->setValue(value);
        // The lower bound of 1 keeps the percentage from dividing by zero. The 64-bit product is
        // needed because value * 100 exceeds 32 bits from about 21 MB on.
        const int total = qMax(1, m_uploadProgress->maxValue());
        m_uploadProgress->setText(tr("m_Transfered %1 byte(s) of %2 byte(s)").arg(value).arg(total)
                                  + QStringLiteral(" (%1 %)").arg(qBound(0, int(qint64(value) * 100 / total), 100)));
    }
    // One chunk in flight at a time: the file is never read whole. No more than
    // the header announced goes out, or the sensor would read the rest as a message.
    const QByteArray chunk = m_firmwareFile->read(qMin<qint64>(10000, m_uploadLeft));
    if (!chunk.isEmpty()) {
        m_uploadLeft -= chunk.size();
        m_tcpSocket2002->write(chunk);
        return;
    }
    // An empty read has two meanings: with bytes still owed the file ended early or could not be
    // read, with none owed it is complete.
    if (m_uploadLeft > 0) {
        // The sensor waits for bytes that will not come, and still answers the
        // search for the restarted sensor as before: that is no success.
        const QString name = QFileInfo(m_firmwareFile->fileName()).fileName();
        const qint64 sent = m_uploadSize - m_uploadLeft;
        CLogger::displayMessage(QStringLiteral("Port 2002: %1 ended after %2 of %3 bytes, upload stopped: %4")
                                    .arg(name)
                                    .arg(sent)
                                    .arg(m_uploadSize)
                                    .arg(m_firmwareFile->errorString()),
                                QStringLiteral("LOG_INFO"));
        const qint64 size = m_uploadSize;
        // Deletes m_firmwareFile, so its name and error text had to be taken before.
        stopUpload();
        emit uploadFileCutShort(name, sent, size);
        return;
    }
    disconnect(m_tcpSocket2002, &QTcpSocket::bytesWritten, this, &CDataManager::onBytesWrittenTcp2002);
    m_uploadStallTimer->stop();
    if (m_uploadProgress) {
        m_uploadProgress->hide();
        delete m_uploadProgress;
        m_uploadProgress = nullptr;
    }
    m_firmwareFile->close();
    delete m_firmwareFile;
    m_firmwareFile = nullptr;
    // The preference is in milliseconds while the dialog takes seconds: the default 180000 becomes
    // 180.
    const int timeout = CFinderContext::getInstance()->finderPreferences()->getIntValue(QStringLiteral("FWUpdate"),
                                                                                          QStringLiteral("TimeOut"), 180000);
    delete m_timeoutDialog;
    m_timeoutDialog = new CTimeoutDialog(timeout / 1000, m_dialogParent);
    connect(m_timeoutDialog, &CTimeoutDialog::fwUpdateTimeout, this, &CDataManager::onFWUpdateTimeout);
    connect(this, &CDataManager::fwUpdateSuccess, m_timeoutDialog.data(), &CTimeoutDialog::onFWUpdateSuccess);
    m_timeoutDialog->setMessage(tr("m_Firmware update in progress"));
    m_timeoutDialog->setWindowTitle(tr("m_Firmware update timeout"));
    m_timeoutDialog->setModal(true);
    m_timeoutDialog->show();
    // This one-shot is not cancelled when the update ends early; onFinishUpload recognises that
    // case by m_updateMac being 0.
    QTimer::singleShot(m_finishDelayMs, this, &CDataManager::onFinishUpload);
}

void CDataManager::onFinishUpload()
{
    if (m_updateMac == 0)
        return; // the sensor already answered
    emit sensorListOutdated();
    // Only one repeating timer may exist, as a second would overwrite the id needed to kill the
    // first. With the default delays the first check comes 30 + 10 = 40 seconds after the file is
    // finished.
    if (m_updateTimerId == 0)
        m_updateTimerId = startTimer(m_repeatDelayMs);
}

void CDataManager::timerEvent(QTimerEvent* event)
{
    // Id 0 stands for no timer; other timers go to the base class.
    if (event->timerId() == m_updateTimerId && m_updateTimerId != 0)
        checkUpdatedSensor(m_updateIp);
    else
        QObject::timerEvent(event);
}

// Runs on every tick of the repeat timer. Without a usable address the sensor can't be queried
// directly, so it is searched for by broadcast, and only while an update is running.
void CDataManager::checkUpdatedSensor(const QString& ipText)
{
    m_peerAddress = QHostAddress(ipText);
    if (m_peerAddress.isNull()) {
        if (m_updateMac != 0) {
            broadcastFindRequest();
            findQM7Sensors();
        }
        return;
    }
    connectTo2003(ipText);
    // The connection is made in the background, so the check is noted here as waiting for it.
    m_updateCheckWaiting = true;
}

void CDataManager::checkEndOfFwUpdate()
{
    // Passes false because no user waits for this answer.
    if (m_updateMac != 0 && m_tcpSocket2003->state() == QAbstractSocket::ConnectedState)
        sendDetailsRequest(false);
}

void CDataManager::onFWUpdateTimeout()
{
    endFirmwareUpdate(false);
}

// Forgets the update and stops the repeated checks. Harmless when no update is running.
void CDataManager::stopUpdateWait()
{
    m_updateMac = 0;
    m_updateIp.clear();
    if (m_updateTimerId != 0) {
        killTimer(m_updateTimerId);
        m_updateTimerId = 0;
    }
    m_updateCheckWaiting = false;
}

// Silent end: no message and no signal. It leaves the socket open; stopUpload closes that as well.
// Deleting the file or the progress dialog is fine when they are already null.
void CDataManager::abandonFirmwareUpdate()
{
    disconnect(m_tcpSocket2002, &QTcpSocket::bytesWritten, this, &CDataManager::onBytesWrittenTcp2002);
    m_uploadStallTimer->stop();
    delete m_firmwareFile;
    m_firmwareFile = nullptr;
    delete m_uploadProgress;
    m_uploadProgress = nullptr;
    if (m_timeoutDialog) {
        m_timeoutDialog->hide();
        // Deferred deletion lets a handler of the dialog that is still running return first.
        m_timeoutDialog->deleteLater();
    }
    stopUpdateWait();
}

void CDataManager::endFirmwareUpdate(bool success)
{
    // Read before stopUpdateWait resets the MAC. It also makes the outcome appear once: a second
    // call, such as a time-out after success, finds 0 and shows nothing.
    const bool updating = m_updateMac != 0;
    if (updating && success) {
        emit fwUpdateSuccess(tr("m_Firware update is success, sensor is ready for reconnecting"));
        // The second signal carries an empty text and follows after m_secondSignalDelayMs, 5000 ms
        // by default.
        QTimer::singleShot(m_secondSignalDelayMs, this, [this] { emit fwUpdateSuccess(); });
    }
    stopUpdateWait();
    if (!updating)
        return;
    // The upload connection is done with; the outcome stays on screen until read.
    if (success)
        closeUploadConnection();
    // Shown once the socket's pending replies are read: a message box held open
    // inside the socket's read would keep the other sensors' answers out of the list.
    QTimer::singleShot(0, this, [this, success] {
        FinderUi::message(m_dialogParent, FinderUi::Information, tr("m_Sensor update"),
                          success ? tr("m_Firware update is success, sensor is ready for reconnecting")
                                  : tr("m_Update file not  valid: please reboot sensor"));
    });
}

// --- console load ----------------------------------------------------------------

void CDataManager::connectTo23(const QString& ipText)
{
    // Drops any earlier console session along with its unsent bytes, so the new one starts clean.
    m_tcpSocket23->abort();
    m_tcpSocket23->connectToHost(QHostAddress(ipText), m_endpoints.consolePort, QIODevice::ReadWrite);
    connect(m_tcpSocket23, &QTcpSocket::readyRead, this, &CDataManager::dataAvailableAT23, Qt::UniqueConnection);
}

// Returns false, with nothing written, when the path is empty or the file can't be opened.
// Otherwise the command and the file are queued on the console socket; the result comes later
// through processConsoleOutput.
bool CDataManager::sendConsoleLoad(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Cleared so that a "load successful" from an earlier load is not taken for this one's.
    m_consoleText.clear();
    for (const char* piece : {"\n", "\n", "l", "o", "\n"})
        m_tcpSocket23->write(piece, 1);
    // Written in pieces so that a large file is not held in memory twice.
    while (!file.atEnd())
        m_tcpSocket23->write(file.read(64 * 1024));
    file.close();
    return true;
}

// Permits one load for this sensor. Arming alone is not enough for sendLoadResult, which also
// needs m_consoleStarted; clearing m_consoleResultSent lets the new load report again.
void CDataManager::armConsoleLoad(quint64 mac, const QString& ipText)
{
    m_consoleArmed = true;
    m_consoleStarted = false;
    m_consoleResultSent = false;
    m_consoleMac = mac;
    m_consoleAddress = QHostAddress(ipText);
}

void CDataManager::disarmConsoleLoad()
{
    m_consoleArmed = false;
    m_consoleStarted = false;
    m_consoleResultSent = false;
    m_consoleMac = 0;
    m_consoleAddress.clear();
}

void CDataManager::dataAvailableAT23()
{
    processConsoleOutput(m_tcpSocket23->readAll());
}

void CDataManager::processConsoleOutput(const QByteArray& bytes)
{
    // Only small letters and spaces are kept, so the end phrase is found even when split by reads
    // or line breaks: "load succ" and "\r\nessful" join to "load successful". The phrase has 15
    // characters, so the 64 kept when the text is cut can hold any unfinished part of it. Capitals
    // are dropped, which is why "ERROR" is looked for in the raw bytes.
    for (char c : bytes) {
        if ((c >= 'a' && c <= 'z') || c == ' ')
            m_consoleText += QLatin1Char(c);
    }
    // Console output is unbounded: keep only the tail in which the end word can lie.
    if (m_consoleText.size() > 4096)
        m_consoleText = m_consoleText.right(64);
    // After a successful load further output is still collected but no longer acted on.
    if (m_consoleDone)
        return;
    bool loaded = false;
    if (m_consoleText.contains(QLatin1String("load successful"))) {
        setConsoleDone();
        m_consoleLoadOk = true;
        sendLoadResult(true);
        m_consoleDone = true;
        closeConsole();
        loaded = true;
    }
    // Once the load is reported successful, a later "ERROR" cannot turn it round.
    if (!loaded && bytes.contains("ERROR")) {
        m_consoleLoadOk = false;
        sendLoadResult(false);
        m_consoleDone = false;
        closeConsole();
        return;
    }
    if (bytes.contains("take over running telnet session (y/N) ?")) {
        // The message box is modal, so this call does not go on until the user has answered.
        const bool yes = FinderUi::message(nullptr, FinderUi::Question, CBrandSpecific::getFinderWindowTitle(),
                                           tr("m_take over running telnet session (y/N) ?"),
                                           QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
        m_tcpSocket23->write(yes ? "y" : "N", 1);
    } else if (bytes.contains("password ?")) {
        // Answers the password prompt with an empty line.
        m_tcpSocket23->write("\r\n", 2);
    } else if (!m_consoleDone) {
        clearConsoleDone();
    }
}

void CDataManager::sendLoadResult(bool loaded)
{
    // One result per load, and only for a load we started.
    if (!m_consoleArmed || !m_consoleStarted || m_consoleResultSent) {
        // Logged as a status: 0 for loaded, 1 for failed.
        CLogger::displayMessage(QStringLiteral("Load result %1 not sent: no console load of ours waits for one")
                                    .arg(loaded ? 0 : 1),
                                QStringLiteral("LOG_INFO"));
        return;
    }
    m_consoleResultSent = true;
    // The result goes out on the query connection of port 2003, not on the console. The flush
    // hands it to the system without waiting for the event loop.
    m_tcpSocket2003->write(FinderProtocol::loadResult(loaded));
    m_tcpSocket2003->flush();
}

void CDataManager::closeConsole()
{
    // Unlike abort(), close() lets bytes already queued go out before the connection ends.
    m_tcpSocket23->close();
}

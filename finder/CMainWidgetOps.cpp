// Operations on a selected sensor: network settings, support tools and the
// auto-start batch file.
#include "CMainWidget.h"

#include "CAutoStartFileDialog.h"
#include "CDataManager.h"
#include "CFinderContext.h"
#include "CSetDialog.h"
#include "CZentoFind.h"
#include "FinderUi.h"
#include "FirmwareFile.h"

#include <CBrandSpecific.h>
#include <CCustomisationManager.h>
#include <CHelpWidget.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CTarrow.h>
#include <SensorInfo.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>

#include <utility>

// Carries out what the user asks for the selected sensor: network settings, support scripts, a
// firmware upload and files that start a program at log-in. Handlers look the record up by
// m_selectedMac, and look it up again after a step that may have replaced it. Support scripts
// report back through a member function passed to runSupportTool. An update spans several
// handlers: updateFirmware stores path and MAC before it opens the connection, onUploadConnected
// takes them and starts the transfer, and startConsoleLoad later uses m_lastFirmwarePath. The
// auto-start part builds one command and writes it as a batch file, a shell script and a desktop
// entry.
int CMainWidget::maskToPrefixLength(const QString& maskText)
{
    QString group;
    int shift = 32;
    quint64 word = 0;
    for (int i = 0; i < 16; ++i) {
        const QChar c = i < maskText.size() ? maskText.at(i) : QChar(0);
        if (c != QLatin1Char('.') && c != QChar(0)) {
            group += c;
            continue;
        }
        // The shift falls by 8 for each closed group: 24, 16, 8, 0. Further padding characters
        // take it below zero, and those empty groups are skipped, since shifting by a negative
        // amount is undefined in C++.
        shift -= 8;
        if (shift >= 0) {
            bool ok = false;
            // An empty or non-numeric group fails to parse and counts as 0, so a short text such
            // as 255.255 gives two zero octets and the result 16.
            const quint64 value = group.toUInt(&ok);
            word |= (ok ? value : 0) << shift;
        }
        group.clear();
    }
    return qPopulationCount(quint32(word));
}

// The selected active sensor when its settings may be changed here; messages
// tell why not.
SensorInfo* CMainWidget::settableSensor()
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    if (!m_activeSelection || m_selectedMac.isEmpty() || m_activeTable->currentRow() < 0) {
        FinderUi::message(this, FinderUi::Warning, title,
                          tr("m_This function is only available for active sensors, not in simulation mode."));
        return nullptr;
    }
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    // The record can be absent although a row is selected. This case returns null without a
    // message, unlike the other refusals here.
    if (!sensor)
        return nullptr;
    if (sensor->m_hardwareNumber == 0) {
        FinderUi::message(this, FinderUi::Information, title,
                          tr("m_This function is only available for KORVEX KV1 and KV2, not for QM 7."));
        return nullptr;
    }
    if (sensor->m_ipAddress != sensor->m_reportedIpAddress) {
        FinderUi::message(this, FinderUi::Information, title,
                          tr("m_Function not available because sensor is located behind router"));
        return nullptr;
    }
    // Comes last, so that a sensor refused by the checks above never leads to the administrator
    // check.
    if (!requireAdministrator())
        return nullptr;
    return sensor;
}

// The request for what the dialog holds. From protocol 2 on, a gateway equal
// to the address clears the gateway flag only where the sensor had it set.
SensorInfo CMainWidget::requestedSettings(const CSetDialog& dialog, const SensorInfo& before)
{
    SensorInfo settings;
    // The MAC address and protocol version come from the earlier record, not from the dialog: they
    // tell which sensor is meant and which protocol it speaks, and the user does not change them
    // here.
    settings.m_macAddress = before.m_macAddress;
    settings.m_protocolVersion = before.m_protocolVersion;
    settings.m_sensorName = dialog.sensorName();
    settings.m_ipAddress = CDataManager::stringToIp(dialog.ipAddress());
    settings.m_subnetMask = CDataManager::stringToIp(dialog.subnetMask());
    settings.m_gateway = CDataManager::stringToIp(dialog.gateway());
    settings.m_dhcp = dialog.isDhcp() ? 1 : 0;
    // Below protocol 2 the flag is left as SensorInfo initialises it.
    if (before.m_protocolVersion >= 2)
        settings.m_gatewayFlag = settings.m_gateway == settings.m_ipAddress && before.m_gatewayFlag ? 0 : 1;
    return settings;
}

// Opens the settings dialog for the sensor and sends what it holds when the user accepts.
// settableSensor has shown its message by the time it returns null, so this method just stops. The
// request is built from the copy taken before the dialog opens, never from the record pointer
// afterwards.
void CMainWidget::onSet()
{
    SensorInfo* sensor = settableSensor();
    if (!sensor)
        return;
    const QString ipText = CDataManager::ipToString(sensor->m_ipAddress);
    const QString maskText = CDataManager::ipToString(sensor->m_subnetMask);
    bool broadcast = true;
    // A sensor added by address is reached on its query connection when possible.
    if (sensor->m_queriedOverTcp) {
        // A true result ends the operation: a connection by address could not tell two sensors
        // with the same address apart.
        if (checkDuplicateIp(sensor->m_ipAddress, true))
            return;
        // Made while the dialog is open; the request takes it when it stands
        // by then, and is broadcast when it failed.
        m_dataManager->connectTo2003(ipText);
        broadcast = false;
    }
    showHelp(QStringLiteral("ZfSet.html"));
    auto* dialog = new CSetDialog(ipText, maskText, CDataManager::gatewayText(*sensor), sensor->m_sensorName,
                                  maskToPrefixLength(maskText), this);
    dialog->setWindowTitle(CBrandSpecific::getFinderWindowTitle());
    dialog->setDhcp(sensor->m_dhcp != 0);
    // The MAC address is passed as text, and the dialog gets the record's DHCP state before it
    // opens, so an accepted dialog with nothing changed asks for the same DHCP setting again.
    dialog->setMacAddress(CTarrow::getMacAddress(sensor->m_macAddress));
    // The record may be replaced while the dialog is open: a copy is kept.
    const SensorInfo before = *sensor;
    if (FinderUi::exec(dialog) == QDialog::Accepted) {
        SensorInfo settings = requestedSettings(*dialog, before);
        // The old address is passed beside the request because settings already holds the new one,
        // and the sensor still answers at the old one until the change takes effect.
        m_dataManager->setNetworkSettings(&settings, broadcast, before.m_ipAddress);
        // Searches again, since the list still shows the values from before the change.
        onFind();
    }
    delete dialog;
}

// --- support tools -----------------------------------------------------------

void CMainWidget::onCellPressed(int, int)
{
    // The cell signal comes for every mouse button, so the button state is read here to let only
    // the right one open the menu. Without a support menu nothing happens.
    if (!m_supportMenu || !(QApplication::mouseButtons() & Qt::RightButton))
        return;
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor || sensor->m_hardwareNumber == 0)
        return;
    m_consoleAction->setEnabled(true);
    m_deleteJobsAction->setEnabled(true);
    m_backupAction->setEnabled(true);
    // The shutdown entry stays disabled whatever sensor is selected, while the other three are
    // enabled each time before the menu opens.
    m_shutdownAction->setEnabled(false);
    m_supportMenu->exec(QCursor::pos());
}

// Common entry check of the support tools. Null means stop without a further message: either there
// is no record for the selected MAC, or the duplicate check found its address in use more than
// once. The tools reach the sensor by address alone, so an ambiguous address must not get through.
SensorInfo* CMainWidget::supportSensor()
{
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor || checkDuplicateIp(sensor->m_ipAddress, true))
        return nullptr;
    return sensor;
}

namespace {
// The console client of the support folder on this system.
QString consoleTool()
{
    // The same name serves twice in startConsole: as the program searched for in the PATH and as
    // the file name of the script in the support folder. Changing it affects both.
    return QStringLiteral("telnet");
}

// Terminal programs a Debian desktop may have, the system's own choice first,
// with the option that precedes the command to run in them.
struct TerminalProgram
{
    const char* name;
    // Empty where the terminal takes the command directly after its own name; terminalCommand then
    // adds no argument at all, because an empty one would be taken as the program to run.
    const char* option;
};
// The order is the order of preference: terminalCommand takes the first entry it finds installed.
// Each option must be the one its terminal expects, since the script path and its arguments follow
// it as separate arguments.
constexpr TerminalProgram kTerminals[] = {
    {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"konsole", "-e"}, {"xfce4-terminal", "-x"},
    {"mate-terminal", "-x"},       {"terminator", "-x"},     {"tilix", "-e"},   {"alacritty", "-e"},
    {"kitty", ""},                 {"urxvt", "-e"},          {"xterm", "-e"},
};

QString scriptName(const char* base)
{
    return QLatin1String(base) + QStringLiteral(".sh");
}
// The first lines a support tool wrote to its error stream, for the user's message.
QString toolErrors(const QByteArray& err)
{
    // Trimming first keeps leading blank lines from using up the six lines that are kept. Empty
    // output gives an empty string, which the callers test before they add it to their message.
    return QString::fromLocal8Bit(err).trimmed().split(QLatin1Char('\n')).mid(0, 6).join(QLatin1Char('\n'));
}
bool askSupport(const QString& text)
{
    return FinderUi::message(nullptr, FinderUi::Question, QStringLiteral("Support"), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}
} // namespace

// Puts the first installed terminal in front of the command. With xterm as the only one found, the
// result is its full path, then -e, then the command's own words. An empty list means that no
// terminal was found; callers must test for that before they take the first element.
QStringList CMainWidget::terminalCommand(const QStringList& command)
{
    for (const TerminalProgram& t : kTerminals) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(t.name));
        if (path.isEmpty())
            continue;
        QStringList out{path};
        if (*t.option)
            out << QLatin1String(t.option);
        return out + command;
    }
    return {};
}

// Opens a console to the given address and port in a separate terminal window. Each way this can
// fail shows the plain telnet command, so the user can still type it by hand.
void CMainWidget::startConsole(const QString& address, quint16 port)
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    const QString typed = QStringLiteral("telnet %1 %2").arg(address).arg(port);
    // Checked before the terminal is started: without the client the new window would have nothing
    // to run, and the message would not appear in this program.
    if (QStandardPaths::findExecutable(consoleTool()).isEmpty()) {
        FinderUi::message(this, FinderUi::Warning, title,
                          tr("m_The sensor console needs the telnet client (Debian package \"telnet\"). Install it, "
                             "then run in a terminal:")
                              + QStringLiteral("\n\n") + typed);
        return;
    }
    // The console runs in a terminal window of its own; the tool then talks to
    // that window directly.
    const QString folder = CTarrow::currentPath();
    const QString script = folder + QDir::separator() + QStringLiteral("support") + QDir::separator() + consoleTool();
    // The words stay a list all the way to the start of the process, so a folder name with spaces
    // needs no quoting. The script is handed to /bin/sh and therefore does not need its execute
    // permission.
    const QStringList command = terminalCommand({QStringLiteral("/bin/sh"), script, address, QString::number(port)});
    if (command.isEmpty()) {
        FinderUi::message(this, FinderUi::Information, title,
                          tr("m_No terminal program was found to open the sensor console in. Run this command in a "
                             "terminal:")
                              + QStringLiteral("\n\n") + typed);
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable is added to a copy of this program's environment, so the terminal still gets
    // the display and session settings it needs, and this program's own environment stays
    // unchanged.
    environment.insert(QStringLiteral("ZENTO_SUPPORT_NO_TERMINAL"), QStringLiteral("1"));
    if (!FinderUi::startDetached(command.first(), command.mid(1), folder, environment))
        FinderUi::message(this, FinderUi::Warning, title,
                          tr("m_The terminal program could not be started. Run this command in a terminal:")
                              + QStringLiteral("\n\n") + typed);
}

void CMainWidget::onTelnet23()
{
    SensorInfo* sensor = supportSensor();
    if (!sensor)
        return;
    startConsole(CTarrow::ipToString(sensor->m_ipAddress), m_dataManager->endpoints().consolePort);
}

// Asks before it looks the sensor up, so the record pointer is fresh when it is used: a search
// that runs while the question is open cannot leave it stale.
void CMainWidget::onTelnet2002()
{
    if (!askSupport(QStringLiteral("You can stop running firmware on sensor by sending ']' token manually,\nin following "
                                   "connect dialog.\nContinue?\nFirmware can be re-started after re-powering of the sensor.")))
        return;
    SensorInfo* sensor = supportSensor();
    if (!sensor)
        return;
    startConsole(CTarrow::ipToString(sensor->m_ipAddress), m_dataManager->endpoints().firmwarePort);
}

void CMainWidget::onDeleteJobsOnSensor()
{
    SensorInfo* sensor = supportSensor();
    if (!sensor)
        return;
    // The address is copied into a string before the question opens. The sensor pointer is not
    // used after that, because the record may be replaced while the user decides.
    const QString address = CTarrow::ipToString(sensor->m_ipAddress);
    if (!askSupport(QStringLiteral("Delete all jobs on sensor?\nJob informations are not recoverable!\nPlease re-power "
                                   "sensor after deletion.")))
        return;
    runSupportTool("ftp_job_delete", address, &CMainWidget::jobDeletionFinished);
}

// Starts a script of the support folder with the sensor address as its only argument and returns
// at once. The address is captured by value, so the outcome names the sensor the tool was started
// for even if another one is selected by then.
void CMainWidget::runSupportTool(const char* tool, const QString& address, ToolFinished finished)
{
    // Run while the window goes on; the outcome is told when the tool ends.
    const QString folder = CTarrow::currentPath();
    const QString script = folder + QDir::separator() + QStringLiteral("support") + QDir::separator() + scriptName(tool);
    // The window may be closed before the tool ends. The guarded pointer turns null in that case
    // and the result is dropped instead of being delivered to a destroyed object.
    QPointer<CMainWidget> self(this);
    FinderUi::run(QStringLiteral("/bin/sh"), {script, address}, folder, this,
                  [self, address, finished](bool done, int exitCode, const QByteArray& out, const QByteArray& err) {
                      if (self)
                          (self->*finished)(address, done && exitCode == 0, out, err);
                  });
}

// Success is reported only when the script returned 0 and its summary line was found. In every
// other case the user gets a warning, which still gives the number of deleted jobs if the summary
// is there, because those jobs are gone and the sensor has to be powered up again.
void CMainWidget::jobDeletionFinished(const QString& address, bool ok, const QByteArray& out, const QByteArray& err)
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    // The tool's summary: "<n> job(s) deleted on <address>; re-power the sensor".
    static const QRegularExpression summary(QStringLiteral("^(\\d+) job\\(s\\) deleted on "),
                                            QRegularExpression::MultilineOption);
    // The multiline option lets the pattern match at the start of any line, so output printed
    // before the summary does no harm. For "3 job(s) deleted on ..." the captured group is 3.
    const QRegularExpressionMatch m = summary.match(QString::fromLocal8Bit(out));
    const QString deleted =
        m.hasMatch() ? tr("m_%1 job(s) deleted on the sensor %2; re-power the sensor.").arg(m.captured(1), address) : QString();
    if (ok && m.hasMatch()) {
        FinderUi::message(this, FinderUi::Information, title, deleted);
        return;
    }
    const QString errors = toolErrors(err);
    QString text = tr("m_The jobs on the sensor %1 could not all be deleted.").arg(address);
    if (m.hasMatch())
        text += QLatin1Char('\n') + deleted;
    if (!errors.isEmpty())
        text += QStringLiteral("\n\n") + errors;
    CLogger::displayMessage(QStringLiteral("Job deletion on %1 failed: %2").arg(address, errors), QStringLiteral("LOG_EXCEPTION"));
    FinderUi::message(this, FinderUi::Warning, title, text);
}

void CMainWidget::onBackupLicenses()
{
    SensorInfo* sensor = supportSensor();
    if (!sensor)
        return;
    const QString address = CTarrow::ipToString(sensor->m_ipAddress);
    if (!askSupport(QStringLiteral("Backup sensor files to pc?")))
        return;
    runSupportTool("ftp_get", address, &CMainWidget::backupFinished);
}

// Works like jobDeletionFinished, but its summary also carries the folder. The second group runs
// to the end of the line, so a folder name with spaces is captured whole.
void CMainWidget::backupFinished(const QString& address, bool ok, const QByteArray& out, const QByteArray& err)
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    // The tool's summary: "<n> file(s) of <address> saved in <folder>".
    static const QRegularExpression summary(QStringLiteral("^(\\d+) file\\(s\\) of \\S+ saved in (.+)$"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = summary.match(QString::fromLocal8Bit(out));
    const QString errors = toolErrors(err);
    if (ok && m.hasMatch()) {
        FinderUi::message(this, FinderUi::Information, title,
                          tr("m_%1 file(s) of the sensor %2 were saved in %3.")
                              .arg(m.captured(1), address, QDir::toNativeSeparators(m.captured(2))));
        return;
    }
    QString text = tr("m_The backup of the sensor files of %1 failed.").arg(address);
    // Where nothing was saved the tool leaves no folder to point to.
    if (m.hasMatch() && m.captured(1) != QLatin1String("0"))
        text += QLatin1Char('\n')
            + tr("m_%1 file(s) of the sensor %2 were saved in %3.")
                  .arg(m.captured(1), address, QDir::toNativeSeparators(m.captured(2)));
    if (!errors.isEmpty())
        text += QStringLiteral("\n\n") + errors;
    CLogger::displayMessage(QStringLiteral("Backup of %1 failed: %2").arg(address, errors), QStringLiteral("LOG_EXCEPTION"));
    FinderUi::message(this, FinderUi::Warning, title, text);
}

// --- firmware update -----------------------------------------------------------

namespace {
// Makes the update and reset actions usable again after an update has ended or been given up.
// Either action may be null and is then skipped.
void enableActions(CMainWidget* w)
{
    if (QAction* a = w->updateAction())
        a->setEnabled(true);
    if (QAction* a = w->softResetAction())
        a->setEnabled(true);
}
} // namespace

// Checks selection, address and rights, then leaves the choice of the file to updateFirmware. The
// hardware check stands after the events have run, so it judges the record that is current at that
// point.
void CMainWidget::onUpdate()
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!m_activeSelection || m_selectedMac.isEmpty() || m_activeTable->currentRow() < 0 || !sensor) {
        FinderUi::message(this, FinderUi::Warning, title,
                          tr("m_This function is only available for active sensors, not in simulation mode."));
        return;
    }
    if (checkDuplicateIp(sensor->m_ipAddress, true))
        return;
    if (!requireAdministrator())
        return;
    showHelp(QStringLiteral("ZfUpdate.html"));
    // Lets waiting events be handled before the update goes on. Handlers run in here can change
    // the selection or the sensor list, which is why both are checked again below and the earlier
    // pointer must not be used.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    if (m_selectedMac.isEmpty())
        return;
    // A search during the events may have replaced the record.
    sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor)
        return;
    if (sensor->m_hardwareNumber == 0) {
        FinderUi::message(this, FinderUi::Warning, title, tr("m_Operation does not support on selected sensor"));
        return;
    }
    // Must come before the new update starts, so that a finished state left by an earlier one is
    // not taken for this one's.
    m_dataManager->clearConsoleDone();
    // One question only: updateFirmware asks once the file is chosen, naming it.
    updateFirmware();
}

// Reads the four version numbers from the file name. Both Firmware_V2.3.0.12.kvf and
// Firmware_V2_3_0_12.kvf give 2, 3, 0, 12. Any other number of parts, a part that is no number or
// a negative one gives false, and version is then left untouched.
bool CMainWidget::firmwareFileVersion(const QString& fileName, QList<int>& version)
{
    const int at = fileName.lastIndexOf(QLatin1String("Firmware_V"));
    if (at < 0)
        return false;
    // The marker Firmware_V is 10 characters long, so this starts at the first digit. The last
    // occurrence is used, so the same text earlier in the name does not matter.
    QString part = fileName.mid(at + 10);
    part.remove(QLatin1String(".kvf"));
    // One underscore in the rest makes it the separator for the whole version. A mixed form such
    // as 2.3.0_12 therefore splits into two parts and is refused.
    const QStringList parts = part.split(part.contains(QLatin1Char('_')) ? QLatin1Char('_') : QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    QList<int> out;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0)
            return false;
        out << v;
    }
    version = out;
    return true;
}

bool CMainWidget::crossesFlashThreshold(const QList<int>& file, const QList<int>& sensor, const QList<int>& threshold)
{
    const auto less = [](const QList<int>& a, const QList<int>& b) {
        for (int i = 0; i < 4; ++i)
            if (a.value(i) != b.value(i))
                return a.value(i) < b.value(i);
        return false;
    };
    return file.value(3) < 100 && less(file, threshold) && !less(sensor, threshold);
}

// Accepts a file only if its name contains both the hardware name and the type name of the
// selected sensor. Spaces are removed on both sides and case is ignored, so a property name with a
// space matches a file name written without it. The content of the file is not looked at here.
bool CMainWidget::checkFirmwareFileName(const QString& fileName)
{
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor)
        return false;
    CJobPropertyMap* map = CFinderContext::getInstance()->propertyMap();
    QString hardware = map->getPropertyName(QStringLiteral("Hardware"), sensor->m_hardwareNumber);
    QString type = map->getPropertyName(QStringLiteral("Sensor"), sensor->m_sensorType);
    QString name = fileName;
    name.remove(QLatin1Char(' '));
    hardware.remove(QLatin1Char(' '));
    type.remove(QLatin1Char(' '));
    const QString title = CBrandSpecific::getFinderWindowTitle();
    if (!name.contains(hardware, Qt::CaseInsensitive)) {
        FinderUi::message(this, FinderUi::Information, title, tr("m_Hardware type is mismatching, update is aborted"));
        return false;
    }
    if (!name.contains(type, Qt::CaseInsensitive)) {
        FinderUi::message(this, FinderUi::Information, title, tr("m_Sensor type is mismatching, update is aborted"));
        return false;
    }
    return true;
}

// Takes the user from choosing a file to opening the connection. connectTo2002 is reached only
// after the name, version, threshold and framing checks have passed and the user has confirmed;
// the transfer itself starts in onUploadConnected.
void CMainWidget::updateFirmware()
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    const QString path =
        FinderUi::openFileName(this, tr("m_Open firmware file"), CTarrow::currentPath(), tr("m_firmware (*.kvf)"));
    // Without a slash lastIndexOf gives -1, and the name starts at 0, which is the whole text. A
    // cancelled dialog gives an empty path and is caught by the next test.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (path.isEmpty() || !checkFirmwareFileName(fileName)) {
        enableActions(this);
        m_dataManager->closeConsole();
        m_dataManager->closeUploadConnection();
        return;
    }
    // Looked up only now, since the record may have been replaced while the file dialog was open.
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor || checkDuplicateIp(sensor->m_ipAddress, true))
        return;
    QList<int> sensorVersion;
    for (const QString& p : CTarrow::getFirmwareVersion(sensor->m_firmwareVersion).split(QLatin1Char('.')))
        sensorVersion << p.toInt();
    QList<int> fileVersion;
    if (!firmwareFileVersion(fileName, fileVersion)) {
        FinderUi::message(this, FinderUi::Warning, title, tr("m_InvalidUpdateFileName"));
        return;
    }
    const QString flash2 = CCustomisationManager::getInstance()->getBrandData()->getStringValue(
        QStringLiteral("setup"), QStringLiteral("firmware_version_flash2"));
    // A brand without this setting has no threshold to compare with: the gap is logged and the
    // update goes on.
    if (flash2.isEmpty()) {
        CLogger::displayMessage(QStringLiteral("Warning: FW_VERSION_FLASH2 tag in Brand.xml missing."),
                                QStringLiteral("LOG_INFO"));
    } else {
        QList<int> threshold;
        for (const QString& p : flash2.split(QLatin1Char('.')))
            threshold << p.toInt();
        if (crossesFlashThreshold(fileVersion, sensorVersion, threshold)) {
            FinderUi::message(this, FinderUi::Warning, title, tr("m_AbortFirmwareUpdate_Flash2"));
            return;
        }
    }
    // A sensor that cannot install a file cut short still answers the search
    // after the upload, which reads as success: a file whose own framing ends
    // inside its contents is refused here. Any other file goes to the sensor,
    // which judges it and refuses what it cannot take.
    if (FirmwareFile::checkFile(path) == FirmwareFile::Form::CutShort) {
        FinderUi::message(this, FinderUi::Warning, title,
                          tr("m_The file %1 is cut short: it ends inside its contents after %2 bytes.")
                                  .arg(fileName)
                                  .arg(QFileInfo(path).size())
                              + QStringLiteral("\r\n") + tr("m_Nothing was sent to the sensor."));
        return;
    }
    // Taken before the question, so that the connection does not depend on the record pointer
    // after the message box has closed.
    const QString address = CTarrow::ipToString(sensor->m_ipAddress);
    if (FinderUi::message(this, FinderUi::Question, tr("m_Update"),
                          tr("m_Want to update sensor by ") + fileName + QStringLiteral("?"),
                          QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_lastFirmwarePath = path;
    // These two must be set before the connection is started, because onUploadConnected reads
    // them. The MAC is stored separately from m_selectedMac, so selecting another row in the
    // meantime does not redirect the upload.
    m_pendingUploadPath = path;
    m_pendingUploadMac = m_selectedMac;
    m_dataManager->connectTo2002(address);
}

void CMainWidget::onUploadConnected(const QString& address)
{
    // Takes the path and clears it in one step, so a second connected signal finds it empty and
    // cannot start the same upload twice.
    const QString path = std::exchange(m_pendingUploadPath, QString());
    SensorInfo* s = path.isEmpty() ? nullptr : m_dataManager->sensorByMac(m_pendingUploadMac);
    if (!s) {
        // The sensor left the list while the connection was being made.
        m_dataManager->closeUploadConnection();
        enableActions(this);
        return;
    }
    // Armed before the transfer starts, so that the console step already knows its sensor and
    // address when the upload reaches it.
    m_dataManager->armConsoleLoad(s->m_macAddress, address);
    m_dataManager->startFirmwareUpload(path, s->m_macAddress,
                                       s->m_queriedOverTcp ? CTarrow::ipToString(s->m_ipAddress) : QString());
}

void CMainWidget::onUploadConnectFailed(const QString& address, const QString& error)
{
    // Drops the waiting file, so that a later connection does not send it without a new question
    // to the user.
    m_pendingUploadPath.clear();
    FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                      tr("m_Unable to connect to the Ip address: ") + address + QStringLiteral("\r\n") + tr("m_Error: ")
                          + error);
}

void CMainWidget::onUploadBrokenOff(const QString& address, const QString& error)
{
    enableActions(this);
    FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                      tr("m_The connection to %1 broke off during the transfer: the sensor did not get the whole file.")
                              .arg(address)
                          + QStringLiteral("\r\n") + tr("m_Error: ") + error);
}

void CMainWidget::onUploadFileCutShort(const QString& fileName, qint64 sent, qint64 size)
{
    enableActions(this);
    FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                      tr("m_The file %1 ended after %2 of %3 bytes during the transfer: it was changed or cannot be read.")
                              .arg(fileName)
                              .arg(sent)
                              .arg(size)
                          + QStringLiteral("\r\n") + tr("m_The upload was stopped; the sensor did not get the whole file."));
}

// Closes both connections of an update, the one for the upload and the console. onUploadAccepted
// uses it as well, before it enables the actions again.
void CMainWidget::onProgressClose()
{
    m_dataManager->closeUploadConnection();
    m_dataManager->closeConsole();
}

void CMainWidget::onUploadAccepted()
{
    onProgressClose();
    enableActions(this);
}

void CMainWidget::onWrongUpdateFile()
{
    FinderUi::message(this, FinderUi::Information, tr("m_Sensor update"), tr("m_Wrong *.msf file loaded!!!"));
    enableActions(this);
}

// Console step of a running update: connects to the sensor and has it load the file kept in
// m_lastFirmwarePath. An empty or ambiguous address, or a command that could not be sent, ends in
// onRejected, so the waiting side gets a negative result instead of none.
void CMainWidget::startConsoleLoad()
{
    // The sensor of the update we started, not whatever is selected now.
    const QString address = m_dataManager->consoleLoadAddress();
    if (address.isEmpty() || checkDuplicateIp(CTarrow::stringToIp(address), true)) {
        onRejected();
        return;
    }
    m_dataManager->connectTo23(address);
    if (!m_dataManager->sendConsoleLoad(m_lastFirmwarePath)) {
        enableActions(this);
        onRejected();
    }
}

// Ends an update that cannot go on: closes the console, passes on a negative load result and makes
// the actions usable again.
void CMainWidget::onRejected()
{
    m_dataManager->closeConsole();
    m_dataManager->sendLoadResult(false);
    enableActions(this);
}

// Shows two messages in turn: the general one from onWrongUpdateFile, which also enables the
// actions again, and then the particular cause. onRestoreFailed follows the same pattern.
void CMainWidget::onNoFreeMemory()
{
    onWrongUpdateFile();
    FinderUi::message(this, FinderUi::Information, QStringLiteral("m_Update"),
                      QStringLiteral("m_Update failed!!! Free memory(RAM) not available on sensor"));
}

void CMainWidget::onRestoreFailed()
{
    onWrongUpdateFile();
    FinderUi::message(this, FinderUi::Information, QStringLiteral("m_Update"),
                      QStringLiteral("m_Failed to restore sensor specific files"));
}

// --- auto-start batch file -----------------------------------------------------

QString CMainWidget::startupFolderPath()
{
    // The desktop's autostart folder takes programs to start at log-on.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    const QString folder = config + QStringLiteral("/autostart");
    // The folder is only reported when it exists and is not created here. An empty result makes
    // chooseAutoStartFile fall back to the home folder.
    return QFileInfo(folder).isDir() ? folder : QString();
}

// Writes the explanatory head of the batch file: its purpose, then the permitted values of each
// argument. The values for capability, hardware and type are read from the property map, so the
// text follows the map without a change here.
void CMainWidget::writeAutoStartHeader(QIODevice* file)
{
    const QString config = CBrandSpecific::getConfigAppName();
    const QString view = CBrandSpecific::getViewAppName();
    const QString finder = CBrandSpecific::getFinderAppName();
    const QString rule = QStringLiteral("REM ") + QString(76, QLatin1Char('-'));
    QStringList lines;
    // Plus binds tighter than the stream operator, so each chain joined by plus becomes one line
    // of the file. A chain broken up with the operator instead would produce a line without REM,
    // which the batch file would try to run.
    lines << rule << QStringLiteral("REM Batch file to launch '") + config + QStringLiteral("' or '") + view + QStringLiteral("'.")
          << QStringLiteral("REM") << QStringLiteral("REM Usage:")
          << QStringLiteral("REM Batch file may be used to launch '") + config + QStringLiteral("' or '") + view
            + QStringLiteral("'.")
          << QStringLiteral("REM directly instead of launching it via '") + finder + QStringLiteral("', eg. by putting it")
          << QStringLiteral("REM into the autostart folder.")
          << QStringLiteral("REM Note that the program arguments have to be adjusted manually, in particular")
          << QStringLiteral("REM the IP address. If batch file is located in folder different from folder of")
          << QStringLiteral("REM program '")
            + CCustomisationManager::getInstance()->getBrandData()->getStringValue(QStringLiteral("setup"),
                                                                                    QStringLiteral("config_app"))
            + QStringLiteral("', the absolute path has to be used.")
          << QStringLiteral("REM") << QStringLiteral("REM Argument values:");
    CJobPropertyMap* map = CFinderContext::getInstance()->propertyMap();
    // Adds a heading and one line per entry of the named list, the stored value first and its name
    // after the colon, because the value is what goes into the argument.
    const auto section = [&](const QString& title, const QString& name) {
        lines << QStringLiteral("REM ") + title;
        const QStringList keys = map->propertyNameList(name);
        for (const QString& key : keys)
            lines << QStringLiteral("REM   ") + map->getStringValue(name, key) + QStringLiteral(": ") + key;
    };
    section(QStringLiteral("/capability:"), QStringLiteral("capability"));
    section(QStringLiteral("/hardware:"), QStringLiteral("Hardware"));
    section(QStringLiteral("/type:"), QStringLiteral("Sensor"));
    lines << QStringLiteral("REM /ipaddress:") << QStringLiteral("REM   IP address, eg. 192.168.100.100")
          << QStringLiteral("REM /mode:") << QStringLiteral("REM   config: ") + config << QStringLiteral("REM   view: ") + view
          << QStringLiteral("REM   offline: ") + config + QStringLiteral(" in simulation mode") << QStringLiteral("REM /user:")
          << QStringLiteral("REM   admin: highest level of rights, to be used for '") + config + QStringLiteral("'")
          << QStringLiteral("REM   user: medium level of rights") << QStringLiteral("REM   worker: lowest level of rights")
          << QStringLiteral("REM /brand:") << QStringLiteral("REM   ") + CCustomisationManager::getInstance()->brand()
          << QStringLiteral("REM") << QStringLiteral("REM ") + CBrandSpecific::getCopyRightString() << rule << QString()
          << QStringLiteral("REM Absolute path:")
          << QStringLiteral("REM Activate the following 2 lines by removing 'REM' if absolute path is needed.")
          << QStringLiteral("REM Adjust absolute path according to your installation and to correct sensor")
          << QStringLiteral("REM type and sensor version!");
    // Each line ends in CR LF, as batch files expect, and is written as Latin-1. The device must
    // already be open for writing.
    for (const QString& line : lines)
        file->write(line.toLatin1() + "\r\n");
}

// An active sensor must be known, reachable at a single address and of a
// hardware that has the feature; messages tell why not.
bool CMainWidget::checkAutoStartSelection()
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    const auto info = [&](const QString& text) { FinderUi::message(this, FinderUi::Information, title, text); };
    if (!m_activeSelection && m_simulationTable->currentRow() < 0) {
        info(tr("m_Please select a sensor to generate auto start file"));
        return false;
    }
    // A simulated sensor has no address or hardware to check, so a selected row is enough.
    if (!m_activeSelection)
        return true;
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor) {
        info(tr("m_Invalid sensor info"));
        return false;
    }
    if (checkDuplicateIp(sensor->m_ipAddress, true))
        return false;
    if (sensor->m_hardwareNumber == 0) {
        info(tr("m_Auto start file feature is not supported for selected hardware type"));
        return false;
    }
    return true;
}

// Replaces the mode "view" by "zentoview" for certain manufacturers; every other mode is returned
// unchanged. For one manufacturer this holds at any firmware, for the other only below version
// 1.8. The names are compared exactly, so only the spellings listed here match.
QString CMainWidget::autoStartMode(const QString& chosen, const QString& manufacturer, const QString& firmware)
{
    if (chosen != QLatin1String("view"))
        return chosen;
    const QStringList parts = firmware.split(QLatin1Char('.'));
    const bool older = parts.size() == 4
        && (parts.at(0).toInt() < 1 || (parts.at(0).toInt() == 1 && parts.at(1).toInt() < 8));
    if (manufacturer == QLatin1String("Kalvexa") || manufacturer == QLatin1String("KalVexa")
        || manufacturer == QLatin1String("kalvexa")
        || ((manufacturer == QLatin1String("Astrelle") || manufacturer == QLatin1String("astrelle")) && older))
        return QStringLiteral("zentoview");
    return chosen;
}

// The chooser starts where the last auto-start file went, else in the
// desktop's autostart folder, else in the user's home folder; the folder
// chosen is remembered. Empty when the user cancels.
QString CMainWidget::chooseAutoStartFile()
{
    CPreferences* prefs = CFinderContext::getInstance()->finderPreferences();
    QString start = prefs->getStringValue(QStringLiteral("general"), QStringLiteral("autostart_dir"));
    // A remembered folder may have been deleted or renamed since, so it is used only while it
    // still exists.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = startupFolderPath();
    if (start.isEmpty())
        start = QDir::homePath();
    const QString chosen = FinderUi::saveFileName(this, tr("m_Autostart file"),
                                                  start + QDir::separator() + CBrandSpecific::getAutostartBatchname(),
                                                  tr("m_Batch file (*.bat)"));
    if (chosen.isEmpty())
        return QString();
    // Stored as soon as the user has chosen, so the folder is remembered even if writing the files
    // fails later.
    prefs->setStringValue(QStringLiteral("general"), QStringLiteral("autostart_dir"), QFileInfo(chosen).absolutePath());
    CFinderContext::getInstance()->saveFinderPreferences();
    return chosen;
}

// Writes the batch file through a QSaveFile, so an existing file is replaced only when the new one
// is complete. If opening fails, nothing is written and commit returns false, which gives the
// caller one result for both failures.
bool CMainWidget::writeAutoStartBatch(const QString& path, const QString& program, const QString& folder,
                                      const QString& commandLine)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        writeAutoStartHeader(&file);
        const QString nativeFolder = QDir::toNativeSeparators(folder);
        // The program path is made relative to the folder because the batch file changes into that
        // folder before it starts the program.
        QString relative = QDir(folder).relativeFilePath(program);
        QStringList body;
        // The first element is the text before the first separator: C: for a Windows path, so that
        // the drive is changed before cd, and an empty line for a path such as /opt/tools.
        body << QString() << nativeFolder.split(QDir::separator()).value(0)
             << QStringLiteral("cd \"") + nativeFolder + QStringLiteral("\"")
             << QStringLiteral("PATH=") + QString(nativeFolder).remove(QLatin1Char('"')) << QString()
             << QStringLiteral("Start ") + relative + QStringLiteral(" ") + commandLine;
        for (const QString& line : body)
            file.write(line.toLatin1() + "\r\n");
        file.write("End");
    }
    return file.commit();
}

// What the Linux desktop runs at log-in: a shell script with the batch file's
// commands beside it, and an autostart entry that starts the script. Answers
// the files that could not be written.
QStringList CMainWidget::writeAutoStartLinuxFiles(const QFileInfo& chosen, const QString& mode, const QString& user)
{
    QStringList failed;
    QString scriptProgram, scriptFolder;
    // Fills scriptProgram and scriptFolder as well as returning the arguments, so it must run
    // before the script is written. The arguments are a list here, not one command line, since
    // each is quoted separately for the shell.
    const QStringList arguments = buildArguments(mode, user, scriptProgram, scriptFolder, false);
    // baseName ends at the first dot, so start.bat gives start.sh and my.start.bat gives my.sh.
    // The entry below takes its name in the same way.
    const QString script = chosen.absolutePath() + QLatin1Char('/') + chosen.baseName() + QStringLiteral(".sh");
    const bool scriptWritten = writeAutoStartScript(script, scriptProgram, scriptFolder, arguments);
    if (!scriptWritten)
        failed << script;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString entry = config + QStringLiteral("/autostart/") + chosen.baseName() + QStringLiteral(".desktop");
    // Without its script an entry would start nothing at log-in: it is not written then.
    if (scriptWritten && (config.isEmpty() || !writeAutoStartEntry(entry, script)))
        failed << entry;
    return failed;
}

// Runs the whole sequence: check the selection, ask for mode and user, build the command, ask for
// the place, write the files. Nothing is written until the user has chosen a file. One failed file
// does not stop the others; all failures are logged one by one and shown in one message.
void CMainWidget::generateAutoStartFile()
{
    if (!checkAutoStartSelection())
        return;
    CAutoStartFileDialog dialog(m_activeSelection, this);
    if (FinderUi::exec(&dialog) != QDialog::Accepted)
        return;
    const QString manufacturer = CCustomisationManager::getInstance()->getBrandData()->getStringValue(
        QStringLiteral("setup"), QStringLiteral("manufacturer"));
    // Looked up after the dialog has closed, so the firmware version comes from the current
    // record. A simulated sensor has none and gives an empty version.
    SensorInfo* sensor = m_activeSelection ? m_dataManager->sensorByMac(m_selectedMac) : nullptr;
    const QString firmware = sensor ? CTarrow::getFirmwareVersion(sensor->m_firmwareVersion) : QString();
    const QString mode = autoStartMode(dialog.mode(), manufacturer, firmware);
    QString program, folder;
    const QString commandLine = buildCommandLine(mode, dialog.user(), program, folder, false);
    if (commandLine.isEmpty())
        return;
    const QString chosen = chooseAutoStartFile();
    if (chosen.isEmpty())
        return;
    const QFileInfo chosenInfo(chosen);
    // The ending is set here whatever the user typed, so start.txt or plain start both become
    // start.bat.
    const QString path = chosenInfo.absolutePath() + QDir::separator() + chosenInfo.baseName() + QStringLiteral(".bat");
    QStringList failed;
    if (!writeAutoStartBatch(path, program, folder, commandLine))
        failed << path;
    failed << writeAutoStartLinuxFiles(chosenInfo, mode, dialog.user());
    for (const QString& name : qAsConst(failed))
        CLogger::displayMessage(QStringLiteral("Auto-start file \"%1\" could not be written").arg(name),
                                QStringLiteral("LOG_EXCEPTION"));
    if (!failed.isEmpty())
        FinderUi::message(this, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(),
                          tr("m_The auto-start file could not be written: %1")
                              .arg(QDir::toNativeSeparators(failed.join(QStringLiteral(", ")))));
}

namespace {
// One word for a POSIX shell: single-quoted, a quote inside written as '\''.
QString shellWord(const QString& text)
{
    QString quoted = text;
    // The shell knows no escape inside single quotes, so the quote is closed, an escaped quote
    // added and the quoting opened again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

bool CMainWidget::writeAutoStartScript(const QString& path, const QString& program, const QString& folder,
                                       const QStringList& arguments)
{
    // Each word is quoted by itself, so spaces, dollar signs and quotes in paths or arguments
    // reach the program unchanged.
    QStringList words{shellWord(program)};
    for (const QString& argument : arguments)
        words << shellWord(argument);
    QString text = QStringLiteral("#!/bin/sh\n# Starts '%1' at log-in, as the batch file beside this script does.\n")
                       .arg(CBrandSpecific::getConfigAppName());
    // If the folder is gone the script stops here instead of starting the program from some other
    // directory.
    text += QStringLiteral("cd ") + shellWord(folder) + QStringLiteral(" || exit 1\n");
    // The colon and the old value are added only when PATH is set and not empty. A trailing colon
    // would leave an empty entry, which the shell reads as the current directory.
    text += QStringLiteral("PATH=") + shellWord(folder) + QStringLiteral("${PATH:+:$PATH}\nexport PATH\n");
    // With exec the program takes the place of the shell, so no idle shell process stays behind
    // for the session.
    text += QStringLiteral("exec ") + words.join(QLatin1Char(' ')) + QLatin1Char('\n');
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    if (!file.commit())
        return false;
    // Set after commit, when the file stands under its final name. The execute right is added to
    // the rights the file already has; if this fails the script counts as not written, and no
    // entry is made for it.
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

bool CMainWidget::writeAutoStartEntry(const QString& path, const QString& script)
{
    // Creates the autostart folder where it is missing, with any parents; a folder that already
    // exists counts as success.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Exec of a desktop entry: a double-quoted argument, with ", `, $ and \ escaped.
    QString quoted;
    for (const QChar c : script) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // A percent sign starts a field code in an Exec line, so a literal one is doubled:
    // /home/a/50%.sh is written as /home/a/50%%.sh.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Both values go into a single arg call, which replaces the markers in one pass. With two
    // calls in a row, a percent sign followed by a digit in the first value could be taken for a
    // marker by the second.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\"\nTerminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(CBrandSpecific::getConfigAppName(), quoted);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

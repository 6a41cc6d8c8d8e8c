#include "CZentoRescue.h"

#include "CDataManager.h"
#include "CRescueSettings.h"
#include "CZentoRescueDialog.h"

#include <CLogger.h>
#include <CTarrow.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QHostAddress>
#include <QLocale>
#include <QTranslator>

#include <CTextCatalog.h>

#include <iostream>

namespace {
std::function<void(const QString&)>& messageHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// Every new line ends the line and flushes, so a caller reading the pipe sees
// each line as soon as it is written.
void print(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        std::cout << lines.at(i).toLocal8Bit().constData();
        if (i + 1 < lines.size())
            std::cout << std::endl;
    }
    std::cout.flush();
}
} // namespace

CZentoRescue::CZentoRescue(QObject* parent)
    : QObject(parent)
{
    // The language of the user's locale, over English (which every key has).
    const QString language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    const QString folder = CTarrow::currentPath() + QStringLiteral("/Language");
    CTextCatalog::install(folder, language, {QStringLiteral("Rescue")}, this);
    CTextCatalog::installQtCatalog(folder, language, this);
}

CZentoRescue::~CZentoRescue()
{
    CZentoRescueDialog::destroyInstance();
    CDataManager::destroyInstance();
    CRescueSettings::destroyInstance();
}

bool CZentoRescue::isDialogMode()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool CZentoRescue::parseArgs(const QStringList& args)
{
    if (args.size() <= 1 || isDialogMode())
        return true;
    if (args.at(1) == QLatin1String("-help")) {
        print(usageText());
        return false;
    }
    if (!CRescueSettings::getInstance()->parseArgs(args)) {
        print(QStringLiteral("\n") + tr("m_Invalid arguments") + QStringLiteral("\n"));
        print(usageText());
        m_argumentStatus = 2;
        return false;
    }
    // Say what the answer will carry: besides the jobs flag it sends the stored
    // address and asks the sensor to stop its firmware.
    const CRescueSettings* settings = CRescueSettings::getInstance();
    print(QStringLiteral("\n") + tr("m_The answer to the first sensor request will set:") + QStringLiteral("\n\t") + tr("m_IP address")
          + QStringLiteral(" ") + QHostAddress(settings->ipAddress()).toString() + QStringLiteral("\n\t") + tr("m_Subnet mask")
          + QStringLiteral(" ") + QHostAddress(settings->subnetMask()).toString() + QStringLiteral("\n\t") + tr("m_Gateway")
          + QStringLiteral(" ") + QHostAddress(settings->gateway()).toString() + QStringLiteral("\n\t") + tr("m_DHCP")
          + QStringLiteral(" ") + (settings->dhcp() ? tr("m_Enabled") : tr("m_Disabled")) + QStringLiteral("\n\t")
          + tr("m_Stop sensor firmware") + QStringLiteral(" ") + (settings->stopFirmware() ? tr("m_Yes") : tr("m_No"))
          + QStringLiteral("\n\t") + tr("m_Delete jobs on sensor") + QStringLiteral(" ")
          + (settings->deleteJobs() ? tr("m_Yes") : tr("m_No")) + QStringLiteral("\n"));
    // A sensor asks only while it starts: without a restart the wait has no end.
    print(QStringLiteral("\n") + tr("m_Restart the sensor now: it sends its request while it starts. Ctrl+C ends the wait.")
          + QStringLiteral("\n"));
    print(QStringLiteral("\n") + tr("m_Waiting for sensor request...") + QStringLiteral("\n"));
    return true;
}

bool CZentoRescue::parseArgs(int argc, const char* const* argv)
{
    QStringList args;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return parseArgs(args);
}

QString CZentoRescue::usageText()
{
    return QStringLiteral("\n") + tr("m_Usage:") + QStringLiteral("\n") + QStringLiteral("\t-help")
        + tr("m_\tDisplay options and exit.") + QStringLiteral("\n") + QStringLiteral("\n\t-rmjob")
        + tr("m_\tRemoves the jobs in sensor basend on the argument Y or N sending with this option.")
        + QStringLiteral("\n") + QStringLiteral("\n") + tr("m_Eg: ZentoRescue -rmjob Y") + QStringLiteral("\n\n");
}

void CZentoRescue::start()
{
    if (isDialogMode())
        CZentoRescueDialog::getInstance()->show();
    connect(CDataManager::getInstance(), &CDataManager::dataReceived, this, &CZentoRescue::onSensorDataReceived);
}

void CZentoRescue::showMessage(const QString& text, const QString& title)
{
    if (messageHandler()) {
        messageHandler()(text);
        return;
    }
    if (isDialogMode()) {
        // Plain text: socket errors and whatever else is shown never become markup.
        QMessageBox box(QMessageBox::Information, title.isEmpty() ? tr("m_ZentoRescue") : title, text, QMessageBox::Ok,
                        CZentoRescueDialog::existingInstance());
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    print(QStringLiteral("\n") + text + QStringLiteral("\n"));
}

void CZentoRescue::setMessageHandler(const std::function<void(const QString&)>& handler)
{
    messageHandler() = handler;
}

void CZentoRescue::onSensorDataReceived(const SensorInfo& info)
{
    if (isDialogMode()) {
        if (CZentoRescueDialog* dialog = CZentoRescueDialog::existingInstance())
            dialog->setSensorInfo(info);
        return;
    }
    // Console mode answers one sensor: a request still queued behind the first
    // would otherwise give a second sensor the very same address.
    if (m_answered) {
        CLogger::displayMessage(QStringLiteral("Rescue: request of %1 ignored, a sensor was answered already")
                                    .arg(CTarrow::getMacAddress(info.m_macAddress)));
        return;
    }
    QByteArray mac;
    CTarrow::intTo6Byte(info.m_macAddress, mac, 0);
    const QString macText =
        CTarrow::formatString(QString::fromLatin1(mac.toHex()), 2, QStringLiteral("-")).toUpper();
    print(QStringLiteral("\n") + tr("m_Received sensor request:") + QLatin1Char(' ') + macText + QStringLiteral("\n"));

    CRescueSettings* settings = CRescueSettings::getInstance();
    settings->setMac(info.m_macAddress);
    QByteArray response;
    if (!settings->buildResponse(response))
        return;
    m_answered = true;
    if (CDataManager::getInstance()->send(response)) {
        print(QStringLiteral("\n") + tr("m_Sending response completed") + QStringLiteral("\n\n"));
        QCoreApplication::quit();
        return;
    }
    // The sensor got nothing: the caller must not read success.
    QCoreApplication::exit(1);
}

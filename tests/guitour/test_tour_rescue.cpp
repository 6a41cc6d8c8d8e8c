// GUI tour of the rescue program's dialog in one language (taken from LC_ALL):
// the dialog as it opens, then after a sensor's request was answered.
//   zento_tour_rescue <bin> <catalogs> <shots> <language>
#include "TourChecks.h"

#include <CDataManager.h>
#include <CRescueRole.h>
#include <CRescueSettings.h>
#include <CSensorEmulator.h>
#include <CTarrow.h>
#include <CZentoRescue.h>
#include <CZentoRescueDialog.h>
#include <RescueEndpoints.h>

#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QThread>

#include <memory>

// Runs the rescue program against an emulated sensor on the local host, checks the dialog as it
// opens, sends one request and checks the dialog again once it shows that the answer went out.
int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: zento_tour_rescue <bin> <catalogs> <shots> <language>\n");
        return 2;
    }
    const QByteArray language(argv[4]);
    // Has to precede QApplication, which takes the system locale from the environment. Only "de"
    // gives German; any other value gives English.
    qputenv("LC_ALL", language == "de" ? "de_DE.UTF-8" : "en_GB.UTF-8");
    QApplication app(argc, argv);
    const QString bin = QString::fromLocal8Bit(argv[1]);
    CTarrow::setCurrentPath(bin);
    CTour tour(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(language), QString::fromLocal8Bit(argv[3]),
               QStringLiteral("rescue_") + QString::fromLatin1(language));
    // No message is expected during the tour, so each one counts as a failure.
    CZentoRescue::setMessageHandler([&](const QString& text) { tour.fail(QStringLiteral("rescue"), QStringLiteral("message: ") + text); });

    auto emulator = std::make_unique<CSensorEmulator>();
    emulator->addRole(new CRescueRole);
    if (!emulator->start()) return 2;
    CRescueRole* role = emulator->role<CRescueRole>();
    RescueEndpoints e;
    e.bindAddress = QHostAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free port; the request below is therefore addressed to
    // localPort(). The sensor's port is known only once the emulator runs.
    e.port = 0;
    e.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
    e.sensorPort = role->port();
    CDataManager::setEndpoints(e);

    int status = 0;
    {
        CZentoRescue rescue;
        rescue.start();
        CZentoRescueDialog* dialog = CZentoRescueDialog::existingInstance();
        QCoreApplication::processEvents();
        tour.checkWindow(dialog, QStringLiteral("rescue dialog"), {dialog});
        tour.shot(dialog, QStringLiteral("dialog"));

        // a request of the sensor whose MAC was entered: the dialog answers and says so
        SensorInfo s;
        // The same MAC as the text entered below: 0x001A2B3C4D5E is 00-1A-2B-3C-4D-5E. Change both
        // together.
        s.m_macAddress = 0x001A2B3C4D5EULL;
        s.m_ipAddress = CTarrow::stringToIp(QStringLiteral("10.1.2.3"));
        s.m_subnetMask = CTarrow::stringToIp(QStringLiteral("255.255.0.0"));
        s.m_gateway = CTarrow::stringToIp(QStringLiteral("10.1.0.1"));
        s.m_sensorName = QStringLiteral("cam-1");
        // Entered before the request is sent, so the dialog already knows the MAC when it arrives.
        dialog->findChild<QLineEdit*>(QStringLiteral("mac"))->setText(QStringLiteral("00-1A-2B-3C-4D-5E"));
        role->sendTo(CRescueRole::buildRequest(s), CDataManager::getInstance()->localPort());
        QDeadlineTimer deadline(5000);
        QLabel* sent = dialog->findChild<QLabel*>(QStringLiteral("sent"));
        // Ends as soon as the label has text. Without the label it runs the full five seconds, and
        // the check below reports the failure.
        while (!deadline.hasExpired() && (!sent || sent->text().isEmpty())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        if (!sent || sent->text().isEmpty()) tour.fail(QStringLiteral("rescue answer"), QStringLiteral("no sign that the answer went out"));
        tour.checkWindow(dialog, QStringLiteral("rescue dialog after an answer"), {dialog});
        tour.shot(dialog, QStringLiteral("answered"));
        status = tour.finish();
    }
    // The shared instances go after the rescue object of the block above and before the emulator,
    // while the QApplication still exists, as widgets need it.
    CZentoRescueDialog::destroyInstance();
    CDataManager::destroyInstance();
    CRescueSettings::destroyInstance();
    emulator.reset();
    return status;
}

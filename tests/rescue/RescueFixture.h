#pragma once

#include "../support/EventWait.h"

#include <CDataManager.h>
#include <CRescueRole.h>
#include <CRescueSettings.h>
#include <CSensorEmulator.h>
#include <CZentoRescue.h>
#include <CZentoRescueDialog.h>

#include <CTarrow.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The rescue tests run in a graphical application (the dialog mode); console
// mode is exercised through the program itself.
inline QApplication* testApp()
{
    static int argc = 1;
    static char name[] = "RescueTests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    return eventwait::waitUntil(done, timeoutMs);
}

using eventwait::pump;

// A loopback UDP port free at the moment of asking.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    return probe.localPort();
}

inline quint32 ip(const char* text)
{
    return CTarrow::stringToIp(QString::fromLatin1(text));
}

inline SensorInfo sensor(quint64 mac, const char* name = "cam-1")
{
    SensorInfo s;
    s.m_macAddress = mac;
    s.m_dhcp = 0;
    s.m_ipAddress = ip("10.1.2.3");
    s.m_subnetMask = ip("255.255.0.0");
    s.m_gateway = ip("10.1.0.1");
    s.m_sensorName = QString::fromLatin1(name);
    return s;
}

// A sensor emulator with the rescue role, the program's data manager on
// loopback, and every message the program shows.
class RescueFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        CZentoRescue::setMessageHandler([this](const QString& text) { messages << text; });
        emulator = std::make_unique<CSensorEmulator>();
        emulator->addRole(new CRescueRole);
        ASSERT_TRUE(emulator->start());
        role = emulator->role<CRescueRole>();
        RescueEndpoints e;
        e.bindAddress = QHostAddress(QHostAddress::LocalHost);
        e.port = 0;
        e.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
        e.sensorPort = role->port();
        CDataManager::setEndpoints(e);
    }
    void TearDown() override
    {
        CZentoRescueDialog::destroyInstance();
        CDataManager::destroyInstance();
        CRescueSettings::destroyInstance();
        emulator.reset();
        CZentoRescue::setMessageHandler({});
    }

    std::unique_ptr<CSensorEmulator> emulator;
    CRescueRole* role = nullptr;
    QStringList messages;
};

#pragma once

#include <QHostAddress>

// Where the finder talks to sensors. The defaults are the sensor's ports; every
// value can be changed from the environment so that the finder also runs
// against the sensor emulator on loopback with unprivileged ports:
//   ZENTO_FINDER_PORT           UDP port the finder listens on and sends from (2001)
//   ZENTO_FINDER_BIND           address that port is bound to (every address)
//   ZENTO_FINDER_BROADCAST      where find, soft-reset and settings datagrams go
//                               (255.255.255.255); any other address is sent
//                               to once, through the listening socket
//   ZENTO_FINDER_SENSOR_PORT    UDP port of the sensors (2001)
//   ZENTO_FINDER_QUERY_PORT     TCP query port (2003)
//   ZENTO_FINDER_FIRMWARE_PORT  TCP firmware upload port (2002)
//   ZENTO_FINDER_CONSOLE_PORT   TCP console port (23)
// A value that cannot be read is logged and the default kept.
struct FinderEndpoints
{
    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    quint16 port = 2001; // 0: an ephemeral port (tests)
    QHostAddress broadcastAddress = QHostAddress(QHostAddress::Broadcast);
    quint16 sensorPort = 2001;
    quint16 queryPort = 2003;
    quint16 firmwarePort = 2002;
    quint16 consolePort = 23;

    bool isLimitedBroadcast() const { return broadcastAddress == QHostAddress(QHostAddress::Broadcast); }
    // Sensors live on loopback (the emulator): then a loopback address may be
    // added by address, which the address check otherwise refuses.
    bool loopbackSensors() const { return broadcastAddress.isLoopback(); }

    static FinderEndpoints fromEnvironment();
};

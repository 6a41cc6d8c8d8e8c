#pragma once

#include <QHostAddress>

// Where the rescue exchange takes place. A sensor without settings sends its
// start-up request to port 67 and listens on port 67 for the broadcast answer;
// every value can be changed from the environment so that the program also runs
// on loopback with unprivileged ports:
//   ZENTO_RESCUE_PORT         port the program listens on (default 67)
//   ZENTO_RESCUE_BIND         address the program listens on (default: every address)
//   ZENTO_RESCUE_BROADCAST    address answers and the announcement go to
//                             (default 255.255.255.255)
//   ZENTO_RESCUE_SENSOR_PORT  port answers and the announcement go to (default 67)
// A value that cannot be read is logged and the default kept.
struct RescueEndpoints
{
    QHostAddress bindAddress = QHostAddress(QHostAddress::Any);
    quint16 port = 67; // 0: an ephemeral port (tests)
    QHostAddress broadcastAddress = QHostAddress(QHostAddress::Broadcast);
    quint16 sensorPort = 67;

    static RescueEndpoints fromEnvironment();
};

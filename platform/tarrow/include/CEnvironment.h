#pragma once

#include "tarrow_global.h"

#include <QHostAddress>

// Endpoint settings taken from the environment (ports and IPv4 addresses that
// tests point at loopback). A variable that is unset leaves the value alone; one
// that cannot be read is logged under `owner` and the value kept.
class TARROW_EXPORT CEnvironment
{
public:
    static void readPort(const char* name, quint16& port, bool allowZero, const QString& owner);
    static void readIPv4Address(const char* name, QHostAddress& address, const QString& owner);
};

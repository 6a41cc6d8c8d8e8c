/*
 * Starts from the struct's defaults and passes each field to CEnvironment with its variable name,
 * so values that cannot be read keep their default.
 */
#include "RescueEndpoints.h"

#include <CEnvironment.h>

RescueEndpoints RescueEndpoints::fromEnvironment()
{
    const QString owner = QStringLiteral("Rescue");
    RescueEndpoints e;
    CEnvironment::readPort("ZENTO_RESCUE_PORT", e.port, true, owner);
    CEnvironment::readIPv4Address("ZENTO_RESCUE_BIND", e.bindAddress, owner);
    CEnvironment::readIPv4Address("ZENTO_RESCUE_BROADCAST", e.broadcastAddress, owner);
    CEnvironment::readPort("ZENTO_RESCUE_SENSOR_PORT", e.sensorPort, false, owner);
    return e;
}

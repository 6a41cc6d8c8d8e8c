/*
 * Starts from the default endpoints and lets each environment variable replace one field.
 */
#include "FinderEndpoints.h"

#include <CEnvironment.h>

FinderEndpoints FinderEndpoints::fromEnvironment()
{
    const QString owner = QStringLiteral("Finder");
    FinderEndpoints e;
    // Only the listening port passes true; it is also the one port whose 0 has a meaning, an
    // ephemeral port.
    CEnvironment::readPort("ZENTO_FINDER_PORT", e.port, true, owner);
    CEnvironment::readIPv4Address("ZENTO_FINDER_BIND", e.bindAddress, owner);
    CEnvironment::readIPv4Address("ZENTO_FINDER_BROADCAST", e.broadcastAddress, owner);
    CEnvironment::readPort("ZENTO_FINDER_SENSOR_PORT", e.sensorPort, false, owner);
    CEnvironment::readPort("ZENTO_FINDER_QUERY_PORT", e.queryPort, false, owner);
    CEnvironment::readPort("ZENTO_FINDER_FIRMWARE_PORT", e.firmwarePort, false, owner);
    CEnvironment::readPort("ZENTO_FINDER_CONSOLE_PORT", e.consolePort, false, owner);
    return e;
}

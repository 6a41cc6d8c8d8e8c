/*
 * Creates the sensor type that belongs to a sensor id; without data of its own, it has nothing to
 * copy.
 */
#include "CColorSensorHandler.h"
#include "CColorSensor.h"

CColorSensorHandler::CColorSensorHandler() = default;

CColorSensorHandler::CColorSensorHandler(const CColorSensorHandler&) : ISensorHandler() {}

CColorSensorHandler& CColorSensorHandler::operator=(const CColorSensorHandler&) { return *this; }

CColorSensorHandler::~CColorSensorHandler() = default;

CSensorType* CColorSensorHandler::createSensorType(QString id)
{
    // The comparison is exact and case-sensitive, so "sensor.2" gives null.
    if (id == QLatin1String("Sensor.2"))
        return new CColorSensor();
    return nullptr;
}

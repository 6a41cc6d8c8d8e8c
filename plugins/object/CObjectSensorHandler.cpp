/*
 * Turns a prefixed sensor identifier into a newly allocated sensor type; matching is exact and
 * case-sensitive, and each call makes another object.
 */
#include "CObjectSensorHandler.h"
#include "CAllroundSensor.h"
#include "CObjectSensor.h"

CObjectSensorHandler::~CObjectSensorHandler() = default;

CSensorType* CObjectSensorHandler::createSensorType(QString id)
{
    if (id == QLatin1String("Sensor.1")) return new CObjectSensor();
    if (id == QLatin1String("Sensor.7")) return new CAllroundSensor();
    return nullptr;
}

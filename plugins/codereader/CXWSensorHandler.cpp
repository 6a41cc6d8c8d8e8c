/*
 * Makes the code reader's sensor type on an exact match of the identifier, with the case counting,
 * and answers null otherwise.
 */
#include "CXWSensorHandler.h"

#include "CXWSensor.h"

CXWSensorHandler::CXWSensorHandler() = default;
CXWSensorHandler::~CXWSensorHandler() = default;

CSensorType* CXWSensorHandler::createSensorType(QString id)
{
    if (id == QLatin1String("Sensor.3"))
        return new CXWSensor();
    return nullptr;
}

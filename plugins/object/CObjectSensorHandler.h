#pragma once
// Makes the object plug-in's sensor types: the object sensor ("Sensor.1") and
// the allround sensor ("Sensor.7", colour).

#include "QJ_global.h"

#include <CSensorType.h>
#include <ISensorHandler.h>

class QJ_EXPORT CObjectSensorHandler : public ISensorHandler
{
public:
    ~CObjectSensorHandler() override;
    // "Sensor.1" a new CObjectSensor, "Sensor.7" a new CAllroundSensor, else null.
    CSensorType* createSensorType(QString id) override;
};

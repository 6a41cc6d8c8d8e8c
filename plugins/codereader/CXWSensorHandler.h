#pragma once
// The code reader's sensor handler: it makes the sensor type "Sensor.3".

#include "XW_global.h"

#include <ISensorHandler.h>

class XW_EXPORT CXWSensorHandler : public ISensorHandler
{
public:
    CXWSensorHandler();
    ~CXWSensorHandler() override;
    // "Sensor.3" (exactly) a new CXWSensor, else null.
    CSensorType* createSensorType(QString id) override;
};

#pragma once
// Makes the colour sensor type for its sensor id.

#include "ZK_global.h"

#include <CSensorType.h>
#include <ISensorHandler.h>

class ZK_EXPORT CColorSensorHandler : public ISensorHandler
{
public:
    CColorSensorHandler();
    CColorSensorHandler(const CColorSensorHandler& other);
    CColorSensorHandler& operator=(const CColorSensorHandler& other);
    ~CColorSensorHandler() override;
    // "Sensor.2": a new CColorSensor; anything else null.
    CSensorType* createSensorType(QString id) override;
};

#pragma once
#include "Dalvin_global.h"
#include <QString>

class CSensorType;

// Factory of a plug-in's sensor types ("Sensor.1", ...); null for identifiers
// the plug-in does not own. The caller owns the result.
class DALVIN_EXPORT ISensorHandler
{
public:
    virtual ~ISensorHandler();
    virtual CSensorType* createSensorType(QString id) = 0;
};

#pragma once
// The allround sensor type ("7"), a colour sensor.

#include "QJ_global.h"

#include <CSensorType.h>

class QJ_EXPORT CAllroundSensor : public CSensorType
{
public:
    CAllroundSensor();
    ~CAllroundSensor() override;
    // Capability 2 sets the allround limits on the framework's table; any
    // other number leaves the table alone.
    void setCapability(int capability) override;
    QString id() override;          // "7"
    QString title() override;
    QString displayName() override; // "Allround"
    virtual bool isColorSensor();   // true
};

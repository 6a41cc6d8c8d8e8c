#pragma once
// The object sensor ("Sensor.1") and the allround sensor ("Sensor.7", colour).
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

class QJ_EXPORT CObjectSensor : public CSensorType
{
public:
    CObjectSensor();
    ~CObjectSensor() override;
    QString id() override;          // "1"
    QString title() override;       // the brand's configuration title of type 1
    QString displayName() override; // "Object"
    virtual bool isColorSensor();   // false
};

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

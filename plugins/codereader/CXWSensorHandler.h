#pragma once
// The code-reader sensor type ("Sensor.3") and its job information.

#include "XW_global.h"

#include <CJobInfo.h>
#include <CSensorType.h>
#include <ISensorHandler.h>

class XW_EXPORT CXWSensorHandler : public ISensorHandler
{
public:
    CXWSensorHandler();
    ~CXWSensorHandler() override;
    // "Sensor.3" (exactly) a new CXWSensor, else null.
    CSensorType* createSensorType(QString id) override;
};

class XW_EXPORT CXWSensor : public CSensorType
{
public:
    CXWSensor();
    ~CXWSensor() override;
    // Capability 2 sets the code reader's limits on the framework's table;
    // any other number leaves the table alone.
    void setCapability(int capability) override;
    QString id() override;          // "3"
    QString title() override;       // the brand's configuration title of type 3
    QString displayName() override; // "Code reader"
    CJobInfo* createJobInfo() override;
    virtual bool isColorSensor();   // false
};

class CXWJobInfo : public CJobInfo
{
public:
    CXWJobInfo();
    // The framework's defaults, then the framework's default image resolution.
    void setDefaults() override;
};

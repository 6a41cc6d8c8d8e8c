#pragma once
// The code-reader sensor type ("Sensor.3").

#include "XW_global.h"

#include <CSensorType.h>

class CJobInfo;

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

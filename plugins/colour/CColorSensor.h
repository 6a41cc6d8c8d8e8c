#pragma once

#include "ZK_global.h"

#include <CSensorType.h>

// The colour sensor type ("2").
class ZK_EXPORT CColorSensor : public CSensorType
{
public:
    CColorSensor();
    CColorSensor(const CColorSensor& other);
    CColorSensor& operator=(const CColorSensor& other);
    ~CColorSensor() override;
    // Capability 2 sets the colour limits on the framework's table; any other is ignored.
    void setCapability(int capability) override;
    QString id() override;          // "2"
    QString title() override;       // the brand's configuration title of type 2
    QString displayName() override; // "Color"
    virtual bool isColorSensor();   // true
};

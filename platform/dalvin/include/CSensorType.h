#pragma once
#include "Dalvin_global.h"
#include <QString>

class CJobInfo;

// A sensor type ("Sensor.1" object, "Sensor.2" colour, "Sensor.3" code reader,
// "Sensor.7" allround), created by a plug-in's sensor handler. Plug-in types
// may add their own virtual isColorSensor() after these operations; the
// framework's isColorSensor() below is a non-virtual query of what the
// framework decided for the type (types 2 and 7 see colour).
class DALVIN_EXPORT CSensorType
{
public:
    CSensorType();
    virtual ~CSensorType();
    // Fills the framework's capability table for a capability number
    // (jobs 8, detectors 32, logic 1, interfaces 2, encoder 2, free shape 1,
    // contour free shape 1, telegram 1).
    virtual void setCapability(int capability);
    virtual QString id() = 0;
    virtual QString title() = 0;
    virtual QString displayName() = 0;
    virtual void init();
    // A new job information record with its defaults; the caller owns it.
    virtual CJobInfo* createJobInfo();

    bool isColorSensor() const { return m_bColorSensor; }
    void setColorSensor(bool color) { m_bColorSensor = color; }

private:
    bool m_bColorSensor = false;
};

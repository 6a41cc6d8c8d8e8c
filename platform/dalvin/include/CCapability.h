/*
 * Holds one integer limit per area of the configuration, written through the setters by the sensor
 * type and read back by the tabs. The setters store a value as given, without a range check, so
 * its meaning lies with the code that reads it.
 */
#pragma once
#include "Dalvin_global.h"

// The capability table of the running sensor type: limits that the sensor
// type sets (CSensorType::setCapability) and the tabs read.
// freeShapeCapability() 2 bars the free-shape region.
class DALVIN_EXPORT CCapability
{
public:
    CCapability();
    void setJobCapability(int value) { m_nJob = value; }
    void setDetectorCapability(int value) { m_nDetector = value; }
    void setLogicCapability(int value) { m_nLogic = value; }
    void setInterfacesCapability(int value) { m_nInterfaces = value; }
    void setEncoderCapability(int value) { m_nEncoder = value; }
    void setFreeShapeCapability(int value) { m_nFreeShape = value; }
    void setContourFreeShapeCapability(int value) { m_nContourFreeShape = value; }
    void setTelegramCapability(int value) { m_nTelegram = value; }
    int jobCapability() const { return m_nJob; }
    int detectorCapability() const { return m_nDetector; }
    int logicCapability() const { return m_nLogic; }
    int interfacesCapability() const { return m_nInterfaces; }
    int encoderCapability() const { return m_nEncoder; }
    int freeShapeCapability() const { return m_nFreeShape; }
    int contourFreeShapeCapability() const { return m_nContourFreeShape; }
    int telegramCapability() const { return m_nTelegram; }
    void setDefaults();

private:
    // No field has an initializer here, so the constructor must give each one a value before a
    // getter reads it; a new field needs the same.
    int m_nJob, m_nDetector, m_nLogic, m_nInterfaces, m_nEncoder, m_nFreeShape, m_nContourFreeShape, m_nTelegram;
};

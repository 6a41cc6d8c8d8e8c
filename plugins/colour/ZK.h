#pragma once
// Entry of the colour plug-in: the library's class, its plug-in object, the
// detector and sensor handlers and the three C factories.
#include "ZK_global.h"

#include <CPlugin.h>
#include <CSensorType.h>
#include <IDetectorHandler.h>
#include <ISensorHandler.h>

// Named like the library; holds nothing.
class ZK_EXPORT ZK
{
public:
    ZK();
    ~ZK();
    ZK& operator=(const ZK&);
};

class ZK_EXPORT CZKPlugin : public CPlugin
{
public:
    CZKPlugin();
    CZKPlugin(const CZKPlugin& other);
    CZKPlugin& operator=(const CZKPlugin& other);
    ~CZKPlugin() override;
    int stop() override;  // 1
    int start() override; // 1; the colour algorithms need nothing set up
};

// Tool entries, instances and overlays by exact, case-sensitive detector id.
class ZK_EXPORT CColorDetectorHandler : public IDetectorHandler
{
public:
    CColorDetectorHandler();
    CColorDetectorHandler(const CColorDetectorHandler& other);
    CColorDetectorHandler& operator=(const CColorDetectorHandler& other);
    ~CColorDetectorHandler() override;
    CDetectorUI* createDetector(QString id) override;
    CDetectorInfo* createDetectorInfo(QString id) override;
    CImageWidgetOverlay* createImageWidgetOverlay(QString id) override;
    // Always null: this plug-in makes no instance for a given image size.
    CDetectorInfo* createDetectorInfo1(QString id, int width, int height) override;
};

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

extern "C" {
ZK_EXPORT CPlugin* createZKPlugin();
ZK_EXPORT IDetectorHandler* createZKSensorDetectorHandler();
ZK_EXPORT ISensorHandler* createColorSensorHandler();
}

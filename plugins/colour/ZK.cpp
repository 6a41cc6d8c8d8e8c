#include "ZK.h"
#include "ZKDetectors.h"

#include <CBrandSpecific.h>
#include <CCapability.h>
#include <CDalvin.h>

ZK::ZK() = default;
ZK::~ZK() = default;
ZK& ZK::operator=(const ZK&) { return *this; }

CZKPlugin::CZKPlugin() = default;
CZKPlugin::CZKPlugin(const CZKPlugin& other) = default;
CZKPlugin& CZKPlugin::operator=(const CZKPlugin& other) = default;
CZKPlugin::~CZKPlugin() = default;
int CZKPlugin::stop() { return 1; }
int CZKPlugin::start() { return 1; }

CColorDetectorHandler::CColorDetectorHandler() = default;
CColorDetectorHandler::CColorDetectorHandler(const CColorDetectorHandler&) : IDetectorHandler() {}
CColorDetectorHandler& CColorDetectorHandler::operator=(const CColorDetectorHandler&) { return *this; }
CColorDetectorHandler::~CColorDetectorHandler() = default;

CDetectorUI* CColorDetectorHandler::createDetector(QString id) { return ZKDetectors::table().createEntry(id); }
CDetectorInfo* CColorDetectorHandler::createDetectorInfo(QString id) { return ZKDetectors::table().createInstance(id); }
CImageWidgetOverlay* CColorDetectorHandler::createImageWidgetOverlay(QString id)
{
    return ZKDetectors::table().createOverlay(id);
}
CDetectorInfo* CColorDetectorHandler::createDetectorInfo1(QString id, int width, int height)
{
    return ZKDetectors::table().createSizedInstance(id, width, height);
}

CColorSensorHandler::CColorSensorHandler() = default;
CColorSensorHandler::CColorSensorHandler(const CColorSensorHandler&) : ISensorHandler() {}
CColorSensorHandler& CColorSensorHandler::operator=(const CColorSensorHandler&) { return *this; }
CColorSensorHandler::~CColorSensorHandler() = default;

CSensorType* CColorSensorHandler::createSensorType(QString id)
{
    if (id == QLatin1String("Sensor.2"))
        return new CColorSensor();
    return nullptr;
}

CColorSensor::CColorSensor() { setColorSensor(true); }
CColorSensor::CColorSensor(const CColorSensor& other) : CSensorType(other) {}
CColorSensor& CColorSensor::operator=(const CColorSensor& other)
{
    CSensorType::operator=(other);
    return *this;
}
CColorSensor::~CColorSensor() = default;

void CColorSensor::setCapability(int capability)
{
    if (capability != 2)
        return;
    CCapability* table = CDalvin::getInstance()->capabilityTable();
    if (!table)
        return;
    table->setJobCapability(8);
    table->setDetectorCapability(32);
    table->setLogicCapability(1);
    table->setInterfacesCapability(2);
    table->setEncoderCapability(2);
    table->setFreeShapeCapability(2);
    table->setContourFreeShapeCapability(1);
    table->setTelegramCapability(1);
}

QString CColorSensor::id() { return QStringLiteral("2"); }
QString CColorSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt(nullptr, 10)); }
QString CColorSensor::displayName() { return QStringLiteral("Color"); }
bool CColorSensor::isColorSensor() { return true; }

extern "C" {

CPlugin* createZKPlugin() { return new CZKPlugin(); }

IDetectorHandler* createZKSensorDetectorHandler()
{
    try {
        return new CColorDetectorHandler();
    } catch (...) {
        return nullptr;
    }
}

ISensorHandler* createColorSensorHandler()
{
    try {
        return new CColorSensorHandler();
    } catch (...) {
        return nullptr;
    }
}
}

#include "CObjectSensorHandler.h"

#include <CBrandSpecific.h>
#include <CCapability.h>
#include <CDalvin.h>

CObjectSensorHandler::~CObjectSensorHandler() = default;

CSensorType* CObjectSensorHandler::createSensorType(QString id)
{
    if (id == QLatin1String("Sensor.1")) return new CObjectSensor();
    if (id == QLatin1String("Sensor.7")) return new CAllroundSensor();
    return nullptr;
}

CObjectSensor::CObjectSensor() { setColorSensor(false); }
CObjectSensor::~CObjectSensor() = default;
QString CObjectSensor::id() { return QStringLiteral("1"); }
QString CObjectSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt()); }
QString CObjectSensor::displayName() { return QStringLiteral("Object"); }
bool CObjectSensor::isColorSensor() { return false; }

CAllroundSensor::CAllroundSensor() { setColorSensor(true); }
CAllroundSensor::~CAllroundSensor() = default;

void CAllroundSensor::setCapability(int capability)
{
    if (capability != 2) return;
    CCapability* table = CDalvin::getInstance()->capabilityTable();
    if (!table) return;
    table->setJobCapability(8);
    table->setDetectorCapability(32);
    table->setLogicCapability(1);
    table->setInterfacesCapability(2);
    table->setEncoderCapability(2);
    table->setFreeShapeCapability(2);
    table->setContourFreeShapeCapability(1);
    table->setTelegramCapability(1);
}

QString CAllroundSensor::id() { return QStringLiteral("7"); }
QString CAllroundSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt()); }
QString CAllroundSensor::displayName() { return QStringLiteral("Allround"); }
bool CAllroundSensor::isColorSensor() { return true; }

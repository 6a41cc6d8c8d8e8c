#include "CColorSensor.h"

#include <CBrandSpecific.h>
#include <CCapability.h>
#include <CDalvin.h>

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

#include "CAllroundSensor.h"

#include <CBrandSpecific.h>
#include <CCapability.h>
#include <CDalvin.h>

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

#include "CXWSensor.h"

#include "CXWJobInfo.h"

#include <CBrandSpecific.h>
#include <CCapability.h>
#include <CDalvin.h>

#include <new>

CXWSensor::CXWSensor() { setColorSensor(false); }
CXWSensor::~CXWSensor() = default;

void CXWSensor::setCapability(int capability)
{
    if (capability != 2)
        return;
    CCapability* table = CDalvin::getInstance()->capabilityTable();
    if (!table)
        return;
    table->setJobCapability(8);
    table->setDetectorCapability(2);
    table->setLogicCapability(1);
    table->setInterfacesCapability(1);
    table->setEncoderCapability(2);
    table->setFreeShapeCapability(2);
}

QString CXWSensor::id() { return QStringLiteral("3"); }
QString CXWSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt()); }
QString CXWSensor::displayName() { return QStringLiteral("Code reader"); }
CJobInfo* CXWSensor::createJobInfo() { return new (std::nothrow) CXWJobInfo(); }
bool CXWSensor::isColorSensor() { return false; }

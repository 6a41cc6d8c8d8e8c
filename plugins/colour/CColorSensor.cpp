/*
 * Describes the colour sensor type through fixed answers and a set of limits applied on request.
 * The id is also the number under which the brand's title is looked up, so it has to stay a
 * decimal number.
 */
#include "CColorSensor.h"

#include <CBrandSpecific.h>
#include <InstanceSupport.h>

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
    PluginKit::applySensorCapabilities(capability, {8, 32, 1, 2, 2, 2, 1, 1});
}

QString CColorSensor::id() { return QStringLiteral("2"); }

QString CColorSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt(nullptr, 10)); }

QString CColorSensor::displayName() { return QStringLiteral("Color"); }

bool CColorSensor::isColorSensor() { return true; }

/*
 * Describes sensor type 7 to the framework: the constructor marks it as a colour sensor, and the
 * title is looked up from the same identifier that id() returns.
 */
#include "CAllroundSensor.h"

#include <CBrandSpecific.h>
#include <InstanceSupport.h>

CAllroundSensor::CAllroundSensor() { setColorSensor(true); }

CAllroundSensor::~CAllroundSensor() = default;

void CAllroundSensor::setCapability(int capability)
{
    PluginKit::applySensorCapabilities(capability, {8, 32, 1, 2, 2, 2, 1, 1});
}

QString CAllroundSensor::id() { return QStringLiteral("7"); }

// Derived from id(), so "7" becomes configuration number 7.
QString CAllroundSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt()); }

QString CAllroundSensor::displayName() { return QStringLiteral("Allround"); }

bool CAllroundSensor::isColorSensor() { return true; }

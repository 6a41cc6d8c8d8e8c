/*
 * Describes sensor type 1 to the framework as a sensor without colour; the title is looked up by
 * the number in id().
 */
#include "CObjectSensor.h"

#include <CBrandSpecific.h>

CObjectSensor::CObjectSensor() { setColorSensor(false); }

CObjectSensor::~CObjectSensor() = default;

QString CObjectSensor::id() { return QStringLiteral("1"); }

QString CObjectSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt()); }

QString CObjectSensor::displayName() { return QStringLiteral("Object"); }

bool CObjectSensor::isColorSensor() { return false; }

/*
 * Describes the code reader to the framework: its number, its names, its capability limits and the
 * job information it makes.
 */
#include "CXWSensor.h"

#include "CXWJobInfo.h"

#include <CBrandSpecific.h>
#include <InstanceSupport.h>

#include <new>

CXWSensor::CXWSensor() { setColorSensor(false); }
CXWSensor::~CXWSensor() = default;

void CXWSensor::setCapability(int capability)
{
    PluginKit::applySensorCapabilities(capability, {8, 2, 1, 1, 2, 2});
}

QString CXWSensor::id() { return QStringLiteral("3"); }
// The brand's title is looked up by number, so id() has to stay numeric: toInt answers 0 for other
// text.
QString CXWSensor::title() { return CBrandSpecific::getConfigTitle(id().toInt()); }
QString CXWSensor::displayName() { return QStringLiteral("Code reader"); }
CJobInfo* CXWSensor::createJobInfo() { return new (std::nothrow) CXWJobInfo(); }
bool CXWSensor::isColorSensor() { return false; }

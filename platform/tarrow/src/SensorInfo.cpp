/*
 * Gives the sensor record its equality test, its MAC address text and its Qt metatype
 * registration, which runs during static initialisation.
 */
#include "SensorInfo.h"

#include "CTarrow.h"

#include <tuple>

QString SensorInfo::macText() const
{
    return CTarrow::getMacAddress(m_macAddress);
}

namespace {
// so that records also travel through queued signal connections
[[maybe_unused]] const int kMetaTypeId = qRegisterMetaType<SensorInfo>("SensorInfo");

// Builds a tuple of references, so it copies no field and must not outlive s. Equality sees only
// the fields listed here: a field added to SensorInfo but not to this list would let differing
// records compare equal.
auto tie(const SensorInfo& s)
{
    return std::tie(s.m_macAddress, s.m_ipAddress, s.m_reportedIpAddress, s.m_subnetMask, s.m_gateway,
                    s.m_gatewayFlag, s.m_dhcp, s.m_sensorType, s.m_mode, s.m_protocolVersion, s.m_firmwareVersion,
                    s.m_capability, s.m_manufacturer, s.m_secondText, s.m_thirdText, s.m_sensorName,
                    s.m_extraText, s.m_extraNumber, s.m_cpuBoardVersion, s.m_firstSize, s.m_secondSize,
                    s.m_firstValue, s.m_secondValue, s.m_mspIoSwVersion, s.m_mspIoHwVersion,
                    s.m_mspLedSwVersion, s.m_mspLedHwVersion, s.m_osVersion, s.m_hardwareNumber,
                    s.m_cpuBoardRevision, s.m_lensId, s.m_ledType, s.m_hardwareGroupFlag, s.m_optionBits,
                    s.m_optionByte, s.m_queriedOverTcp);
}
} // namespace

bool SensorInfo::operator==(const SensorInfo& other) const
{
    return tie(*this) == tie(other);
}

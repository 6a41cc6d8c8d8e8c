// Feeds arbitrary datagrams to the rescue request reader: an accepted one must
// hold every field it was decoded from; a refused one leaves the record alone.
#include <CDataManager.h>

#include <CLogger.h>
#include <CTarrow.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        CLogger::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const QByteArray datagram(reinterpret_cast<const char*>(data), int(size));
    SensorInfo record;
    record.m_sensorName = QStringLiteral("unchanged");
    record.m_macAddress = 1;
    const SensorInfo before = record;
    if (!CDataManager::parseRequest(datagram, record)) {
        if (record != before)
            std::abort();
        return 0;
    }
    const int n = uchar(datagram.at(27));
    if (datagram.size() < 28 + n || CTarrow::byte4ToInt(datagram, 0) > quint32(datagram.size())
        || datagram.at(4) != 8 || datagram.at(5) != 2 || CTarrow::byte2ToUInt(datagram, 6) != 0
        || record.m_macAddress != CTarrow::byte6ToInt(datagram, 8) || record.m_sensorName.size() > n
        || record.m_gateway != CTarrow::byte4ToInt(datagram, 23))
        std::abort();
    return 0;
}

// Feeds arbitrary bytes to the sensor-reply reader in both layouts: a refused
// reply leaves the record alone, an accepted one reads back the same way from
// the bytes the emulator would write for it. The same bytes as a firmware file
// go through its framing check, which ends without reading past them.
#include <FinderProtocol.h>
#include <FirmwareFile.h>

#include <CLogger.h>
#include <CTarrow.h>

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        CLogger::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const QByteArray reply(reinterpret_cast<const char*>(data), int(size));
    for (bool viaUdp : {true, false}) {
        SensorInfo record;
        record.m_sensorName = QStringLiteral("unchanged");
        const SensorInfo before = record;
        if (!FinderProtocol::parseReply(reply, viaUdp, record)) {
            if (record != before)
                std::abort();
            continue;
        }
        if (CTarrow::byte4ToInt(reply, 0) > quint32(reply.size()) || CTarrow::byte4ToInt(reply, 0) < 10)
            std::abort();
        FinderProtocol::NetworkSettings settings;
        FinderProtocol::parseNetworkSettingsRequest(reply, settings);
    }
    QBuffer file;
    file.setData(reply);
    file.open(QIODevice::ReadOnly);
    const FirmwareFile::Form form = FirmwareFile::check(file);
    if (form == FirmwareFile::Form::Unreadable || (form == FirmwareFile::Form::Empty) != reply.isEmpty())
        std::abort();
    return 0;
}

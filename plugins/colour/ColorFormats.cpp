#include "ColorFormats.h"

#include <CLogger.h>
#include <CTarrow.h>

#include <cmath>

namespace ZKFormat {

namespace {

// The overlay keeps region geometry in whole pixels: values beyond any image
// would overflow there, so a record carrying them is refused.
bool plausibleRegion(const PluginKit::ResultRegion& r)
{
    constexpr float kLimit = 1.0e6f;
    for (float v : {r.x, r.y, r.halfWidth, r.halfHeight})
        if (!(std::fabs(v) <= kLimit))
            return false;
    return std::fabs(r.angle) <= 1.0e3f;
}

} // namespace

unsigned char channelMask(const bool active[4])
{
    unsigned char mask = 0;
    for (int i = 0; i < 4; ++i)
        if (active[i])
            mask |= static_cast<unsigned char>(0x08 >> i);
    return mask;
}

void channelFlags(unsigned char mask, bool active[4])
{
    for (int i = 0; i < 4; ++i)
        active[i] = (mask & (0x08 >> i)) != 0;
}

bool readColorValueResult(const QByteArray& data, int pos, ColorValueResult& result, int& next)
{
    ColorValueResult r;
    bool ok = PluginKit::readResultHeader(data, pos, r.header);
    PluginKit::CByteCursor reader(data, pos + PluginKit::RESULT_HEADER_SIZE);
    if (ok) {
        reader.byte(r.colorModel);
        reader.byte(r.channels);
        for (float& m : r.means)
            reader.float4(m);
        ok = reader.ok();
    }
    int end = 0;
    if (ok)
        ok = PluginKit::readResultRegion(data, reader.pos(), r.region, end) && plausibleRegion(r.region);
    if (!ok) {
        CLogger::logMessage(QStringLiteral("Color value: result record at position %1 refused (%2 bytes)")
                                .arg(pos)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    result = r;
    next = end;
    return true;
}

int writeColorValueResult(QByteArray& data, int pos, const ColorValueResult& r)
{
    pos = PluginKit::writeResultHeader(data, pos, r.header);
    PluginKit::putByte(data, pos++, r.colorModel);
    PluginKit::putByte(data, pos++, r.channels);
    for (float m : r.means) {
        CTarrow::floatTo4Byte(m, data, pos);
        pos += 4;
    }
    return PluginKit::writeResultRegion(data, pos, r.region);
}

bool readColorAreaResult(const QByteArray& data, int pos, PluginKit::ResultHeader& header,
                         PluginKit::ResultRegion& region, int& next)
{
    PluginKit::ResultHeader h;
    PluginKit::ResultRegion r;
    int end = 0;
    if (!PluginKit::readResultHeader(data, pos, h) ||
        !PluginKit::readResultRegion(data, pos + PluginKit::RESULT_HEADER_SIZE, r, end) || !plausibleRegion(r)) {
        CLogger::logMessage(QStringLiteral("Color area: result record at position %1 refused (%2 bytes)")
                                .arg(pos)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    header = h;
    region = r;
    next = end;
    return true;
}

int writeColorAreaResult(QByteArray& data, int pos, const PluginKit::ResultHeader& header,
                         const PluginKit::ResultRegion& region)
{
    pos = PluginKit::writeResultHeader(data, pos, header);
    return PluginKit::writeResultRegion(data, pos, region);
}

bool readColorListResult(const QByteArray& data, int pos, ColorListResult& result, int& next)
{
    ColorListResult r;
    bool ok = PluginKit::readResultHeader(data, pos, r.value.header);
    PluginKit::CByteCursor reader(data, pos + PluginKit::RESULT_HEADER_SIZE);
    if (ok) {
        reader.byte(r.value.colorModel);
        reader.byte(r.value.channels);
        for (float& m : r.value.means)
            reader.float4(m);
        reader.int4(r.index);
        reader.float4(r.distance);
        ok = reader.ok();
    }
    int end = 0;
    if (ok)
        ok = PluginKit::readResultRegion(data, reader.pos(), r.value.region, end) && plausibleRegion(r.value.region);
    if (!ok) {
        CLogger::logMessage(QStringLiteral("Color list: result record at position %1 refused (%2 bytes)")
                                .arg(pos)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    result = r;
    next = end;
    return true;
}

int writeColorListResult(QByteArray& data, int pos, const ColorListResult& r)
{
    pos = PluginKit::writeResultHeader(data, pos, r.value.header);
    PluginKit::putByte(data, pos++, r.value.colorModel);
    PluginKit::putByte(data, pos++, r.value.channels);
    for (float m : r.value.means) {
        CTarrow::floatTo4Byte(m, data, pos);
        pos += 4;
    }
    CTarrow::intTo4Byte(r.index, data, pos);
    CTarrow::floatTo4Byte(r.distance, data, pos + 4);
    return PluginKit::writeResultRegion(data, pos + 8, r.value.region);
}

} // namespace ZKFormat

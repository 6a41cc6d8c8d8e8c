/*
 * Converts colour value, colour area and colour list results to and from byte records. A record
 * opens with the common result header and ends with the region; value and list records carry
 * colour fields between them, and the list adds an index and a distance. A reader fills local
 * objects and copies them out once everything has passed, so a refused record is logged and leaves
 * the caller's outputs untouched. Readers report the end through next and writers return it, which
 * lets records be chained.
 */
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
    // Negated so that NaN is refused too: it fails every ordered comparison, and a plain test for
    // values above the limit would let it through.
    for (float v : {r.x, r.y, r.halfWidth, r.halfHeight})
        if (!(std::fabs(v) <= kLimit))
            return false;
    return std::fabs(r.angle) <= 1.0e3f;
}

// The colour model, channel mask and four means, which value and list records share.
void readColorFields(PluginKit::CByteCursor& reader, ColorValueResult& v)
{
    reader.byte(v.colorModel);
    reader.byte(v.channels);
    for (float& m : v.means)
        reader.float4(m);
}

// Writes 18 bytes, one each for model and mask and 4 x 4 for the means, in the order
// readColorFields expects; from position 20 it returns 38.
int writeColorFields(QByteArray& data, int pos, const ColorValueResult& v)
{
    PluginKit::putByte(data, pos++, v.colorModel);
    PluginKit::putByte(data, pos++, v.channels);
    for (float m : v.means) {
        CTarrow::floatTo4Byte(m, data, pos);
        pos += 4;
    }
    return pos;
}

// Returns false so that a reader can log and fail in one statement. The size logged is that of the
// whole buffer, not of the record.
bool refuseColorRecord(const char* detector, int pos, int size)
{
    CLogger::logMessage(QStringLiteral("%1: result record at position %2 refused (%3 bytes)")
                            .arg(QLatin1String(detector))
                            .arg(pos)
                            .arg(size),
                        QStringLiteral("LOG_EXCEPTION"));
    return false;
}

} // namespace

unsigned char channelMask(const bool active[4])
{
    // Channel 0 takes the highest of the four bits: flags {true, true, true, false} give 0x08 |
    // 0x04 | 0x02 = 0x0E.
    unsigned char mask = 0;
    for (int i = 0; i < 4; ++i)
        if (active[i])
            mask |= static_cast<unsigned char>(0x08 >> i);
    return mask;
}

void channelFlags(unsigned char mask, bool active[4])
{
    // Inverse of channelMask, with bits above 0x08 ignored: 0x05 sets channels 1 and 3 and clears
    // 0 and 2.
    for (int i = 0; i < 4; ++i)
        active[i] = (mask & (0x08 >> i)) != 0;
}

bool readColorValueResult(const QByteArray& data, int pos, ColorValueResult& result, int& next)
{
    ColorValueResult r;
    bool ok = PluginKit::readResultHeader(data, pos, r.header);
    PluginKit::CByteCursor reader(data, pos + PluginKit::RESULT_HEADER_SIZE);
    if (ok) {
        readColorFields(reader, r);
        // One check after the reads covers them all, so a record cut short among the colour fields
        // is refused.
        ok = reader.ok();
    }
    int end = 0;
    if (ok)
        ok = PluginKit::readResultRegion(data, reader.pos(), r.region, end) && plausibleRegion(r.region);
    if (!ok)
        return refuseColorRecord("Color value", pos, data.size());
    result = r;
    next = end;
    return true;
}

int writeColorValueResult(QByteArray& data, int pos, const ColorValueResult& r)
{
    pos = PluginKit::writeResultHeader(data, pos, r.header);
    pos = writeColorFields(data, pos, r);
    return PluginKit::writeResultRegion(data, pos, r.region);
}

bool readColorAreaResult(const QByteArray& data, int pos, PluginKit::ResultHeader& header,
                         PluginKit::ResultRegion& region, int& next)
{
    PluginKit::ResultHeader h;
    PluginKit::ResultRegion r;
    int end = 0;
    // The region follows the header directly, as this record has no colour fields; its
    // plausibility is judged last, once both parts have been read.
    if (!PluginKit::readResultHeader(data, pos, h) ||
        !PluginKit::readResultRegion(data, pos + PluginKit::RESULT_HEADER_SIZE, r, end) || !plausibleRegion(r))
        return refuseColorRecord("Color area", pos, data.size());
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
        readColorFields(reader, r.value);
        reader.int4(r.index);
        reader.float4(r.distance);
        ok = reader.ok();
    }
    int end = 0;
    if (ok)
        ok = PluginKit::readResultRegion(data, reader.pos(), r.value.region, end) && plausibleRegion(r.value.region);
    if (!ok)
        return refuseColorRecord("Color list", pos, data.size());
    result = r;
    next = end;
    return true;
}

int writeColorListResult(QByteArray& data, int pos, const ColorListResult& r)
{
    pos = PluginKit::writeResultHeader(data, pos, r.value.header);
    pos = writeColorFields(data, pos, r.value);
    // Index at pos, distance at pos + 4, region at pos + 8, matching the order in
    // readColorListResult.
    CTarrow::intTo4Byte(r.index, data, pos);
    CTarrow::floatTo4Byte(r.distance, data, pos + 4);
    return PluginKit::writeResultRegion(data, pos + 8, r.value.region);
}

} // namespace ZKFormat

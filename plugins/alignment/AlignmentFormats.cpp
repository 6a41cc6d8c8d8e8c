/*
 * Converts alignment results between byte arrays and records, for matching and edge detectors.
 * Both record kinds start with the same header, continue with their own fields and end with result
 * regions. Readers check length first, then value ranges, and fill the caller's outputs only once
 * everything has passed. Writers return the position after the last byte written, and must keep
 * the same field order as the readers.
 */
#include "AlignmentFormats.h"

#include <CLogger.h>
#include <CTarrow.h>

#include <cmath>
#include <initializer_list>

namespace AlignmentFormat {

namespace {

// Positions, sizes and angles beyond any image (or not numbers at all) mark
// a malformed record; the framework's regions take no such values.
constexpr float kLargestValue = 1.0e6f;

// The finiteness test is needed besides the limit, because a NaN compares false with everything
// and would slip through. Exactly 1.0e6 or -1.0e6 still passes.
bool plausible(std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v) || std::fabs(v) > kLargestValue)
            return false;
    return true;
}

// Parses into locals, so region and next stay untouched on failure. As pos is passed by value,
// callers may hand in the same variable for pos and next.
bool readRegion(const QByteArray& data, int pos, PluginKit::ResultRegion& region, int& next)
{
    PluginKit::ResultRegion r;
    int p = pos;
    if (!PluginKit::readResultRegion(data, pos, r, p))
        return false;
    if (!plausible({r.x, r.y, r.halfWidth, r.halfHeight, r.angle})) {
        CLogger::logMessage(QStringLiteral("Alignment result refused: region entry out of range"),
                            QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    region = r;
    next = p;
    return true;
}

// Returns false in every case, so a reader can log and refuse in one statement.
bool refuseValues(const char* what)
{
    CLogger::logMessage(QStringLiteral("Alignment result refused: %1 out of range").arg(QLatin1String(what)),
                        QStringLiteral("LOG_EXCEPTION"));
    return false;
}

} // namespace

// Reads all fields before asking ok() once, which relies on the cursor remembering an earlier
// short read. Nothing is logged here; that is left to the caller.
bool readResultHeader(PluginKit::CByteCursor& reader, ResultHeader& header)
{
    ResultHeader h;
    unsigned char unused = 0;
    reader.byte(h.passByte);
    reader.byte(unused);
    reader.float4(h.score);
    reader.int4(h.execTime);
    reader.float4(h.frameColumn);
    reader.float4(h.frameRow);
    reader.float4(h.frameAngle);
    if (!reader.ok())
        return false;
    header = h;
    return true;
}

// Mirrors readResultHeader(): two single bytes, the second a filler, then five 4-byte values at
// offsets 2, 6, 10, 14 and 18, which makes 22 bytes.
int writeResultHeader(QByteArray& data, int pos, const ResultHeader& header)
{
    PluginKit::putByte(data, pos, header.passByte);
    PluginKit::putByte(data, pos + 1, 0);
    CTarrow::floatTo4Byte(header.score, data, pos + 2);
    CTarrow::intTo4Byte(header.execTime, data, pos + 6);
    CTarrow::floatTo4Byte(header.frameColumn, data, pos + 10);
    CTarrow::floatTo4Byte(header.frameRow, data, pos + 14);
    CTarrow::floatTo4Byte(header.frameAngle, data, pos + 18);
    return pos + RESULT_HEADER_SIZE;
}

// The data does not say whether a scale is present, so withScale must match the value used for
// writing. A mismatch would shift the instance count and all regions by four bytes.
bool readMatchingRecord(const QByteArray& data, int pos, MatchingRecord& record, int& next, bool withScale)
{
    MatchingRecord r;
    PluginKit::CByteCursor reader(data, pos);
    if (!readResultHeader(reader, r.header)) {
        CLogger::logMessage(QStringLiteral("Alignment result refused: header cut short"), QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    reader.float4(r.column);
    reader.float4(r.row);
    reader.float4(r.deltaColumn);
    reader.float4(r.deltaRow);
    reader.float4(r.angle);
    reader.float4(r.deltaAngle);
    if (withScale)
        reader.float4(r.scale);
    reader.int4(r.instances);
    if (!reader.ok()) {
        CLogger::logMessage(QStringLiteral("Alignment result refused: fields cut short"), QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    const ResultHeader& h = r.header;
    // Without withScale, scale still holds its initial value from MatchingRecord and is checked
    // along with the rest.
    if (!plausible({h.score, h.frameColumn, h.frameRow, h.frameAngle, r.column, r.row, r.deltaColumn, r.deltaRow,
                    r.angle, r.deltaAngle, r.scale}))
        return refuseValues("position");
    int p = reader.pos();
    // The number of regions is fixed by the record type, not stored in the data; p moves on to the
    // next region with each successful read.
    for (auto& region : r.regions)
        if (!readRegion(data, p, region, p))
            return false;
    record = r;
    next = p;
    return true;
}

// Ahead of the regions this writes 22 header bytes, 24 for the six floats, 4 for the scale if
// wanted and 4 for the instance count: 54 bytes, or 50 without scale.
int writeMatchingRecord(QByteArray& data, int pos, const MatchingRecord& record, bool withScale)
{
    int p = writeResultHeader(data, pos, record.header);
    for (float v : {record.column, record.row, record.deltaColumn, record.deltaRow, record.angle, record.deltaAngle}) {
        CTarrow::floatTo4Byte(v, data, p);
        p += 4;
    }
    if (withScale) {
        CTarrow::floatTo4Byte(record.scale, data, p);
        p += 4;
    }
    CTarrow::intTo4Byte(record.instances, data, p);
    p += 4;
    for (const auto& region : record.regions)
        p = PluginKit::writeResultRegion(data, p, region);
    return p;
}

bool readEdgeRecord(const QByteArray& data, int pos, EdgeRecord& record, int& next)
{
    EdgeRecord r;
    PluginKit::CByteCursor reader(data, pos);
    unsigned char unused = 0, count = 0;
    // The return value can be ignored, as the ok() check after the last field also covers a short
    // header.
    readResultHeader(reader, r.header);
    reader.byte(r.resultHorz);
    reader.byte(r.resultVert);
    reader.float4(r.scoreHorz);
    reader.float4(r.scoreVert);
    reader.float4(r.deltaColumn);
    reader.float4(r.deltaRow);
    reader.float4(r.positionColumn);
    reader.float4(r.positionRow);
    reader.int4(r.foundHorz);
    reader.int4(r.foundVert);
    reader.byte(unused);
    reader.byte(count);
    if (!reader.ok()) {
        CLogger::logMessage(QStringLiteral("Edge alignment result refused: fields cut short"),
                            QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    const ResultHeader& h = r.header;
    if (!plausible({h.score, h.frameColumn, h.frameRow, h.frameAngle, r.scoreHorz, r.scoreVert, r.deltaColumn,
                    r.deltaRow, r.positionColumn, r.positionRow}))
        return refuseValues("position");
    int p = reader.pos();
    // The count is a single byte, so at most 255 regions are read. One bad region refuses the
    // whole record.
    for (int i = 0; i < count; ++i) {
        PluginKit::ResultRegion region;
        if (!readRegion(data, p, region, p))
            return false;
        r.regions.append(region);
    }
    record = r;
    next = p;
    return true;
}

int writeEdgeRecord(QByteArray& data, int pos, const EdgeRecord& record)
{
    int p = writeResultHeader(data, pos, record.header);
    PluginKit::putByte(data, p++, record.resultHorz);
    PluginKit::putByte(data, p++, record.resultVert);
    for (float v : {record.scoreHorz, record.scoreVert, record.deltaColumn, record.deltaRow, record.positionColumn,
                    record.positionRow}) {
        CTarrow::floatTo4Byte(v, data, p);
        p += 4;
    }
    CTarrow::intTo4Byte(record.foundHorz, data, p);
    CTarrow::intTo4Byte(record.foundVert, data, p + 4);
    p += 8;
    PluginKit::putByte(data, p++, 0);
    // The count must fit its byte, so regions beyond the 255th are dropped. Uncapped, 300 would be
    // stored as 44 and the reader would stop early.
    const int count = qMin(record.regions.size(), 255);
    PluginKit::putByte(data, p++, static_cast<unsigned char>(count));
    for (int i = 0; i < count; ++i)
        p = PluginKit::writeResultRegion(data, p, record.regions.at(i));
    return p;
}

} // namespace AlignmentFormat

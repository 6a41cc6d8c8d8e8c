/*
 * Reads and writes the region lists, string entries and name fields of the code readers' blocks
 * and records. The two record readers parse into a local list and position and hand both over at
 * the end, so a false answer leaves the caller's list and position as they were. Lengths are
 * checked against the bytes left before they are used. The writers answer the position behind what
 * they wrote, so calls can be chained.
 */
#include "XWFormats.h"

#include <CImageWidgetOverlay.h>
#include <CTarrow.h>

#include <algorithm>
#include <cmath>

namespace XWFormat {

void readRegions(PluginKit::CByteCursor& in, CImageWidgetOverlay& scratch)
{
    if (!in.ok())
        return;
    // The qualified call skips overrides and runs the framework's own reader. An empty list still
    // has its count byte, so a good answer lies past the start. A refused list can leave the
    // cursor at the end of the data, where the caller's next read has nothing left.
    const int end = scratch.CImageWidgetOverlay::setData(in.data(), in.pos());
    // The overlay answers the end of the data for a list it refuses.
    if (end <= in.pos() || end > in.data().size())
        in.fail();
    else
        in.setPos(end);
}

int putName(QByteArray& data, int pos, const QString& name)
{
    // The length has to fit one byte: a name of 300 characters is stored as 255.
    const QByteArray bytes = CTarrow::toLatin1(name).left(255);
    const int p = putByte(data, pos, static_cast<unsigned char>(bytes.size()));
    return putBytes(data, p, bytes);
}

bool readStringEntries(const QByteArray& data, int& pos, int count, int maxGrades, QList<StringEntry>& out)
{
    int p = pos;
    QList<StringEntry> entries;
    for (int i = 0; i < count; ++i) {
        StringEntry e;
        if (!CTarrow::hasBytes(data, p, 6))
            return false;
        e.compare = data.at(p) != 0;
        e.truncated = data.at(p + 1) != 0;
        const int length = static_cast<int>(CTarrow::byte4ToInt(data, p + 2));
        p += 6;
        if (length < 0 || !CTarrow::hasBytes(data, p, length))
            return false;
        // The text is cut, but the position moves by the full length: of 600 bytes 512 are kept
        // and 600 are passed.
        e.text = data.mid(p, std::min(length, 512));
        p += length;
        if (!CTarrow::hasBytes(data, p, 4))
            return false;
        const int grades = static_cast<int>(CTarrow::byte4ToInt(data, p));
        p += 4;
        if (grades < 0 || !CTarrow::hasBytes(data, p, grades))
            return false;
        e.grades = data.mid(p, std::min(grades, maxGrades));
        p += grades;
        entries.append(e);
    }
    out = entries;
    pos = p;
    return true;
}

bool readRegionEntries(const QByteArray& data, int& pos, QList<RegionEntry>& out)
{
    if (!CTarrow::hasBytes(data, pos, 1))
        return false;
    const int count = static_cast<unsigned char>(data[pos]);
    int p = pos + 1;
    QList<RegionEntry> entries;
    for (int k = 0; k < count; ++k) {
        if (!CTarrow::hasBytes(data, p, 1))
            return false;
        RegionEntry e;
        // A code byte of 0x1E splits into shape 0x10, a circle, and purpose 14.
        const unsigned char code = static_cast<unsigned char>(data[p]);
        e.purpose = code & 0x0F;
        e.shape = code & 0xF0;
        if (e.shape > 0x30) // rectangle, circle, ellipse, free shape
            return false;
        const bool circle = e.shape == 0x10;
        if (!CTarrow::hasBytes(data, p + 1, circle ? 12 : 20))
            return false;
        e.column = CTarrow::byte4Tofloat(data, p + 1);
        e.row = CTarrow::byte4Tofloat(data, p + 5);
        e.halfWidth = CTarrow::byte4Tofloat(data, p + 9);
        if (!circle) {
            e.halfHeight = CTarrow::byte4Tofloat(data, p + 13);
            e.angle = CTarrow::byte4Tofloat(data, p + 17);
        }
        // Geometry beyond any image is malformed (and would overflow pixel counts).
        for (float v : {e.column, e.row, e.halfWidth, e.halfHeight, e.angle})
            if (!std::isfinite(v) || std::fabs(v) > 1.0e6f)
                return false;
        if (e.halfWidth < 0 || e.halfHeight < 0)
            return false;
        entries.append(e);
        // The code byte and three floats for a circle, the code byte and five floats for the other
        // shapes.
        p += circle ? 13 : 21;
    }
    out = entries;
    pos = p;
    return true;
}

int writeRegionEntries(QByteArray& data, int pos, const QList<RegionEntry>& entries)
{
    // The count is one byte, so the list may hold at most 255 entries; their shapes must have the
    // low four bits clear, where the purpose goes.
    int p = putByte(data, pos, static_cast<unsigned char>(entries.size()));
    for (const RegionEntry& e : entries) {
        p = putByte(data, p, static_cast<unsigned char>(e.shape | (e.purpose & 0x0F)));
        p = putFloat(data, p, e.column);
        p = putFloat(data, p, e.row);
        p = putFloat(data, p, e.halfWidth);
        if (e.shape != 0x10) {
            p = putFloat(data, p, e.halfHeight);
            p = putFloat(data, p, e.angle);
        }
    }
    return p;
}

} // namespace XWFormat

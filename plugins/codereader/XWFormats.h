#pragma once
// The code readers' own byte forms: the region and decoded-string entries of
// their result records and the name field of their parameter blocks
// (big-endian through CTarrow, refused when short). RegionEntry and
// StringEntry are this format's records.

#include "XW_global.h"

#include <ByteForms.h>

#include <QByteArray>
#include <QList>
#include <QString>

class CImageWidgetOverlay;

namespace XWFormat {

// One record region entry, with its purpose (low four bits of the code byte).
struct RegionEntry
{
    unsigned char purpose = 0;
    unsigned char shape = 0; // high four bits
    float column = 0, row = 0, halfWidth = 0, halfHeight = 0, angle = 0;
};

// The region list at the cursor, read through scratch and checked; the cursor
// moves past it, or fails when the overlay refuses the list.
void readRegions(PluginKit::CByteCursor& in, CImageWidgetOverlay& scratch);

// The name field: a length byte and at most 255 Latin-1 bytes; the position after it.
XW_EXPORT int putName(QByteArray& data, int pos, const QString& name);

// One decoded string of a barcode or data-code result record.
struct StringEntry
{
    bool compare = false;
    bool truncated = false;
    QByteArray text;   // at most 512 bytes kept
    QByteArray grades; // at most maxGrades kept
};
// count string entries at pos (comparison byte, truncated byte, int32 length,
// bytes, int32 grade count, grades); false when short or a length is negative.
XW_EXPORT bool readStringEntries(const QByteArray& data, int& pos, int count, int maxGrades, QList<StringEntry>& out);

// Reads the region count byte and the entries at pos; false when short or
// malformed (unknown shape, a value not finite or beyond 1e6 pixels, a negative half size).
XW_EXPORT bool readRegionEntries(const QByteArray& data, int& pos, QList<RegionEntry>& out);
// Writes a count byte and the entries (the sensor's side; tests and the emulator).
XW_EXPORT int writeRegionEntries(QByteArray& data, int pos, const QList<RegionEntry>& entries);
using PluginKit::CByteCursor;
using PluginKit::putByte;
using PluginKit::putBytes;
using PluginKit::putFloat;
using PluginKit::putInt;
using PluginKit::realText;
using PluginKit::reserve;

} // namespace XWFormat

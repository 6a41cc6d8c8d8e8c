#pragma once
// Byte forms of the colour detectors that need no UI framework: the channel
// mask byte and the detector result records. Every reader checks the whole
// record before it hands anything out; a short or malformed record is refused.
//
// Colour value result record (from p):
//   p     10  header: pass byte, unused byte, score (float), time in ms (int)
//   p+10  1   colour model
//   p+11  1   channel mask
//   p+12  16  channel means (4 floats, real units)
//   p+28  ... one result region entry (13 bytes for a circle, else 21);
//             coordinates and half sizes beyond 1e6 pixels are refused
//
// All 4-byte values big-endian through CTarrow's converters.

#include "ZK_global.h"

#include "ByteForms.h"

#include <QByteArray>

namespace ZKFormat {

// Bit 3 = channel 0, bit 2 = channel 1, bit 1 = channel 2, bit 0 = channel 3.
ZK_EXPORT unsigned char channelMask(const bool active[4]);
ZK_EXPORT void channelFlags(unsigned char mask, bool active[4]);

struct ZK_EXPORT ColorValueResult
{
    PluginKit::ResultHeader header;
    unsigned char colorModel = 0;
    unsigned char channels = 0;
    float means[4] = {0, 0, 0, 0};
    PluginKit::ResultRegion region;
};

// The record at pos; next is the position after it. False (logged, result
// untouched) for a short or malformed record.
ZK_EXPORT bool readColorValueResult(const QByteArray& data, int pos, ColorValueResult& result, int& next);
// The writer the sensor side uses (emulator, tests); returns the position after.
ZK_EXPORT int writeColorValueResult(QByteArray& data, int pos, const ColorValueResult& result);

// Colour area result record: the 10-byte header, then one region entry.
ZK_EXPORT bool readColorAreaResult(const QByteArray& data, int pos, PluginKit::ResultHeader& header,
                                   PluginKit::ResultRegion& region, int& next);
ZK_EXPORT int writeColorAreaResult(QByteArray& data, int pos, const PluginKit::ResultHeader& header,
                                   const PluginKit::ResultRegion& region);

// Colour list result record: the 10-byte header, colour model, channel mask,
// 4 means (floats), result index (int, -1 none), result distance (float),
// then one region entry.
struct ZK_EXPORT ColorListResult
{
    ColorValueResult value; // header, model, mask, means and region
    qint32 index = -1;
    float distance = -1.0f;
};
ZK_EXPORT bool readColorListResult(const QByteArray& data, int pos, ColorListResult& result, int& next);
ZK_EXPORT int writeColorListResult(QByteArray& data, int pos, const ColorListResult& result);

} // namespace ZKFormat

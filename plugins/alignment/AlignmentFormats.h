#pragma once
// The byte forms the alignment instances share, free of the UI framework so
// that they can be checked on their own (and fuzzed).
//
// The pattern section behind the region data of a contour or pattern
// alignment block is the kit's (ByteForms.h).
//
// Alignment result records begin with 22 common bytes:
//   +0  1  pass byte (nonzero = pass)      +1  1  not read
//   +2  4  score (float, percent)          +6  4  execution time (integer, ms)
//   +10 4  frame column  +14 4  frame row  +18 4  frame angle (floats, radians)
// The contour and pattern records go on with found column, found row, column
// and row displacement, found angle, angle displacement, scale (floats), the
// number of instances (integer) and three region entries (PluginKit).
//
// Every multi-byte value goes through CTarrow's big-endian converters.
// Readers check the whole record before anything is taken over.

#include "ByteForms.h"

#include <QByteArray>
#include <QList>

namespace AlignmentFormat {

using PluginKit::measurePatternSection;
using PluginKit::PATTERN_HEADER_SIZE;
using PluginKit::PATTERN_MARKER;
using PluginKit::writePatternSection;

constexpr int RESULT_HEADER_SIZE = 22;

struct ResultHeader
{
    unsigned char passByte = 0;
    float score = 0.0f;
    qint32 execTime = 0;
    float frameColumn = 0.0f;
    float frameRow = 0.0f;
    float frameAngle = 0.0f; // radians
};

// The contour and pattern-matching alignment record.
struct MatchingRecord
{
    ResultHeader header;
    float column = 0.0f;
    float row = 0.0f;
    float deltaColumn = 0.0f;
    float deltaRow = 0.0f;
    float angle = 0.0f;      // radians
    float deltaAngle = 0.0f; // radians
    float scale = 0.0f;
    qint32 instances = 0;
    PluginKit::ResultRegion regions[3];
};

bool readResultHeader(PluginKit::CByteCursor& reader, ResultHeader& header);
int writeResultHeader(QByteArray& data, int pos, const ResultHeader& header);

// The whole record at pos; next is the position after it. False (logged,
// record untouched) for a short or malformed record. The pattern alignment's
// record carries no scale.
bool readMatchingRecord(const QByteArray& data, int pos, MatchingRecord& record, int& next, bool withScale = true);
// The writer the sensor side uses (emulator, tests); returns the position after.
int writeMatchingRecord(QByteArray& data, int pos, const MatchingRecord& record, bool withScale = true);

// The edge alignment record: the common header, then
//   +22 1 horizontal result  +23 1 vertical result
//   +24 4 horizontal score   +28 4 vertical score
//   +32 4 delta column  +36 4 delta row  +40 4 position column  +44 4 position row
//   +48 4 horizontal found (integer)  +52 4 vertical found (integer)
//   +56 1 not read  +57 1 number of region entries n, then n region entries.
struct EdgeRecord
{
    ResultHeader header;
    unsigned char resultHorz = 0;
    unsigned char resultVert = 0;
    float scoreHorz = 0.0f;
    float scoreVert = 0.0f;
    float deltaColumn = 0.0f;
    float deltaRow = 0.0f;
    float positionColumn = 0.0f;
    float positionRow = 0.0f;
    qint32 foundHorz = 0;
    qint32 foundVert = 0;
    QList<PluginKit::ResultRegion> regions;
};

bool readEdgeRecord(const QByteArray& data, int pos, EdgeRecord& record, int& next);
int writeEdgeRecord(QByteArray& data, int pos, const EdgeRecord& record);

} // namespace AlignmentFormat

#pragma once
// The byte and text forms the detector instances of every plug-in share: the
// bounds-checked cursor over outside bytes, the growing writers, the frame of
// the detector parameter block, the value texts of the parameter map, the
// frame of the detector result record with its result region entries, and
// the CSV result text. Nothing here needs the UI framework, so the forms can
// be checked and fuzzed on their own. Compiled into each plug-in with hidden
// visibility: no plug-in exports them.
//
// Parameter block (from the start position p):
//   p        1   active flag
//   p+1      k   the detector's own parameters (single bytes, 4-byte values)
//   r        m   region data, written and read by the image overlay
//   q        12  teach pose column, row, angle (floats, radians)
//   q+12     j   detector fields after the pose (none for brightness and contrast)
//   q+12+j   1+n name: n = number of Latin-1 bytes written (at most 255), then the bytes
//
// Result record (from p):
//   p        1   overall result byte
//   p+1      1   not used
//   p+2      4   score (float)
//   p+6      4   execution time in ms (integer)
//   p+10     ... the detector's own fields and result region entries
// Result region entry: shape byte (ROI shape code in the high four bits),
// centre column, centre row, half width (floats); unless a circle, half height
// and angle (floats, radians). 21 bytes, a circle 13.
//
// Every 4-byte value goes through CTarrow's converters (big-endian). Readers
// check the remaining length before every field and never read past the end.

#include <CMapValue.h>

#include <QByteArray>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

class CImage;
class CTransformation;

namespace PluginKit {

// ROI shape codes of overlay regions and result region entries.
enum : unsigned char
{
    SHAPE_RECTANGLE = 0x00,
    SHAPE_CIRCLE = 0x10,
    SHAPE_ELLIPSE = 0x20,
    SHAPE_FREE = 0x30
};

// Longest instance name a block can carry (one length byte).
constexpr int MAX_NAME_BYTES = 255;

// --- parameter map value texts --------------------------------------------------------
// Reals: the shorter of fixed and exponent notation, at most 6 significant digits.
QString realText(double value);
QString intText(int value);
QString flagText(bool value);
// An absent or malformed value reads as 0 (a flag as false); a flag is true
// for every non-zero number.
float readReal(const QMap<QString, QString>& map, const QString& key);
int readInt(const QMap<QString, QString>& map, const QString& key);
bool readFlag(const QMap<QString, QString>& map, const QString& key);
// A real of the map over the value the block gave: a text that is the map form
// of `current` keeps `current` (the block's 4-byte float holds more than the six
// digits written); another text (a map edited by hand) reads as readReal does,
// a missing key as 0.
double readRealKeeping(const QMap<QString, QString>& map, const QString& key, double current);

// The keys of the teach pose in a parameter map.
QString teachDeltaColKey();
QString teachDeltaRowKey();
QString teachDeltaAngleKey();
void writeTeachPose(QMap<QString, QString>& map, const CTransformation& pose);
// Over the pose the block gave, as readRealKeeping; absent keys read as 0, the
// angle goes through SetAngle.
void readTeachPose(const QMap<QString, QString>& map, CTransformation& pose);

// --- parameter-map ranges ------------------------------------------------------------------
// Positions (pixels) and angles (radians) of poses and reference points: far
// beyond any sensor image and any turn, small enough that every conversion
// to int a pose goes through (drawing, region scans) stays defined.
constexpr double kMaxPosition = 100000.0;
constexpr double kMaxAngle = 1000.0;
// Score thresholds in percent.
constexpr double kMaxPercent = 100.0;
CMapValue::Rule positionRule(const QString& key);
CMapValue::Rule angleRule(const QString& key);
// The teach pose's three keys.
QList<CMapValue::Rule> teachPoseRules();
// "ThresholdMin", "ThresholdMax" (percent) and "Threshold_Invert".
QList<CMapValue::Rule> scoreThresholdRules();

// --- parameter block writing ------------------------------------------------------------
// The array grows with zero bytes up to pos + n.
void reserve(QByteArray& data, int pos, int n);
// Each writes at pos (the array grows with zero bytes when it is shorter)
// and returns the position after what it wrote.
int putByte(QByteArray& data, int pos, unsigned char value);
int putInt(QByteArray& data, int pos, qint32 value);
int putFloat(QByteArray& data, int pos, float value);
// Overwrites (does not insert) bytes.size() bytes.
int putBytes(QByteArray& data, int pos, const QByteArray& bytes);
// Column, row and angle as floats at pos; returns pos + 12.
int writeTeachPose(QByteArray& data, int pos, const CTransformation& pose);
// The length byte at pos, then the name's Latin-1 bytes inserted behind it
// (bytes already behind that position move back). Characters outside
// Latin-1 become '?'; the text is cut to 255 bytes. Returns the position after it.
int writeName(QByteArray& data, int pos, const QString& name);

// --- bounds-checked reading ---------------------------------------------------------------
// A cursor over outside data: each read checks the remaining length first;
// after the first failed read every further read fails too and ok() is false.
// Each field has two forms: one that reports success and leaves the value as
// it was on failure, one that answers the value (zero, empty on failure)
// for readers that check ok() once at the end.
class CByteCursor
{
public:
    CByteCursor(const QByteArray& data, int pos);
    bool byte(unsigned char& value);
    bool int4(qint32& value);
    bool float4(float& value);
    unsigned char byte();
    qint32 int4();
    float float4();
    // count bytes; a negative count fails.
    QByteArray bytes(int count);
    // Column, row, angle (the angle through SetAngle).
    bool teachPose(CTransformation& pose);
    // Length byte and that many Latin-1 bytes.
    bool name(QString& value);
    bool skip(int count);
    int pos() const { return m_pos; }
    // Moves to pos; outside the data the cursor fails.
    void setPos(int pos);
    // Marks the data malformed (a value out of range): every further read fails.
    void fail() { m_ok = false; }
    bool ok() const { return m_ok; }
    const QByteArray& data() const { return m_data; }

private:
    bool need(int count);
    const QByteArray& m_data;
    int m_pos;
    bool m_ok;
};

// --- result records --------------------------------------------------------------------------
struct ResultHeader
{
    unsigned char passByte = 0;
    float score = 0.0f;
    qint32 execTime = 0;
};

struct ResultRegion
{
    unsigned char shape = SHAPE_RECTANGLE; // high four bits only
    float x = 0.0f;                        // centre column
    float y = 0.0f;                        // centre row
    float halfWidth = 0.0f;                // circle: radius
    float halfHeight = 0.0f;               // circle: not carried
    float angle = 0.0f;                    // radians; circle: not carried

    bool isCircle() const { return shape == SHAPE_CIRCLE; }
    // Bytes the entry takes: 13 for a circle, 21 otherwise.
    int size() const { return isCircle() ? 13 : 21; }
    // The rectangle handed to the overlay: centred at (x, y), 2 x half sizes
    // (a circle 2 x radius each way).
    QRectF rect() const;
    // The angle in degrees (0 for a circle).
    float angleDegrees() const;
};

constexpr int RESULT_HEADER_SIZE = 10;

// The 10 header bytes at pos; false (logged, nothing set) when fewer remain.
bool readResultHeader(const QByteArray& data, int pos, ResultHeader& header);
// One region entry at pos; next is set to the position after it. False
// (logged, nothing set) for a short entry, an unknown shape code or a value
// that is not a finite number.
bool readResultRegion(const QByteArray& data, int pos, ResultRegion& region, int& next);
// The writers the sensor side uses (emulator, tests); they return the position after.
int writeResultHeader(QByteArray& data, int pos, const ResultHeader& header);
int writeResultRegion(QByteArray& data, int pos, const ResultRegion& region);

// --- CSV result text --------------------------------------------------------------------------
// Every field of a CSV line goes through csvField (CsvField.h): a field holding a
// separator, quote or line break is quoted (RFC 4180), any other stays plain.
// tr(m_Detector) "," tr(m_Name) items "\n" (items as the result-info group writes them)
QString csvHeaderLine(const QString& detectorText, const QString& nameText, const QString& itemsText);
// A real value as QString::arg fills it with format 'g' and the default precision.
QString csvReal(double value);
// Fills %1, %2, ... of the format in one pass, so that a value (an instance
// name such as "a%2") is never read as a placeholder.
// Each value is one field and is quoted where it needs it.
QString csvValueLine(const QString& format, const QStringList& values);
// Splits one CSV line into its fields, undoing the quoting.
QStringList csvFields(const QString& line);

// --- pattern section ----------------------------------------------------------------------
// Behind the region data of a contour or pattern-matching block (detector or
// alignment; the overlay writes it):
//   +0  2  pattern columns (0 without a pattern)
//   +2  2  pattern rows (0 without a pattern)
//   +4  2  the constant 648
//   +6  columns x rows grey bytes, row by row
constexpr unsigned short PATTERN_MARKER = 648;
constexpr int PATTERN_HEADER_SIZE = 6;
// Writes the section at pos (growing the array); returns the position after it.
int writePatternSection(QByteArray& data, int pos, const CImage* pattern);
// The section at pos: its size in columns/rows and the position after it, or
// -1 (logged) when it is cut short.
int measurePatternSection(const QByteArray& data, int pos, int& columns, int& rows);

} // namespace PluginKit

/*
 * Converts detector settings, results and patterns to and from string maps, byte blocks and CSV
 * lines. Byte writers take a position and return the one after their block, so calls can be
 * chained; the put functions hand a negative position back without writing. The cursor carries a
 * position and a success flag through its reads, and the flag stays false after the first failure.
 * The record and pattern readers check lengths first, log what they refuse and fill their outputs
 * only on success.
 */
#include "ByteForms.h"

#include <CLogger.h>
#include <CTarrow.h>
#include <Image.h>
#include <Transformation.h>

#include <cmath>
#include <cstring>
#include <CsvField.h>

namespace PluginKit {

namespace {

void logRefused(const QString& what)
{
    CLogger::logMessage(what, QStringLiteral("LOG_EXCEPTION"));
}

} // namespace

QString realText(double value) { return QString::number(value, 'g', 6); }
QString intText(int value) { return QString::number(value); }
QString flagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

float readReal(const QMap<QString, QString>& map, const QString& key) { return map.value(key).toFloat(); }
// A missing key or text that is not a whole decimal number, such as "1.5", reads as 0, which
// readFlag then takes as false.
int readInt(const QMap<QString, QString>& map, const QString& key) { return map.value(key).toInt(nullptr, 10); }
bool readFlag(const QMap<QString, QString>& map, const QString& key) { return readInt(map, key) != 0; }

// The map holds only six significant digits, so reading back an unedited value would lose
// precision. A current value of 12.3456789 is stored as "12.3457"; when that same text comes back,
// the full value is kept. Other text is parsed as a float, and a missing key gives 0.
double readRealKeeping(const QMap<QString, QString>& map, const QString& key, double current)
{
    const auto it = map.constFind(key);
    if (it != map.cend() && it.value() == realText(current))
        return current;
    return readReal(map, key);
}

QString teachDeltaColKey() { return QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"); }
QString teachDeltaRowKey() { return QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"); }
QString teachDeltaAngleKey() { return QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"); }

void writeTeachPose(QMap<QString, QString>& map, const CTransformation& pose)
{
    map.insert(teachDeltaColKey(), realText(pose.m_dCol));
    map.insert(teachDeltaRowKey(), realText(pose.m_dRow));
    map.insert(teachDeltaAngleKey(), realText(pose.m_dAngle));
}

void readTeachPose(const QMap<QString, QString>& map, CTransformation& pose)
{
    pose.m_dCol = readRealKeeping(map, teachDeltaColKey(), pose.m_dCol);
    pose.m_dRow = readRealKeeping(map, teachDeltaRowKey(), pose.m_dRow);
    pose.SetAngle(readRealKeeping(map, teachDeltaAngleKey(), pose.m_dAngle));
}

CMapValue::Rule positionRule(const QString& key) { return CMapValue::realRule(key, -kMaxPosition, kMaxPosition); }
CMapValue::Rule angleRule(const QString& key) { return CMapValue::realRule(key, -kMaxAngle, kMaxAngle); }

QList<CMapValue::Rule> teachPoseRules()
{
    return {positionRule(teachDeltaColKey()), positionRule(teachDeltaRowKey()), angleRule(teachDeltaAngleKey())};
}

QList<CMapValue::Rule> scoreThresholdRules()
{
    return {CMapValue::realRule(QStringLiteral("ThresholdMin"), 0, kMaxPercent),
            CMapValue::realRule(QStringLiteral("ThresholdMax"), 0, kMaxPercent),
            CMapValue::flagRule(QStringLiteral("Threshold_Invert"))};
}

// Makes the array at least pos + n bytes long and never shortens it. With 10 bytes, pos 12 and n
// 4, the size becomes 16 and bytes 10 to 15 are zero, including the gap before pos.
void reserve(QByteArray& data, int pos, int n)
{
    // Grown in place (geometrically) and zero-filled: blocks are written field
    // by field, and a temporary per field cost an allocation each.
    if (pos >= 0 && n >= 0 && data.size() < pos + n) {
        const int old = data.size();
        data.resize(pos + n);
        // Needed because QByteArray::resize leaves the added bytes uninitialised.
        std::memset(data.data() + old, 0, size_t(pos + n - old));
    }
}

int putByte(QByteArray& data, int pos, unsigned char value)
{
    if (pos < 0) return pos;
    reserve(data, pos, 1);
    data[pos] = static_cast<char>(value);
    return pos + 1;
}

int putInt(QByteArray& data, int pos, qint32 value)
{
    if (pos < 0) return pos;
    reserve(data, pos, 4);
    CTarrow::intTo4Byte(value, data, pos);
    return pos + 4;
}

int putFloat(QByteArray& data, int pos, float value)
{
    if (pos < 0) return pos;
    reserve(data, pos, 4);
    CTarrow::floatTo4Byte(value, data, pos);
    return pos + 4;
}

int putBytes(QByteArray& data, int pos, const QByteArray& bytes)
{
    if (pos < 0) return pos;
    reserve(data, pos, bytes.size());
    // Replaces as many bytes as it writes, so whatever follows the block keeps its place.
    data.replace(pos, bytes.size(), bytes);
    return pos + bytes.size();
}

// Writes column, row and angle as three 4-byte floats, the order in which CByteCursor::teachPose
// reads them. The doubles are narrowed to float here.
int writeTeachPose(QByteArray& data, int pos, const CTransformation& pose)
{
    CTarrow::floatTo4Byte(float(pose.m_dCol), data, pos);
    CTarrow::floatTo4Byte(float(pose.m_dRow), data, pos + 4);
    CTarrow::floatTo4Byte(float(pose.m_dAngle), data, pos + 8);
    return pos + 12;
}

// Writes a length byte and then the Latin-1 text. The text is inserted, not written over existing
// bytes, so data already behind the length byte moves back. A two-byte name at position 5 puts 2
// at 5, its text at 6 and 7, and returns 8.
int writeName(QByteArray& data, int pos, const QString& name)
{
    // Cut before the length is taken, so that the length byte and the stored text agree.
    const QByteArray bytes = CTarrow::toLatin1(name).left(MAX_NAME_BYTES);
    putByte(data, pos, static_cast<unsigned char>(bytes.size()));
    reserve(data, pos, 1);
    data.insert(pos + 1, bytes);
    return pos + 1 + bytes.size();
}

// --- reader ------------------------------------------------------------------------------

CByteCursor::CByteCursor(const QByteArray& data, int pos) : m_data(data), m_pos(pos), m_ok(pos >= 0) {}

// Every read passes through here before it touches the data. Once a check fails, later reads fail
// too and leave the position alone, so a caller can read a whole run of fields and test for
// success once at the end.
bool CByteCursor::need(int count)
{
    if (m_ok && (count < 0 || !CTarrow::hasBytes(m_data, m_pos, count))) m_ok = false;
    return m_ok;
}

bool CByteCursor::byte(unsigned char& value)
{
    if (!need(1)) return false;
    value = static_cast<unsigned char>(m_data[m_pos]);
    m_pos += 1;
    return true;
}

bool CByteCursor::int4(qint32& value)
{
    if (!need(4)) return false;
    value = static_cast<qint32>(CTarrow::byte4ToInt(m_data, m_pos));
    m_pos += 4;
    return true;
}

bool CByteCursor::float4(float& value)
{
    if (!need(4)) return false;
    value = CTarrow::byte4Tofloat(m_data, m_pos);
    m_pos += 4;
    return true;
}

// Returns 0 when the read fails, which looks the same as a stored 0; only the cursor's success
// flag tells them apart. The int4 and float4 forms without an argument work the same way.
unsigned char CByteCursor::byte()
{
    unsigned char v = 0;
    byte(v);
    return v;
}

qint32 CByteCursor::int4()
{
    qint32 v = 0;
    int4(v);
    return v;
}

float CByteCursor::float4()
{
    float v = 0.0f;
    float4(v);
    return v;
}

QByteArray CByteCursor::bytes(int count)
{
    if (!need(count)) return QByteArray();
    const QByteArray v = m_data.mid(m_pos, count);
    m_pos += count;
    return v;
}

bool CByteCursor::teachPose(CTransformation& pose)
{
    float col = 0, row = 0, angle = 0;
    // Read into locals first, so a block that is cut short leaves the pose unchanged, although the
    // cursor has already moved past the parts it could read.
    if (!float4(col) || !float4(row) || !float4(angle)) return false;
    pose.m_dCol = col;
    pose.m_dRow = row;
    pose.SetAngle(angle);
    return true;
}

bool CByteCursor::name(QString& value)
{
    unsigned char n = 0;
    // If the text is cut short, the value stays unchanged but the cursor remains behind the length
    // byte.
    if (!byte(n) || !need(n)) return false;
    value = CTarrow::fromLatin1(m_data.mid(m_pos, n));
    m_pos += n;
    return true;
}

bool CByteCursor::skip(int count)
{
    if (!need(count)) return false;
    m_pos += count;
    return true;
}

void CByteCursor::setPos(int pos)
{
    m_pos = pos;
    // The position just behind the last byte is accepted, since a reader may stand at the end. A
    // valid position does not clear an earlier failure.
    if (pos < 0 || pos > m_data.size()) m_ok = false;
}

// --- result records ------------------------------------------------------------------------

QRectF ResultRegion::rect() const
{
    // Regions are stored as a centre and half extents: x 100 with halfWidth 20 gives a left edge
    // of 80 and a width of 40. A circle takes its height from the width, as its entry stores no
    // height.
    const double w = 2.0 * double(halfWidth);
    const double h = isCircle() ? w : 2.0 * double(halfHeight);
    return QRectF(double(x) - w / 2.0, double(y) - h / 2.0, w, h);
}

float ResultRegion::angleDegrees() const
{
    return isCircle() ? 0.0f : float(double(angle) * 57.29577951308232);
}

bool readResultHeader(const QByteArray& data, int pos, ResultHeader& header)
{
    if (!CTarrow::hasBytes(data, pos, RESULT_HEADER_SIZE)) {
        logRefused(QStringLiteral("Result record refused: %1 bytes at position %2, the header needs %3")
                       .arg(pos >= 0 && pos <= data.size() ? data.size() - pos : 0)
                       .arg(pos)
                       .arg(RESULT_HEADER_SIZE));
        return false;
    }
    // The score starts at offset 2 because byte 1 is unused; writeResultHeader sets it to 0.
    header.passByte = static_cast<unsigned char>(data[pos]);
    header.score = CTarrow::byte4Tofloat(data, pos + 2);
    header.execTime = static_cast<qint32>(CTarrow::byte4ToInt(data, pos + 6));
    return true;
}

bool readResultRegion(const QByteArray& data, int pos, ResultRegion& region, int& next)
{
    if (!CTarrow::hasBytes(data, pos, 1)) {
        logRefused(QStringLiteral("Result record refused: region entry missing at position %1").arg(pos));
        return false;
    }
    ResultRegion r;
    // Only the upper four bits carry the shape, so a byte of 0x23 is compared as 0x20.
    r.shape = static_cast<unsigned char>(data[pos]) & 0xF0;
    if (r.shape != SHAPE_RECTANGLE && r.shape != SHAPE_CIRCLE && r.shape != SHAPE_ELLIPSE && r.shape != SHAPE_FREE) {
        logRefused(QStringLiteral("Result record refused: unknown region shape %1").arg(r.shape));
        return false;
    }
    // The length is checked a second time because it depends on the shape just read: a circle's
    // last field ends at offset 13, that of the other shapes at 21.
    if (!CTarrow::hasBytes(data, pos, r.size())) {
        logRefused(QStringLiteral("Result record refused: region entry at position %1 is cut short").arg(pos));
        return false;
    }
    r.x = CTarrow::byte4Tofloat(data, pos + 1);
    r.y = CTarrow::byte4Tofloat(data, pos + 5);
    r.halfWidth = CTarrow::byte4Tofloat(data, pos + 9);
    if (!r.isCircle()) {
        r.halfHeight = CTarrow::byte4Tofloat(data, pos + 13);
        r.angle = CTarrow::byte4Tofloat(data, pos + 17);
    }
    for (float v : {r.x, r.y, r.halfWidth, r.halfHeight, r.angle}) {
        // beyond a million pixels no image has it, and the views turn it into int
        if (!std::isfinite(v) || std::abs(v) > 1.0e6f) {
            logRefused(QStringLiteral("Result record refused: region entry holds an invalid number"));
            return false;
        }
    }
    region = r;
    next = pos + r.size();
    return true;
}

int writeResultHeader(QByteArray& data, int pos, const ResultHeader& header)
{
    putByte(data, pos, header.passByte);
    putByte(data, pos + 1, 0);
    CTarrow::floatTo4Byte(header.score, data, pos + 2);
    CTarrow::intTo4Byte(header.execTime, data, pos + 6);
    return pos + RESULT_HEADER_SIZE;
}

// Mirrors readResultRegion: the lower four bits of the shape are cleared, and a circle ends after
// halfWidth. The two must change together, or entries that follow are read from the wrong offset.
int writeResultRegion(QByteArray& data, int pos, const ResultRegion& region)
{
    putByte(data, pos, region.shape & 0xF0);
    CTarrow::floatTo4Byte(region.x, data, pos + 1);
    CTarrow::floatTo4Byte(region.y, data, pos + 5);
    CTarrow::floatTo4Byte(region.halfWidth, data, pos + 9);
    if (!region.isCircle()) {
        CTarrow::floatTo4Byte(region.halfHeight, data, pos + 13);
        CTarrow::floatTo4Byte(region.angle, data, pos + 17);
    }
    return pos + region.size();
}

// --- CSV --------------------------------------------------------------------------------------

QString csvHeaderLine(const QString& detectorText, const QString& nameText, const QString& itemsText)
{
    // The items text is added as it stands, so it must bring its own leading comma and any
    // quoting.
    return csvField(detectorText) + QLatin1Char(',') + csvField(nameText) + itemsText
        + QLatin1Char('\n');
}

QString csvReal(double value) { return QStringLiteral("%1").arg(value, 0, 'g'); }

// Replaces %1, %2 and so on in a single pass over the format, so a percent sign inside an inserted
// value is not expanded again, as it could be with chained QString::arg calls. All digits are
// taken together: %12 means the twelfth value. A number without a matching value stays in the
// output as text.
QString csvValueLine(const QString& format, const QStringList& values)
{
    QString out;
    out.reserve(format.size() + 16 * values.size());
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1).isDigit()) {
            int j = i + 1;
            int number = 0;
            // The limit stops the number at four digits, 9999 at most, so a long run of digits
            // cannot overflow the int.
            while (j < format.size() && format.at(j).isDigit() && number < 1000) {
                number = number * 10 + format.at(j).digitValue();
                ++j;
            }
            if (number >= 1 && number <= values.size()) {
                out += csvField(values.at(number - 1));
                // Stops on the last digit, because the loop's own increment then moves to the
                // character after the marker.
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Splits at commas outside quotes and turns a doubled quote inside a quoted field into one quote.
// The line a,"b,""c""" gives the two fields a and b,"c".
QStringList csvFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) field += c;
            else if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) field += line.at(++i);
            else quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma behind it and is added here. An empty line therefore gives one
    // empty field, and a trailing comma gives an empty last field.
    fields << field;
    return fields;
}

// Writes columns, rows and a marker as 2-byte numbers, then the first plane row by row without
// padding. Without usable pixels the header holds 0 x 0 and the returned position lies directly
// behind it.
int writePatternSection(QByteArray& data, int pos, const CImage* pattern)
{
    const bool pixels = pattern && pattern->m_pPlane[0] && pattern->m_nRows > 0 && pattern->m_nCols > 0;
    // Limited to the largest number that two bytes can hold.
    const int cols = pixels ? qMin(int(pattern->m_nCols), 65535) : 0;
    const int rows = pixels ? qMin(int(pattern->m_nRows), 65535) : 0;
    CTarrow::intTo2Byte(static_cast<unsigned short>(cols), data, pos);
    CTarrow::intTo2Byte(static_cast<unsigned short>(rows), data, pos + 2);
    CTarrow::intTo2Byte(PATTERN_MARKER, data, pos + 4);
    const int start = pos + PATTERN_HEADER_SIZE;
    const int cells = rows * cols;
    if (cells > 0) {
        if (data.size() < start + cells)
            data.resize(start + cells);
        // The source advances by the image's full column count, the target by the limited one, so
        // rows stay aligned even when the width was cut.
        for (int r = 0; r < rows; ++r)
            std::memcpy(data.data() + start + r * cols, pattern->m_pPlane[0] + size_t(r) * size_t(pattern->m_nCols),
                        size_t(cols));
    }
    return start + cells;
}

int measurePatternSection(const QByteArray& data, int pos, int& columns, int& rows)
{
    if (!CTarrow::hasBytes(data, pos, PATTERN_HEADER_SIZE)) {
        CLogger::logMessage(QStringLiteral("Pattern section refused: cut short at %1").arg(pos),
                            QStringLiteral("LOG_EXCEPTION"));
        return -1;
    }
    const int cols = CTarrow::byte2ToUInt(data, pos);
    const int rws = CTarrow::byte2ToUInt(data, pos + 2);
    // Computed in 64 bits because 65535 x 65535 is 4294836225, more than an int can hold.
    const qint64 cells = qint64(cols) * qint64(rws);
    if (qint64(data.size()) - qint64(pos) - PATTERN_HEADER_SIZE < cells) {
        CLogger::logMessage(QStringLiteral("Pattern section refused: %1 x %2 pixels do not fit").arg(cols).arg(rws),
                            QStringLiteral("LOG_EXCEPTION"));
        return -1;
    }
    columns = cols;
    rows = rws;
    return pos + PATTERN_HEADER_SIZE + int(cells);
}

} // namespace PluginKit

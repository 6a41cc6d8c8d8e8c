/*
 * Fixes the byte layout of CTarrow's conversions: big-endian numbers, Latin-1 text with a length
 * byte or a fixed width, and the six-byte request header. Writers take a value, a buffer and an
 * offset and lengthen the buffer where needed; readers take the buffer and an offset and report a
 * field that does not fit by a zero, an empty text or false. Some tests compare with literal bytes
 * and others write and read back. Both are needed, since a byte order swapped alike in writer and
 * reader would survive a round trip.
 */
#include "CTarrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Takes int so that values such as 0xFF can be listed without casts; each is cut to its low eight
// bits.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

} // namespace

TEST(TarrowConverters, WriteBigEndianExactBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(QByteArray&)> write;
        QByteArray expected;
    };
    // Worked values: -2 is 0xFFFFFFFE in two's complement. The six-byte writer drops the top 16
    // bits, here 0xAABB. -2.5 is -1.25 times 2, so the sign bit is set, the stored exponent is 128
    // and the fraction is 0.25, which gives C0 20 00 00.
    const Case cases[] = {
        {"2 bytes", [](QByteArray& b) { CTarrow::intTo2Byte(0x1234, b, 0); }, bytes({0x12, 0x34})},
        {"4 bytes", [](QByteArray& b) { CTarrow::intTo4Byte(0x01020304, b, 0); }, bytes({1, 2, 3, 4})},
        {"4 bytes negative", [](QByteArray& b) { CTarrow::intTo4Byte(-2, b, 0); }, bytes({0xFF, 0xFF, 0xFF, 0xFE})},
        {"6 bytes low 48 bits",
         [](QByteArray& b) { CTarrow::intTo6Byte(Q_UINT64_C(0xAABB001A2B3C4D5E), b, 0); },
         bytes({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E})},
        {"8 bytes", [](QByteArray& b) { CTarrow::longTo8Byte(Q_INT64_C(0x0102030405060708), b, 0); },
         bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"float 1.0", [](QByteArray& b) { CTarrow::floatTo4Byte(1.0f, b, 0); }, bytes({0x3F, 0x80, 0, 0})},
        {"float -2.5", [](QByteArray& b) { CTarrow::floatTo4Byte(-2.5f, b, 0); }, bytes({0xC0, 0x20, 0, 0})},
    };
    for (const Case& c : cases) {
        // Starting from an empty buffer also checks that the writer adds exactly the width of its
        // field.
        QByteArray b;
        c.write(b);
        EXPECT_EQ(b.toHex(), c.expected.toHex()) << c.name;
    }
}

TEST(TarrowConverters, RoundTripsAtOffsetsAndGrowsWithZeros)
{
    // The values sit at the edges of the signed and unsigned ranges, where a wrong sign extension
    // while joining bytes would show.
    const quint16 v2[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF};
    const quint32 v4[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu};
    const quint64 v6[] = {0, 1, Q_UINT64_C(0x800000000000), Q_UINT64_C(0xFFFFFFFFFFFF), Q_UINT64_C(0x001A2B3C4D5E)};
    const qint64 v8[] = {0, -1, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    const float vf[] = {0.0f, -0.0f, 1.5f, -123.25f, std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity()};
    for (int pos : {0, 3, 17}) {
        for (quint16 v : v2) {
            QByteArray b;
            CTarrow::intTo2Byte(v, b, pos);
            // The buffer ends right behind the field: two bytes at offset 17 give a size of 19,
            // and the skipped bytes are filled with zeros.
            ASSERT_EQ(b.size(), pos + 2);
            EXPECT_EQ(b.left(pos), QByteArray(pos, '\0'));
            EXPECT_EQ(CTarrow::byte2ToUInt(b, pos), v);
        }
        for (quint32 v : v4) {
            QByteArray b;
            CTarrow::intTo4Byte(int(v), b, pos);
            ASSERT_EQ(b.size(), pos + 4);
            EXPECT_EQ(CTarrow::byte4ToInt(b, pos), v);
        }
        for (quint64 v : v6) {
            QByteArray b;
            CTarrow::intTo6Byte(v, b, pos);
            ASSERT_EQ(b.size(), pos + 6);
            EXPECT_EQ(CTarrow::byte6ToInt(b, pos), v);
        }
        for (qint64 v : v8) {
            QByteArray b;
            CTarrow::longTo8Byte(v, b, pos);
            ASSERT_EQ(b.size(), pos + 8);
            EXPECT_EQ(CTarrow::byte8ToLong(b, pos), v);
        }
        for (float v : vf) {
            QByteArray b;
            CTarrow::floatTo4Byte(v, b, pos);
            const float back = CTarrow::byte4Tofloat(b, pos);
            // The bits are compared because -0.0f == 0.0f is true, so a lost sign would go
            // unnoticed with a plain comparison.
            EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
        }
    }
    // NaN keeps its bit pattern
    QByteArray b;
    CTarrow::floatTo4Byte(std::numeric_limits<float>::quiet_NaN(), b, 0);
    // NaN is unequal even to itself, hence isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(CTarrow::byte4Tofloat(b, 0)));
}

TEST(TarrowConverters, WritingInsideKeepsTheRestAndSize)
{
    QByteArray b(10, 'x');
    // Bytes 3 to 6 are replaced; 0x41 to 0x44 are the letters A to D.
    CTarrow::intTo4Byte(0x41424344, b, 3);
    EXPECT_EQ(b, QByteArray("xxxABCDxxx"));
    CTarrow::intTo2Byte(0x4546, b, 9); // crosses the end: grows by one
    EXPECT_EQ(b, QByteArray("xxxABCDxxEF"));
}

TEST(TarrowConverters, NegativeWritePositionIsRefused)
{
    QByteArray b("abc");
    // A negative offset leaves both content and size alone, also at -4, where a four-byte field
    // would end just before the buffer.
    CTarrow::intTo4Byte(1, b, -1);
    CTarrow::floatTo4Byte(1.0f, b, -4);
    EXPECT_EQ(b, QByteArray("abc"));
}

TEST(TarrowConverters, ReadersOutOfRangeReturnZero)
{
    // Seven bytes, so offset 6 leaves one byte and offset 7 none. The largest int is among the
    // offsets because adding a field width to it would overflow.
    const QByteArray b = bytes({1, 2, 3, 4, 5, 6, 7});
    // every reader at: negative, partly past the end, exactly at the end, far past
    for (int pos : {-1, -100, 6, 7, 1000, std::numeric_limits<int>::max()}) {
        EXPECT_EQ(CTarrow::byte4ToInt(b, pos), 0u) << pos;
        EXPECT_EQ(CTarrow::byte6ToInt(b, pos), 0u) << pos;
        EXPECT_EQ(CTarrow::byte8ToLong(b, pos), 0) << pos;
        EXPECT_EQ(CTarrow::byte4Tofloat(b, pos), 0.0f) << pos;
    }
    EXPECT_EQ(CTarrow::byte2ToUInt(b, 6), 0u);
    EXPECT_EQ(CTarrow::byte2ToUInt(b, 5), 0x0607u); // last full field still reads
    EXPECT_EQ(CTarrow::byte4ToInt(b, 3), 0x04050607u);
    EXPECT_EQ(CTarrow::byte4ToInt(QByteArray(), 0), 0u);
    // 3 + 4 is exactly the size of 7 and fits; 4 + 4 is one too many.
    EXPECT_TRUE(CTarrow::hasBytes(b, 3, 4));
    EXPECT_FALSE(CTarrow::hasBytes(b, 4, 4));
    EXPECT_FALSE(CTarrow::hasBytes(b, std::numeric_limits<int>::max(), 4));
    EXPECT_FALSE(CTarrow::hasBytes(b, 0, -1));
    // a negative width is no field: nothing is read
    EXPECT_TRUE(CTarrow::readLatin1Fixed(b, 0, -1).isEmpty());
}

TEST(TarrowLatin1, StringFieldRoundTripAndLimits)
{
    // The count written is one length byte plus one byte per character, so "Sensor_1" takes 9. The
    // length byte holds at most 255, so a text of 300 characters is cut to 255 and takes 256
    // bytes.
    struct Case
    {
        QString text;
        QString back;
        int written;
    };
    const QString longText(300, QLatin1Char('a'));
    const Case cases[] = {
        {QString(), QString(), 1},
        {QStringLiteral("Sensor_1"), QStringLiteral("Sensor_1"), 9},
        {QStringLiteral("Caf\u00e9 \u00fc\u00df"), QStringLiteral("Caf\u00e9 \u00fc\u00df"), 8}, // one byte each
        {QStringLiteral("\u20ac1"), QStringLiteral("?1"), 3},                                    // not Latin-1
        {longText, longText.left(255), 256},
    };
    for (const Case& c : cases) {
        // Two bytes already in front make the field start at offset 2, so a result counted from
        // the start of the buffer would be noticed.
        QByteArray b("hd");
        EXPECT_EQ(CTarrow::writeLatin1String(c.text, b, 2), c.written) << c.text.toStdString();
        // Without the cast, a length of 255 would read as -1 where char is signed.
        EXPECT_EQ(uchar(b.at(2)), c.written - 1);
        QString text;
        int next = -1;
        ASSERT_TRUE(CTarrow::readLatin1String(b, 2, text, next));
        EXPECT_EQ(text, c.back);
        // next points just behind the field, which lets a caller read several fields in a row.
        EXPECT_EQ(next, 2 + c.written);
    }
    // the byte 0xE9 is é, not a broken UTF-8 sequence
    EXPECT_EQ(CTarrow::fromLatin1(QByteArray("\xe9")), QStringLiteral("\u00e9"));
    EXPECT_EQ(CTarrow::toLatin1(QStringLiteral("\u00e9")), QByteArray("\xe9"));
}

TEST(TarrowLatin1, ShortInputIsRefusedAndLeavesOutputs)
{
    QByteArray b;
    CTarrow::writeLatin1String(QStringLiteral("abcdef"), b, 0);
    b.chop(1); // length byte says 6, only 5 follow
    QString text = QStringLiteral("keep");
    int next = 42;
    EXPECT_FALSE(CTarrow::readLatin1String(b, 0, text, next));
    EXPECT_FALSE(CTarrow::readLatin1String(b, 100, text, next));
    EXPECT_FALSE(CTarrow::readLatin1String(b, -1, text, next));
    // Both outputs keep their earlier values after a refused read, so a caller never sees half a
    // result.
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_EQ(next, 42);
}

TEST(TarrowLatin1, FixedWidthFields)
{
    QByteArray b;
    CTarrow::writeLatin1Fixed(QStringLiteral("abc"), b, 1, 6);
    // The length is given because the text holds zero bytes, at which the constructor would
    // otherwise stop. Byte 0 is the filled gap, followed by three letters and three bytes of
    // padding.
    EXPECT_EQ(b, QByteArray("\0abc\0\0\0", 7));
    EXPECT_EQ(CTarrow::readLatin1Fixed(b, 1, 6), QStringLiteral("abc"));
    CTarrow::writeLatin1Fixed(QStringLiteral("abcdefgh"), b, 1, 6);
    // A text that fills the field has no closing zero, so the reader must also stop at the width.
    EXPECT_EQ(CTarrow::readLatin1Fixed(b, 1, 6), QStringLiteral("abcdef"));
    EXPECT_EQ(CTarrow::readLatin1Fixed(b, 2, 6), QString()); // past the end
}

TEST(TarrowRequestHeader, SixBytesLengthKindService)
{
    QByteArray out("stale content that must go");
    // The header replaces what the buffer held. The third argument goes to byte 4 and the second
    // to byte 5, the reverse of their order in the call.
    CTarrow::setRequestHeader(28, 2, 8, out);
    EXPECT_EQ(out.toHex(), bytes({0, 0, 0, 28, 8, 2}).toHex());
    CTarrow::setRequestHeader(0x01020304, 254, 3, out);
    EXPECT_EQ(out.size(), 6);
    EXPECT_EQ(CTarrow::byte4ToInt(out, 0), 0x01020304u);
    EXPECT_EQ(uchar(out.at(4)), 3);
    EXPECT_EQ(uchar(out.at(5)), 254);
}

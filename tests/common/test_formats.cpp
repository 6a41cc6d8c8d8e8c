// The shared instance formats: value texts, name field, bounds-checked
// reading, result record header and region entries, CSV lines, parameter tables.
#include "ByteForms.h"
#include "ParamTable.h"

#include <CTarrow.h>
#include <Transformation.h>

#include <cmath>

#include <gtest/gtest.h>

using namespace PluginKit;

TEST(ByteForms, ValueTexts)
{
    const struct { double value; const char* text; } reals[] = {
        {50, "50"}, {100, "100"}, {0.5, "0.5"}, {0.25, "0.25"}, {1234567, "1.23457e+06"}, {-3.125, "-3.125"}};
    for (const auto& r : reals) EXPECT_EQ(realText(r.value), QString::fromLatin1(r.text)) << r.text;
    EXPECT_EQ(flagText(true), "1");
    EXPECT_EQ(flagText(false), "0");

    const QMap<QString, QString> map{{"a", "2"}, {"b", "x"}, {"c", "0.5"}, {"d", "-7"}};
    EXPECT_TRUE(readFlag(map, "a"));   // any non-zero number
    EXPECT_FALSE(readFlag(map, "b"));  // malformed
    EXPECT_FALSE(readFlag(map, "zz")); // absent
    EXPECT_EQ(readInt(map, "d"), -7);
    EXPECT_EQ(readInt(map, "zz"), 0);
    EXPECT_FLOAT_EQ(readReal(map, "c"), 0.5f);
    EXPECT_FLOAT_EQ(readReal(map, "b"), 0.0f);
}

TEST(ByteForms, NameIsLatin1CutTo255AndInserted)
{
    // Latin-1, not UTF-8: one byte per character.
    QByteArray data;
    EXPECT_EQ(writeName(data, 0, QString::fromUtf8("Prüfung")), 8);
    EXPECT_EQ(data, QByteArray("\x07Pr\xFC" "fung"));

    // Length byte = bytes written; longer names are cut.
    data.clear();
    EXPECT_EQ(writeName(data, 0, QString(300, QLatin1Char('n'))), 256);
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 255);
    EXPECT_EQ(data.size(), 256);

    // Empty name: only the length byte.
    data = "AB";
    EXPECT_EQ(writeName(data, 2, QString()), 3);
    EXPECT_EQ(data, QByteArray("AB\0", 3));

    // Bytes behind the position move back.
    data = QByteArray("xx\0TAIL", 7);
    EXPECT_EQ(writeName(data, 2, "ab"), 5);
    EXPECT_EQ(data, QByteArray("xx\x02" "ab" "TAIL"));

    // Characters outside Latin-1 become '?'.
    data.clear();
    writeName(data, 0, QString::fromUtf8("a\u20ACb"));
    EXPECT_EQ(data, QByteArray("\x03" "a?b"));
}

TEST(ByteForms, ReaderStopsAtTheEnd)
{
    QByteArray data;
    putByte(data, 0, 9);
    CTarrow::floatTo4Byte(1.5f, data, 1);
    writeName(data, 5, "ab");
    CByteCursor r(data, 0);
    unsigned char b = 0;
    float f = 0;
    QString name;
    ASSERT_TRUE(r.byte(b));
    ASSERT_TRUE(r.float4(f));
    ASSERT_TRUE(r.name(name));
    EXPECT_EQ(b, 9);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_EQ(name, "ab");
    EXPECT_EQ(r.pos(), data.size());
    EXPECT_FALSE(r.byte(b));
    EXPECT_FALSE(r.ok());

    // A name length that points past the end.
    QByteArray cut("\x05" "abc");
    CByteCursor r2(cut, 0);
    QString n2 = "kept";
    EXPECT_FALSE(r2.name(n2));
    EXPECT_EQ(n2, "kept");

    // A negative start position fails at once.
    CByteCursor r3(data, -1);
    EXPECT_FALSE(r3.byte(b));

    // The value forms: what fits is read, a failed read answers zero and
    // every read after it fails, even one that would fit.
    QByteArray block;
    int p = putInt(block, 0, -7);
    p = putFloat(block, p, 2.5f);
    p = putBytes(block, p, "xyz");
    EXPECT_EQ(p, block.size());
    CByteCursor v(block, 0);
    EXPECT_EQ(v.int4(), -7);
    EXPECT_FLOAT_EQ(v.float4(), 2.5f);
    EXPECT_EQ(v.bytes(4), QByteArray());
    EXPECT_FALSE(v.ok());
    EXPECT_EQ(v.bytes(1), QByteArray());
    EXPECT_EQ(v.pos(), 8);
    CByteCursor negative(block, 0);
    EXPECT_EQ(negative.bytes(-1), QByteArray());
    EXPECT_FALSE(negative.ok());
}

TEST(ByteForms, TeachPoseBytes)
{
    QByteArray data;
    const CTransformation pose(12.5, -3.25, 0.5);
    EXPECT_EQ(writeTeachPose(data, 0, pose), 12);
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(data, 0), -3.25f); // column first
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(data, 4), 12.5f);
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(data, 8), 0.5f);
    CTransformation back;
    CByteCursor r(data, 0);
    ASSERT_TRUE(r.teachPose(back));
    EXPECT_DOUBLE_EQ(back.m_dRow, 12.5);
    EXPECT_DOUBLE_EQ(back.m_dCol, -3.25);
    EXPECT_NEAR(back.m_dCos, std::cos(0.5), 1e-7); // through SetAngle
}

TEST(ByteForms, ResultHeaderAndRegionEntries)
{
    QByteArray data("PRE");
    ResultHeader h;
    h.passByte = 1;
    h.score = 73.5f;
    h.execTime = 12;
    int pos = writeResultHeader(data, 3, h);
    ResultRegion circle;
    circle.shape = SHAPE_CIRCLE;
    circle.x = 100;
    circle.y = 50;
    circle.halfWidth = 20;
    ResultRegion rect;
    rect.shape = SHAPE_RECTANGLE;
    rect.x = 10;
    rect.y = 20;
    rect.halfWidth = 5;
    rect.halfHeight = 3;
    rect.angle = 0.5f;
    pos = writeResultRegion(data, pos, circle);
    EXPECT_EQ(pos, 3 + 10 + 13);
    pos = writeResultRegion(data, pos, rect);
    EXPECT_EQ(pos, data.size());

    ResultHeader back;
    ASSERT_TRUE(readResultHeader(data, 3, back));
    EXPECT_EQ(back.passByte, 1);
    EXPECT_FLOAT_EQ(back.score, 73.5f);
    EXPECT_EQ(back.execTime, 12);

    ResultRegion r1, r2;
    int next = 0;
    ASSERT_TRUE(readResultRegion(data, 13, r1, next));
    EXPECT_EQ(next, 26); // a circle entry is 13 bytes
    EXPECT_TRUE(r1.isCircle());
    EXPECT_EQ(r1.rect(), QRectF(80, 30, 40, 40));
    EXPECT_FLOAT_EQ(r1.angleDegrees(), 0.0f);
    ASSERT_TRUE(readResultRegion(data, next, r2, next));
    EXPECT_EQ(next, data.size());
    EXPECT_EQ(r2.rect(), QRectF(5, 17, 10, 6));
    EXPECT_NEAR(r2.angleDegrees(), 28.6478897f, 1e-4);

    // The low four bits of the shape byte are not used.
    QByteArray low = data;
    low[13] = char(0x1F);
    ASSERT_TRUE(readResultRegion(low, 13, r1, next));
    EXPECT_EQ(r1.shape, SHAPE_CIRCLE);

    // Every cut is refused and leaves the output alone.
    for (int size = 3; size < data.size(); ++size) {
        const QByteArray cut = data.left(size);
        ResultHeader hh;
        hh.score = -1;
        ResultRegion rr;
        rr.x = -1;
        int nn = -5;
        const bool headerOk = readResultHeader(cut, 3, hh);
        EXPECT_EQ(headerOk, size >= 13) << size;
        if (!headerOk) { EXPECT_EQ(hh.score, -1.0f); }
        if (size < 26) {
            EXPECT_FALSE(readResultRegion(cut, 13, rr, nn)) << size;
            EXPECT_EQ(rr.x, -1.0f);
            EXPECT_EQ(nn, -5);
        } else if (size < data.size()) {
            EXPECT_FALSE(readResultRegion(cut, 26, rr, nn)) << size;
        }
    }

    // Unknown shape code and a non-finite value are refused.
    QByteArray bad = data;
    bad[13] = char(0x70);
    EXPECT_FALSE(readResultRegion(bad, 13, r1, next));
    bad = data;
    CTarrow::intTo4Byte(0x7FC00000, bad, 14); // NaN
    EXPECT_FALSE(readResultRegion(bad, 13, r1, next));
    bad = data;
    CTarrow::floatTo4Byte(1.8e25f, bad, 22); // finite, but beyond any image
    EXPECT_FALSE(readResultRegion(bad, 13, r1, next));
}

TEST(ByteForms, CsvLines)
{
    EXPECT_EQ(csvHeaderLine("Detector", "Name", ",Score value,Execution time"),
              "Detector,Name,Score value,Execution time\n");
    EXPECT_EQ(csvReal(73.5), "73.5");
    EXPECT_EQ(csvReal(100), "100");
    EXPECT_EQ(csvReal(1234567.0), "1.23457e+06");
    EXPECT_EQ(csvValueLine("Brightness,%1,%2,%3", {"B 1", "73.5", "4"}), "Brightness,B 1,73.5,4");
    // A name holding a placeholder stays as it is.
    EXPECT_EQ(csvValueLine("Contrast,%1,%2,%3", {"a%2b%3", "1", "2"}), "Contrast,a%2b%3,1,2");
}

// --- parameter tables ----------------------------------------------------------------------------

namespace {

struct Params
{
    unsigned char active = 0;
    int count = 0;
    float factor = 0;
    double fine = 0;
    bool flag = false;
    int mode = 0;
    int size = 0;
    int view = 0;
};

Params& self(Params& p) { return p; }

const char* modeName(int i) { return i == 0 ? "low" : "high"; }
const Words kModes{modeName, 2};

const ParamTable<Params>& table()
{
    static const ParamTable<Params> t{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1, member<Params, &self, &Params::active>(), Absent::Zero, nullptr, false},
        {"count", Wire::Int4, Text::Int, 7, 0, 100, member<Params, &self, &Params::count>()},
        {"factor", Wire::Float4, Text::Real, 0.5, -2, 2, member<Params, &self, &Params::factor>(), Absent::Keep},
        {"fine", Wire::Float4, Text::Double, 0.25, -2, 2, member<Params, &self, &Params::fine>(), Absent::Keep},
        {"flag", Wire::Byte, Text::Flag, 1, 0, 1, member<Params, &self, &Params::flag>()},
        {"mode", Wire::Byte, Text::Word, 1, 0, 1, member<Params, &self, &Params::mode>(), Absent::Keep, &kModes},
        {"size", Wire::Int4, Text::Count, kKeep, 0, 0, member<Params, &self, &Params::size>()},
        {"view", Wire::None, Text::Int, kKeep, 0, 3, member<Params, &self, &Params::view>()},
    };
    return t;
}

} // namespace

TEST(ParamTable, BlockInRowOrderAndBackOrRefusedWhenShort)
{
    Params p;
    p.view = 3;
    table().setDefaults(p);
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.size, 0); // no default: kept
    EXPECT_EQ(p.view, 3);
    p.size = -1;
    QByteArray data("x");
    EXPECT_EQ(table().writeBlock(data, 1, p), 1 + table().blockSize());
    EXPECT_EQ(table().blockSize(), 1 + 4 + 4 + 4 + 1 + 1 + 4);
    EXPECT_EQ(data.toHex(' '), QByteArray("78 01 00 00 00 07 3f 00 00 00 3e 80 00 00 01 01 ff ff ff ff"));

    CByteCursor reader(data, 1);
    Params q;
    table().applyBlock(q, table().readBlock(reader));
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.pos(), data.size());
    EXPECT_EQ(q.count, 7);
    EXPECT_FLOAT_EQ(q.factor, 0.5f);
    EXPECT_EQ(q.size, -1);
    EXPECT_EQ(q.view, 0); // not in the block

    const QByteArray cut = data.left(data.size() - 1);
    CByteCursor shortReader(cut, 1);
    const std::vector<double> values = table().readBlock(shortReader);
    EXPECT_FALSE(shortReader.ok());
    EXPECT_EQ(table().blockValue(values, "count"), 7);
}

TEST(ParamTable, MapTextsRulesAndMissingKeys)
{
    Params p;
    table().setDefaults(p);
    p.size = -1;
    p.fine = 0.1;
    QMap<QString, QString> map;
    table().writeMap(map, p);
    const QMap<QString, QString> expected{{"count", "7"}, {"factor", "0.5"}, {"fine", "0.1"}, {"flag", "1"},
                                          {"mode", "high"}, {"size", "4294967295"}, {"view", "0"}};
    EXPECT_EQ(map, expected);

    const QList<CMapValue::Rule> rules = table().rules();
    struct Case { const char* key; const char* value; bool accepted; };
    const Case cases[] = {{"count", "100", true}, {"count", "101", false}, {"mode", "low", true}, {"mode", "1", true},
                          {"mode", "2", false},   {"mode", "mid", false},  {"size", "4294967295", true},
                          {"size", "4294967296", false}, {"size", "-1", false}, {"fine", "2.5", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CMapValue::checkRules({{c.key, c.value}}, rules, nullptr), c.accepted) << c.key << "=" << c.value;

    // Missing keys: zero unless the row keeps its value (a word always does).
    Params q = p;
    table().readMap({{"size", "4294967295"}, {"fine", "0.1"}}, q);
    EXPECT_EQ(q.count, 0);
    EXPECT_FALSE(q.flag);
    EXPECT_FLOAT_EQ(q.factor, 0.5f);
    EXPECT_EQ(q.mode, 1);
    EXPECT_EQ(q.size, -1);
    EXPECT_EQ(q.fine, 0.1); // read in full, not through a float
    table().readMap({{"mode", "low"}, {"factor", "0.1"}}, q);
    EXPECT_EQ(q.mode, 0);
    EXPECT_EQ(q.factor, 0.1f);
}

TEST(ParamTable, CopyTakesTheCopiedRowsOnly)
{
    Params a, b;
    table().setDefaults(a);
    a.count = 42;
    a.view = 2;
    b.active = 0;
    table().copy(b, a);
    EXPECT_EQ(b.count, 42);
    EXPECT_EQ(b.view, 2);
    EXPECT_EQ(b.active, 0); // the active flag stays
}

namespace {

// Words of their own that read like digits ("1" is the third value), as a
// quiet-zone width has them; unknown texts pass and keep the value.
const char* zoneName(int i)
{
    static const char* const names[] = {"off", "on", "1", "2"};
    return names[i];
}
const Words kZones{zoneName, 4, false, false};

const ParamTable<Params>& tailRun()
{
    static const ParamTable<Params> t{
        {"zone", Wire::Byte, Text::Word, 0, 0, 3, member<Params, &self, &Params::mode>(), Absent::Keep, &kZones},
    };
    return t;
}

} // namespace

TEST(ParamTable, JoinedRunsAndUncheckedWordsWithoutDigits)
{
    const ParamTable<Params> all = ParamTable<Params>::joined({&table(), &tailRun()});
    EXPECT_EQ(all.rows().size(), table().rows().size() + 1);
    EXPECT_EQ(all.blockSize(), table().blockSize() + 1);

    Params p;
    all.setDefaults(p);
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.mode, 0); // the zone row's default comes last
    p.mode = 2;
    QMap<QString, QString> map;
    all.writeMap(map, p);
    EXPECT_EQ(map.value("zone"), "1");
    EXPECT_EQ(map.value("count"), "7");

    // no rule for the zone: any text passes; "1" is a word, not a digit
    const QList<CMapValue::Rule> rules = all.rules();
    for (const char* text : {"1", "on", "", "wide"})
        EXPECT_TRUE(CMapValue::checkRules({{"zone", text}}, rules, nullptr)) << text;
    EXPECT_EQ(wordValue(kZones, "1"), 2);
    EXPECT_EQ(wordValue(kZones, "3"), -1);
    EXPECT_EQ(wordTexts(kZones), QStringList({"off", "on", "1", "2"}));
    struct Case { const char* text; int mode; };
    for (const Case c : {Case{"on", 1}, Case{"1", 2}, Case{"", 2}, Case{"wide", 2}, Case{"3", 2}}) {
        Params q = p;
        q.mode = 2;
        tailRun().readMap({{"zone", c.text}}, q);
        EXPECT_EQ(q.mode, c.mode) << c.text;
    }
}

// A real the map was written from reads back in full; another text reads to
// float precision, a missing key as 0.
TEST(ParamTable, WrittenRealKeepsItsValueInFull)
{
    static const ParamTable<Params> t{
        {"fine", Wire::Float4, Text::Real, 0.1, -2, 2, member<Params, &self, &Params::fine>()},
    };
    Params p;
    t.setDefaults(p);
    QMap<QString, QString> map;
    t.writeMap(map, p);
    EXPECT_EQ(map.value("fine"), "0.1");
    t.readMap(map, p);
    EXPECT_EQ(p.fine, 0.1);
    t.readMap({{"fine", "0.3"}}, p);
    EXPECT_EQ(p.fine, double(0.3f));
    t.readMap({}, p);
    EXPECT_EQ(p.fine, 0.0);
    EXPECT_FALSE(CMapValue::checkRules({{"fine", "2.5"}}, t.rules(), nullptr));
}

// A job reopened: a new instance reads the block, then the map. A map text
// written from the block's value keeps that float bit for bit (six digits
// would change it); a text edited by hand wins, a real to float precision, a
// double in full.
TEST(ParamTable, ReopenedRealsKeepTheBlocksFloatUnlessTheMapWasEdited)
{
    static const ParamTable<Params> t{
        {"factor", Wire::Float4, Text::Real, 0.5, -200, 200, member<Params, &self, &Params::factor>()},
        {"fine", Wire::Float4, Text::Double, 0.25, -200, 200, member<Params, &self, &Params::fine>()},
    };
    struct Case { float value; const char* edited; float factor; double fine; };
    const Case cases[] = {
        {123.456789f, nullptr, 123.456789f, double(123.456789f)}, // written "123.457"
        {-1.0f / 3.0f, nullptr, -1.0f / 3.0f, double(-1.0f / 3.0f)},
        {2.0943951f, nullptr, 2.0943951f, double(2.0943951f)},
        {123.456789f, "0.3", 0.3f, 0.3},
        {123.456789f, "123.456", 123.456f, 123.456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " edited " << (c.edited ? c.edited : "-"));
        Params p;
        p.factor = c.value;
        p.fine = double(c.value);
        QMap<QString, QString> map;
        t.writeMap(map, p);
        QByteArray block;
        t.writeBlock(block, 0, p);
        if (c.edited) {
            map.insert("factor", c.edited);
            map.insert("fine", c.edited);
        }
        Params q;
        t.setDefaults(q);
        CByteCursor reader(block, 0);
        t.applyBlock(q, t.readBlock(reader));
        ASSERT_TRUE(reader.ok());
        t.readMap(map, q);
        EXPECT_EQ(q.factor, c.factor);
        EXPECT_EQ(q.fine, c.fine);
    }
}

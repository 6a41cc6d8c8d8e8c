// The contract every detector instance keeps with the framework, checked for
// every detector id of the shipped descriptors: its parameter block reads back
// to the same bytes and ends at its own length; every prefix of it is refused
// without changing the instance; its parameter map reads back with exactly its
// keys; a sample result record is accepted and every prefix of it refused
// without a trace; and the CSV header has a title over every value.
#include "ShippedPlugins.h"

#include <CDetectorInfo.h>
#include <CJob.h>
#include <CSensor.h>
#include "ByteForms.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shipped;

namespace {

// The lines of a CSV text, line breaks inside quoted fields kept.
QStringList csvLines(const QString& text)
{
    QStringList out;
    QString line;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('\n') && !quoted) {
            out << line;
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        out << line;
    return out;
}

QByteArray blockOf(CDetectorInfo* info, const QByteArray& prefix = QByteArray())
{
    QByteArray data = prefix;
    info->getData(data, prefix.size());
    return data;
}

QMap<QString, QString> mapOf(CDetectorInfo* info)
{
    QMap<QString, QString> map;
    info->getData(&map);
    return map;
}

// A grey ramp with a dark square: something for every detector to find or miss.
QImage testImage(bool colour)
{
    QImage image(640, 480, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int v = (x > 250 && x < 390 && y > 170 && y < 310) ? 30 : 100 + x / 8;
            if (colour)
                image.setPixel(x, y, qRgb(v, 255 - v, v / 2));
            else
                image.scanLine(y)[x] = uchar(v);
        }
    return image;
}

CDalvin* fw() { return CDalvin::getInstance(); }

// A new instance in the active job, its overlay placed as the UI places it.
CDetectorInfo* add(const QString& id, const QString& name)
{
    CDetectorInfo* info = fw()->addDetector(id, name);
    EXPECT_NE(info, nullptr) << id.toStdString();
    return info;
}

class DetectorContract : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        Loaded& loaded = Loaded::instance();
        ASSERT_TRUE(loaded.problems().empty()) << loaded.problems().front().text();
        const QString type = sensorTypeOffering(id());
        ASSERT_FALSE(type.isEmpty()) << "no capability table offers " << id().toStdString();
        ASSERT_TRUE(loaded.useSensorType(type)) << type.toStdString();
        fw()->newJob();
    }

    QString id() const { return GetParam(); }
};

void blockRoundTripEndsAtItsOwnLength(const QString& id)
{
    CDetectorInfo* source = add(id, QStringLiteral("Contract A"));
    ASSERT_NE(source, nullptr);
    source->setActiveFlag(0);
    const QByteArray block = blockOf(source, "xy");
    const int end = block.size();
    ASSERT_GT(end, 2);
    // written where asked, nothing before it touched
    EXPECT_EQ(block.left(2), QByteArray("xy"));

    CDetectorInfo* copy = add(id, QStringLiteral("Contract B"));
    ASSERT_NE(copy, nullptr);
    // bytes after the block are not the block's
    EXPECT_EQ(copy->setData(block + QByteArray("tail"), 2), end);
    EXPECT_EQ(blockOf(copy, "xy").toHex(), block.toHex());
    EXPECT_EQ(copy->activeFlag(), 0);
}

void everyPrefixOfABlockIsRefusedAndChangesNothing(const QString& id)
{
    CDetectorInfo* source = add(id, QStringLiteral("Contract A"));
    ASSERT_NE(source, nullptr);
    source->setActiveFlag(0);
    const QByteArray block = blockOf(source, "xy");
    CDetectorInfo* target = add(id, QStringLiteral("Target"));
    ASSERT_NE(target, nullptr);
    const QByteArray before = blockOf(target);
    const QMap<QString, QString> mapBefore = mapOf(target);
    // every length up to 2 KiB; beyond (a pattern's pixels, a font), every
    // length of the first 300 bytes and of the last 40, some 200 in between
    const int stride = block.size() <= 2048 ? 1 : qMax(1, (block.size() - 340) / 200);
    for (int len = 2; len < block.size(); len += (len < 300 || len >= block.size() - 40) ? 1 : stride) {
        EXPECT_EQ(target->setData(block.left(len), 2), len) << len;
        ASSERT_EQ(blockOf(target).toHex(), before.toHex()) << "changed by a prefix of " << len;
    }
    EXPECT_EQ(mapOf(target), mapBefore);
    EXPECT_EQ(target->name(), QStringLiteral("Target"));
}

void mapRoundTripKeepsExactlyItsKeys(const QString& id)
{
    CDetectorInfo* source = add(id, QStringLiteral("Contract A"));
    ASSERT_NE(source, nullptr);
    // the framework adds the instance name under "name" when it saves a job
    QMap<QString, QString> map = mapOf(source);
    ASSERT_FALSE(map.isEmpty());
    map.insert(QStringLiteral("name"), source->name());
    CDetectorInfo* copy = add(id, QStringLiteral("Contract B"));
    ASSERT_NE(copy, nullptr);
    QMap<QString, QString> in = map;
    EXPECT_EQ(copy->setData(&in), 0);
    EXPECT_EQ(copy->name(), QStringLiteral("Contract A"));
    QMap<QString, QString> back = mapOf(copy);
    back.insert(QStringLiteral("name"), copy->name());
    EXPECT_EQ(back.keys(), map.keys());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
}

void csvHeaderHasATitleOverEveryValue(const QString& id)
{
    // Value lines whose length follows the results (one group of fields per
    // code read) or the search order, under a header of the visible result
    // items: only the leading fields line up.
    static const QStringList variable = {QStringLiteral("BarCoderReader"), QStringLiteral("DataCode"),
                                         QStringLiteral("OpticalCharacterReader"), QStringLiteral("EdgeAlignment")};
    const bool fixed = !variable.contains(id.section(QLatin1Char('.'), -1));
    CDetectorInfo* info = add(id, QStringLiteral("Contract, \"quoted\""));
    ASSERT_NE(info, nullptr);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "after a run" : "before any run");
        const QStringList lines = csvLines(info->csvResultString());
        ASSERT_EQ(lines.size(), 2) << info->csvResultString().toStdString();
        const QStringList header = PluginKit::csvFields(lines.at(0));
        const QStringList values = PluginKit::csvFields(lines.at(1));
        ASSERT_GE(values.size(), 4) << lines.at(1).toStdString();
        EXPECT_EQ(values.at(1), info->name()) << lines.at(1).toStdString();
        if (fixed)
            EXPECT_EQ(header.size(), values.size()) << lines.at(0).toStdString() << "\n" << lines.at(1).toStdString();
        else
            EXPECT_GE(header.size(), 4) << lines.at(0).toStdString();
        fw()->setCurrentImage(testImage(fw()->sensor()->isColor()));
        fw()->runJob();
    }
}

// The sample result records, by detector name (records.txt).
struct Record
{
    int position = -1;
    QByteArray bytes;
};

Record sampleRecord(const QString& detector)
{
    QFile file(QString::fromUtf8(ZENTO_CONTRACT_RECORDS));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        if (parts.size() == 3 && QString::fromLatin1(parts.at(0)) == detector)
            return {parts.at(1).toInt(), QByteArray::fromHex(parts.at(2))};
    }
    return {};
}

void everyPrefixOfASampleRecordIsRefused(const QString& id)
{
    const Record record = sampleRecord(id.section(QLatin1Char('.'), -1));
    ASSERT_GE(record.position, 0) << "no sample record for " << id.toStdString() << " in records.txt";
    CDetectorInfo* info = add(id, QStringLiteral("Contract A"));
    ASSERT_NE(info, nullptr);
    // accepted, ending at its own length
    ASSERT_EQ(info->setResultData(record.bytes + QByteArray("tail"), record.position), record.bytes.size());
    const QString before = info->csvResultString();
    for (int len = record.position; len < record.bytes.size(); ++len) {
        EXPECT_EQ(info->setResultData(record.bytes.left(len), record.position), len) << len;
        ASSERT_EQ(info->csvResultString(), before) << "changed by a prefix of " << len;
    }
}

void checked(const char* what, void (*check)(const QString&), const QString& id)
{
    SCOPED_TRACE(what);
    fw()->newJob();
    check(id);
}

} // namespace

// Parameter forms: block and map.
TEST_P(DetectorContract, ParameterBlockAndMap)
{
    checked("block round trip", blockRoundTripEndsAtItsOwnLength, id());
    checked("block prefixes", everyPrefixOfABlockIsRefusedAndChangesNothing, id());
    checked("map round trip", mapRoundTripKeepsExactlyItsKeys, id());
}

// Result forms: the record the sensor sends and the CSV text.
TEST_P(DetectorContract, ResultRecordAndCsv)
{
    checked("record prefixes", everyPrefixOfASampleRecordIsRefused, id());
    checked("CSV fields", csvHeaderHasATitleOverEveryValue, id());
}

namespace {

std::string testName(const ::testing::TestParamInfo<QString>& info)
{
    return info.param.section(QLatin1Char('.'), -1).toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Shipped, DetectorContract, ::testing::ValuesIn(shippedDetectorIds()), testName);

// A job saved and opened again: each instance reads its block, then its map,
// whose reals have six digits only. Every value comes back as the block's
// float, bit for bit, unless the map text was edited by hand: then the text wins.
TEST(SavedJob, RealsReopenBitForBitUnlessTheMapWasEdited)
{
    struct Row
    {
        const char* detector;
        const char* key;
        const char* value;  // set through the map before saving; null: the new instance's own
        const char* edited; // the map text in the file changed to this
    };
    const char* const teachCol = "Trafo_Alignment_Detector_Teach_deltaCol";
    const char* const teachRow = "Trafo_Alignment_Detector_Teach_deltaRow";
    const char* const teachAngle = "Trafo_Alignment_Detector_Teach_deltaAngle";
    const Row rows[] = {
        {"Brightness", teachCol, "123.456789", nullptr},
        {"Brightness", teachCol, "123.456789", "-45.25"},
        {"Caliper", teachAngle, "1.23456789", nullptr},
        {"Caliper", "distance_max", "123.456789", nullptr},
        {"Blob", teachRow, "123.456789", nullptr},
        {"Blob", "blob_property_1_range_max", "1234.56789", nullptr},
        {"Blob", "dent1_thresholdmax_curveleft", nullptr, nullptr}, // 120 degrees in radians
        {"Contour", teachCol, "123.456789", nullptr},
        {"Contour", "Trafo_Detector_Teach_deltaRow", "123.456789", nullptr},
        {"PatternMatching", "Trafo_Detector_Teach_deltaAngle", "1.23456789", nullptr},
        {"ColorValue", teachCol, "123.456789", nullptr},
        {"ColorValue", "Color_Min_Channel_1", "12.3456789", nullptr},
        {"ColorArea", teachRow, "123.456789", nullptr},
        {"ColorList", teachAngle, "1.23456789", nullptr},
        {"ColorList", "ColorValue_0_Channel_1", "123.456789", nullptr},
        {"ColorList", "ColorValue_0_Channel_2", "123.456789", "17.5"},
        {"BarCoderReader", teachCol, "123.456789", nullptr},
        {"DataCode", teachRow, "123.456789", nullptr},
        {"OpticalCharacterReader", teachAngle, "1.23456789", nullptr},
    };
    Loaded& loaded = Loaded::instance();
    ASSERT_TRUE(loaded.problems().empty()) << loaded.problems().front().text();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("job.zjob"));
    for (const Row& r : rows) {
        const QString id = QStringLiteral("Navigatable.Detector.") + QLatin1String(r.detector);
        const QString key = QLatin1String(r.key);
        SCOPED_TRACE(std::string(r.detector) + " " + r.key + (r.edited ? " edited" : ""));
        ASSERT_TRUE(loaded.useSensorType(sensorTypeOffering(id)));
        loaded.useStartImage();
        fw()->newJob();
        CDetectorInfo* source = add(id, QStringLiteral("Saved"));
        ASSERT_NE(source, nullptr);
        // The page lets go, or it would hand its own values over at the save;
        // letting go, it hands the shape searches' angles over in full, and a
        // run takes them back to the six digits those searches keep.
        ASSERT_TRUE(fw()->setCurrentDetector(-1));
        fw()->runJob();
        if (r.value) {
            QMap<QString, QString> map = mapOf(source);
            map.insert(QStringLiteral("name"), source->name());
            if (key.startsWith(QLatin1String("ColorValue_")))
                map.insert(QStringLiteral("NumOfColorRows"), QStringLiteral("1"));
            map.insert(key, QLatin1String(r.value));
            ASSERT_EQ(source->setData(&map), 0);
        }
        ASSERT_TRUE(mapOf(source).contains(key));
        ASSERT_TRUE(fw()->saveJob(path)) << fw()->lastError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        QMap<QString, QString> expectedMap = mapOf(source);
        if (r.edited) {
            const QByteArray param = "<Param key=\"" + QByteArray(r.key) + "\" value=\"";
            const int at = xml.indexOf(param);
            ASSERT_GE(at, 0);
            const int from = at + param.size();
            xml.replace(from, xml.indexOf('"', from) - from, QByteArray(r.edited));
            // what the edited text gives: the one value read from it
            QMap<QString, QString> edited = expectedMap;
            edited.insert(QStringLiteral("name"), source->name());
            edited.insert(key, QLatin1String(r.edited));
            ASSERT_EQ(source->setData(&edited), 0);
            expectedMap = mapOf(source);
            ASSERT_EQ(expectedMap.value(key), QLatin1String(r.edited));
        }
        const QByteArray expectedBlock = blockOf(source);

        ASSERT_TRUE(fw()->openJobData(xml, path)) << fw()->lastError().toStdString();
        ASSERT_EQ(fw()->activeJob()->detectorCount(), 1);
        CDetectorInfo* reopened = fw()->activeJob()->detectorInfoAt(0);
        ASSERT_NE(reopened, nullptr);
        const QByteArray block = blockOf(reopened);
        int at = 0;
        while (at < block.size() && at < expectedBlock.size() && block.at(at) == expectedBlock.at(at))
            ++at;
        EXPECT_EQ(block.size(), expectedBlock.size());
        EXPECT_EQ(at, expectedBlock.size()) << "first difference at byte " << at << " of " << expectedBlock.size() << ": "
                                            << block.mid(at, 12).toHex(' ').toStdString() << " instead of "
                                            << expectedBlock.mid(at, 12).toHex(' ').toStdString();
        EXPECT_EQ(mapOf(reopened), expectedMap);
    }
}

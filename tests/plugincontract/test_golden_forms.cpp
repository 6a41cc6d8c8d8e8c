// Stored forms kept byte for byte: for every detector of every sensor type that
// offers it, a new instance's parameter block and parameter map, and those of an
// instance with every value moved off its default, are compared with the files in
// golden/ and read back into fresh instances. A change of a
// key, a default, a field's position or width, or a number's text form shows
// up here; a change meant to keep the stored forms must leave these files as
// they are.
//
// To write the files anew (only when a stored form is meant to change):
//   ZENTO_GOLDEN_WRITE=1 PluginContractTests --gtest_filter='GoldenForms*'
#include "ShippedPlugins.h"

#include <CDetectorInfo.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <utility>

using namespace shipped;

namespace {

CDalvin* fw() { return CDalvin::getInstance(); }

// (sensor type, detector id) for every detector every capability table offers.
std::vector<std::pair<QString, QString>> offeredDetectors()
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [type, table] : capabilityTables()) {
        QStringList ids;
        for (const QString& cap : table->capabilities())
            for (const QString& id : table->getDetectorIds(cap))
                if (!ids.contains(id))
                    ids << id;
        ids.sort();
        for (const QString& id : ids)
            out.emplace_back(type, id);
    }
    return out;
}

QString fileBase(const std::pair<QString, QString>& p)
{
    return QString(p.first).replace(QLatin1Char('.'), QLatin1Char('_')) + QLatin1Char('_')
           + p.second.section(QLatin1Char('.'), -1);
}

QByteArray blockOf(CDetectorInfo* info)
{
    QByteArray data;
    info->getData(data, 0);
    return data;
}

QMap<QString, QString> mapOf(CDetectorInfo* info)
{
    QMap<QString, QString> map;
    info->getData(&map);
    return map;
}

// A map as text: one JSON object, keys sorted, so that a difference reads as a
// changed line.
QByteArray mapText(const QMap<QString, QString>& map)
{
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QMap<QString, QString> mapFromText(const QByteArray& text)
{
    QMap<QString, QString> map;
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    for (auto it = o.begin(); it != o.end(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}

QString goldenPath(const QString& name) { return QStringLiteral(ZENTO_GOLDEN_DIR "/") + name; }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeMode() { return qEnvironmentVariableIntValue("ZENTO_GOLDEN_WRITE") == 1; }

void writeGolden(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QStringLiteral(ZENTO_GOLDEN_DIR));
    QFile f(goldenPath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class GoldenForms : public ::testing::TestWithParam<std::pair<QString, QString>>
{
protected:
    void SetUp() override
    {
        Loaded& loaded = Loaded::instance();
        ASSERT_TRUE(loaded.problems().empty()) << loaded.problems().front().text();
        ASSERT_TRUE(loaded.useSensorType(GetParam().first)) << GetParam().first.toStdString();
        // Contour, pattern and edge instances teach on the current image: the
        // stored forms hold the start image's model and pose.
        loaded.useStartImage();
        fw()->newJob();
    }

    QString id() const { return GetParam().second; }
    QString base() const { return fileBase(GetParam()); }
};

} // namespace

TEST_P(GoldenForms, NewInstanceWritesTheStoredBlockAndMap)
{
    CDetectorInfo* info = fw()->addDetector(id(), QStringLiteral("Golden"));
    ASSERT_NE(info, nullptr) << id().toStdString();
    const QByteArray block = blockOf(info);
    const QByteArray map = mapText(mapOf(info));
    const QString blockName = base() + QStringLiteral(".block");
    const QString mapName = base() + QStringLiteral(".map.json");
    if (writeMode()) {
        writeGolden(blockName, block);
        writeGolden(mapName, map);
    }
    const QByteArray goldenBlock = readFile(goldenPath(blockName));
    const QByteArray goldenMap = readFile(goldenPath(mapName));
    ASSERT_FALSE(goldenBlock.isEmpty()) << "no " << goldenPath(blockName).toStdString();
    ASSERT_FALSE(goldenMap.isEmpty()) << "no " << goldenPath(mapName).toStdString();
    EXPECT_EQ(block.toHex(' '), goldenBlock.toHex(' '));
    EXPECT_EQ(map.toStdString(), goldenMap.toStdString());

    // The stored forms read back into a fresh instance and are written again
    // unchanged: the block to its own end, the map with the saved name.
    CDetectorInfo* fromBlock = fw()->addDetector(id(), QStringLiteral("Other"));
    ASSERT_NE(fromBlock, nullptr);
    EXPECT_EQ(fromBlock->setData(goldenBlock + QByteArray("tail"), 0), goldenBlock.size());
    EXPECT_EQ(blockOf(fromBlock).toHex(' '), goldenBlock.toHex(' '));

    CDetectorInfo* fromMap = fw()->addDetector(id(), QStringLiteral("Other"));
    ASSERT_NE(fromMap, nullptr);
    QMap<QString, QString> in = mapFromText(goldenMap);
    ASSERT_FALSE(in.isEmpty());
    in.insert(QStringLiteral("name"), QStringLiteral("Golden"));
    ASSERT_EQ(fromMap->setData(&in), 0);
    EXPECT_EQ(fromMap->name(), QStringLiteral("Golden"));
    EXPECT_EQ(mapText(mapOf(fromMap)).toStdString(), goldenMap.toStdString());
}

namespace {

// The texts a map value is changed to, tried in this order: a flag flips, a
// whole number steps by one, a real moves by a quarter. Text values (colour
// spaces, channels) are left as they are.
QStringList changedValues(const QString& value)
{
    bool isInt = false;
    const int n = value.toInt(&isInt);
    if (isInt)
        return n == 1 ? QStringList{QStringLiteral("0"), QStringLiteral("2")}
                      : QStringList{QString::number(n + 1), QString::number(n - 1)};
    bool isReal = false;
    const double x = value.toDouble(&isReal);
    if (isReal)
        return {QString::number(x + 0.25), QString::number(x - 0.25)};
    return {};
}

} // namespace

// Every value of the map moved off its default, one key after the other (a
// change the instance refuses is taken back): the block and the map written
// then are stored too, so that a field read into the wrong member, written at
// the wrong place or with a default in place of its value shows up, not only a
// changed default. Each reads back into a fresh instance and is written again
// unchanged (the block carries values the map does not, and the map the view's).
TEST_P(GoldenForms, ChangedInstanceWritesTheStoredBlockAndMap)
{
    CDetectorInfo* info = fw()->addDetector(id(), QStringLiteral("Changed"));
    ASSERT_NE(info, nullptr) << id().toStdString();
    QMap<QString, QString> map = mapOf(info);
    map.insert(QStringLiteral("name"), QStringLiteral("Changed"));
    int changed = 0;
    for (const QString& key : mapOf(info).keys()) {
        for (const QString& value : changedValues(map.value(key))) {
            QMap<QString, QString> tried = map;
            tried.insert(key, value);
            if (info->setData(&tried) == 0) {
                map = tried;
                ++changed;
                break;
            }
            ASSERT_EQ(info->setData(&map), 0) << key.toStdString();
        }
    }
    EXPECT_GT(changed, 0);
    const QByteArray block = blockOf(info);
    const QByteArray text = mapText(mapOf(info));
    const QString blockName = base() + QStringLiteral(".changed.block");
    const QString mapName = base() + QStringLiteral(".changed.map.json");
    if (writeMode()) {
        writeGolden(blockName, block);
        writeGolden(mapName, text);
    }
    const QByteArray goldenBlock = readFile(goldenPath(blockName));
    const QByteArray goldenMap = readFile(goldenPath(mapName));
    ASSERT_FALSE(goldenBlock.isEmpty()) << "no " << goldenPath(blockName).toStdString();
    ASSERT_FALSE(goldenMap.isEmpty()) << "no " << goldenPath(mapName).toStdString();
    EXPECT_EQ(block.toHex(' '), goldenBlock.toHex(' '));
    EXPECT_EQ(text.toStdString(), goldenMap.toStdString());

    fw()->newJob();
    CDetectorInfo* fromBlock = fw()->addDetector(id(), QStringLiteral("Other"));
    ASSERT_NE(fromBlock, nullptr);
    EXPECT_EQ(fromBlock->setData(goldenBlock + QByteArray("tail"), 0), goldenBlock.size());
    EXPECT_EQ(blockOf(fromBlock).toHex(' '), goldenBlock.toHex(' '));

    fw()->newJob();
    CDetectorInfo* fromMap = fw()->addDetector(id(), QStringLiteral("Other"));
    ASSERT_NE(fromMap, nullptr);
    QMap<QString, QString> in = mapFromText(goldenMap);
    in.insert(QStringLiteral("name"), QStringLiteral("Changed"));
    ASSERT_EQ(fromMap->setData(&in), 0);
    EXPECT_EQ(mapText(mapOf(fromMap)).toStdString(), goldenMap.toStdString());
}

namespace {

std::string testName(const ::testing::TestParamInfo<std::pair<QString, QString>>& info)
{
    return fileBase(info.param).toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Shipped, GoldenForms, ::testing::ValuesIn(offeredDetectors()), testName);

// A colour area detector's maximum object size of -1 (no upper bound), as a
// sensor's block may hold it: the map written from it ("4294967295") reads
// back, and the block written from that map is the block read.
TEST(GoldenFormsColourArea, UnboundedMaximumObjectSizeRoundTrips)
{
    const QString id = QStringLiteral("Navigatable.Detector.ColorArea");
    Loaded& loaded = Loaded::instance();
    ASSERT_TRUE(loaded.problems().empty()) << loaded.problems().front().text();
    ASSERT_TRUE(loaded.useSensorType(sensorTypeOffering(id)));
    loaded.useStartImage();
    fw()->newJob();
    CDetectorInfo* source = fw()->addDetector(id, QStringLiteral("Golden"));
    ASSERT_NE(source, nullptr);
    QByteArray block = blockOf(source);
    // the default sizes side by side: minimum 100, maximum the image's 640 x 480
    const QByteArray sizes = QByteArray::fromHex("000000640004b000");
    const int at = block.indexOf(sizes);
    ASSERT_GE(at, 0);
    ASSERT_EQ(block.indexOf(sizes, at + 1), -1);
    block.replace(at + 4, 4, QByteArray::fromHex("ffffffff"));
    ASSERT_EQ(source->setData(block, 0), block.size());
    ASSERT_EQ(blockOf(source).toHex(), block.toHex());

    const auto written = mapOf(source);
    QMap<QString, QString> map = written;
    map.insert(QStringLiteral("name"), source->name());
    // a job of its own, so the copy's region starts at the default place (a second
    // detector in one job steps its region away from the first one's)
    fw()->newJob();
    CDetectorInfo* copy = fw()->addDetector(id, QStringLiteral("Other"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->setData(&map), 0) << map.value(QStringLiteral("Color_ObjectSize_Max")).toStdString();
    EXPECT_EQ(blockOf(copy).toHex(), block.toHex());
    EXPECT_EQ(mapOf(copy), written);
}

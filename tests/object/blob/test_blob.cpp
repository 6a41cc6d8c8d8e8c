// The blob detector: parameter block and map, result record, CSV text, a run
// on a synthetic image, copies, the feature catalogue and the tool entry.
#include "QJTestSupport.h"

#include <BlobCatalogue.h>
#include <CBlobDetectorInfo.h>
#include <CBlobDetectorBinarizationTab.h>
#include <CBlobDetectorWidget.h>
#include <CBlobImageWidgetOverlay.h>
#include <CBlobResultWidget.h>
#include <CBlobDetectorFilterTab.h>
#include <CBlobDetectorCircle1Tab.h>
#include <CBlobDetectorDent1Tab.h>
#include <CBlobDetectorEllipse2Tab.h>
#include <CBlobDetectorRectangle2Tab.h>
#include <CBlobDetectorRectangle3Tab.h>
#include <CBlobDetectorRectangle5Tab.h>
#include <CBlobDetectorRectangleTab.h>
#include <CBlobDetectorSortingTab.h>
#include <CBlobDetectorTest1Tab.h>
#include <CBlobDetectorTest2Tab.h>
#include <CBlobDetectorTestTab.h>
#include <CColorDisplayHistogram.h>
#include <CDetectorUI.h>
#include <CResultBar.h>
#include <CustomComboBox.h>
#include <CDoubleThreshold.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <CDoubleThresholdF.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidgetOverlay.h>
#include <CJobPropertyMap.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_Blob.h>
#include <Image.h>
#include "ByteForms.h"
#include "../../support/ModalAnswer.h"
#include <Roi.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QSpinBox>
#include <QTabWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableWidget>
#include <array>
#include <functional>
#include <vector>

#include <cmath>
#include <memory>

using namespace qjtest;

namespace {

// Both the registration with the framework and the creation of instances, tool entries and bare
// detectors go by this id. It has to be registered before the first createDetectorInfo call, which
// is why the helpers below start with ensureBlobFramework.
const QString kBlobId = QStringLiteral("Navigatable.Detector.Blob");

// The framework with the blob detector registered; area visible unless told.
// The framework lives for the whole program, and so does its job property
// map: each test starts from the map as loaded, so that features shown or
// ranges set by an earlier test do not carry over.
void ensureBlobFramework(bool areaVisible = true)
{
    // These statics make the expensive part run once per program. The copy holds the preferences
    // part of the job property map as it was before a test touched it, and it is what later tests
    // are reset to.
    static bool registered = false;
    static CPreferences asLoaded;
    // The framework has to be up before the map is asked for, since the map belongs to the CDalvin
    // instance. The call is repeated for each test because it also empties the active job.
    ensureFramework();
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    if (!registered) {
        asLoaded = *map;
        // ensureFramework registers only the brightness and contrast ids, so the blob id is added
        // here. The registered flag keeps a second call from registering it again.
        CDalvin::getInstance()->registerDetectorHandler(handler(), {kBlobId});
        registered = true;
        // Questions nobody answers in a test (the defect-feature overlay switch) are declined.
        auto* closer = new QTimer(qApp);
        // The lambda is connected without a context object, so the connection lives as long as the
        // timer, and the timer is a child of the application. A message box runs its own event
        // loop, in which the timer still fires; that is how an unexpected question gets closed
        // instead of blocking the run.
        QObject::connect(closer, &QTimer::timeout, [] {
            // While a test answers a box itself, this timer must keep out of the way, otherwise it
            // could press No before the answer the test wants to give.
            if (modalanswer::ModalAnswer::answering())
                return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
        });
        // A tick every 100 ms bounds how long an unattended question can hold up a test.
        closer->start(100);
    }
    // The current test's info pointer tells one test from the next, so the map is restored on the
    // first call in a test and not again. showFeatures followed by makeBlob in the same test
    // therefore keeps the features just switched on. Outside a running test the pointer is null,
    // which equals the start value, and nothing is restored.
    static const ::testing::TestInfo* restoredFor = nullptr;
    if (restoredFor != ::testing::UnitTest::GetInstance()->current_test_info()) {
        restoredFor = ::testing::UnitTest::GetInstance()->current_test_info();
        // Only the CPreferences part is assigned back, which matches what was saved. The map
        // object itself stays the same, so pointers to it remain valid.
        static_cast<CPreferences&>(*map) = asLoaded;
    }
    // Unlike the restore above, this and the lines below run on each call. A later makeBlob or
    // showFeatures in the same test sets the area, the three named features and the warning flag
    // again.
    map->setStringValue(CJobPropertyMap::blobSection("area"), "visible", areaVisible ? "1" : "0");
    for (const char* f : {"rectangle2_orientation_180", "center_row", "compactness"})
        map->setStringValue(CJobPropertyMap::blobSection(f), "visible", "1");
    // The flag is static and shared by the detectors. A test that uses up the warning would
    // otherwise leave it down for the tests after it.
    CDetectorInfo::m_isShowVisibilityWarning = true;
}

std::unique_ptr<CBlobDetectorInfo> makeBlob(bool areaVisible = true)
{
    // The visibility of the area has to be set before the instance is made, because a new instance
    // selects the area only if the job shows it. The LayoutAtDefaults test relies on that
    // difference.
    ensureBlobFramework(areaVisible);
    // The instance belongs to the caller and is not added to a job. Tests that need a current
    // detector, which pages and pipettes work on, use currentBlobInstance instead.
    return plugintest::instanceWithResultBar<CBlobDetectorInfo>(handler(), kBlobId);
}

// Lists the features in the selectors built from now on.
void showFeatures(std::initializer_list<int> ids)
{
    // This call may restore the map, so it has to come before the visibility entries are written.
    // The selectors read them when they are built, hence showFeatures comes before the widget in
    // each test that uses it.
    ensureBlobFramework();
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    for (int id : ids) map->setStringValue(CJobPropertyMap::blobSection(BlobPropertyName(id)), "visible", "1");
}

// A user's choice of feature id in a feature selector.
void choose(CustomComboBox* box, int id)
{
    // The ASSERT macros return from this helper only. The calling test goes on after a failure
    // here, so its following checks fail as well.
    ASSERT_NE(box, nullptr);
    const int index = box->findData(id);
    ASSERT_GE(index, 0) << id;
    // Emitting the signal by hand stands for a user's pick. The box is searched by feature id and
    // not by position, because the position depends on which features the job shows.
    emit box->activated(index);
}

// The spin boxes of a threshold widget, lower first.
QList<QDoubleSpinBox*> spinBoxes(QWidget* widget) { return widget->findChildren<QDoubleSpinBox*>(); }

using modalanswer::answering;
using modalanswer::pressing;
using plugintest::blockOf;
using plugintest::placeRegion;

// The cast gives the four bytes a signed 32-bit reading, so a stored -1 compares equal to -1
// whatever integer type byte4ToInt returns.
qint32 intAt(const QByteArray& d, int pos) { return qint32(CTarrow::byte4ToInt(d, pos)); }
float floatAt(const QByteArray& d, int pos) { return CTarrow::byte4Tofloat(d, pos); }

// A fresh map is filled on each call, so a comparison sees only what the instance writes now and
// no keys left from an earlier call.
QMap<QString, QString> mapOf(CDetectorInfo* info)
{
    QMap<QString, QString> m;
    info->getData(&m);
    return m;
}

// A blob result record: header, thresholds 10/90, N, per property a mode byte
// and N values (value = id + blob index / 10), then a rectangle region entry.
QByteArray record(int n, unsigned char passByte = 1, float score = 75.0f)
{
    // The bytes are laid down in order with pos as the write position. The header takes 10 bytes,
    // so the thresholds lie at 10 and 14, one further byte at 18 and N at 19; the property arrays
    // start at 23. The malformed-record test patches bytes at these fixed offsets.
    QByteArray d;
    PluginKit::ResultHeader h;
    h.passByte = passByte;
    h.score = score;
    h.execTime = 12;
    int pos = PluginKit::writeResultHeader(d, 0, h);
    CTarrow::intTo4Byte(10, d, pos);
    CTarrow::intTo4Byte(90, d, pos + 4);
    PluginKit::putByte(d, pos + 8, 0);
    CTarrow::intTo4Byte(n, d, pos + 9);
    pos += 13;
    // With n = 0 the arrays are left out together with their mode bytes, so the region entry
    // follows at once. That gives 23 + 21 = 44 bytes, against 23 + 132 * 9 + 21 = 1232 bytes for
    // two blobs.
    for (int id = 0; n > 0 && id < 132; ++id) {
        // The area gets mode 2 and the other features mode 0. Reading a record takes these modes
        // over, so a test that wants another mode must set it after setResultData.
        PluginKit::putByte(d, pos++, id == BLOB_AREA ? 2 : 0);
        // Each value names its own place: blob 1 of feature 131 holds 131.1. A reader that is off
        // by one blob or one feature thus yields a visibly different number.
        for (int i = 0; i < n; ++i, pos += 4) CTarrow::floatTo4Byte(float(id) + float(i) / 10.0f, d, pos);
    }
    PluginKit::ResultRegion r;
    r.x = 100;
    r.y = 50;
    r.halfWidth = 20;
    r.halfHeight = 10;
    PluginKit::writeResultRegion(d, pos, r);
    return d;
}

// The framework overlay's result-region switch, read through a member pointer
// of a class that may name the protected member.
struct OverlayPeek : CImageWidgetOverlay
{
    // A derived class may form a pointer to a protected member only through its own name. The
    // resulting pointer still has the base class type, so it can be applied to an overlay that is
    // not an OverlayPeek, with no cast of the object.
    static constexpr bool CImageWidgetOverlay::*kResultRoiShown = &OverlayPeek::m_bResultRoiShown;
};
bool resultRoiShown(CImageWidgetOverlay* overlay) { return overlay->*OverlayPeek::kResultRoiShown; }

} // namespace

// ------------------------------------------------------------------ catalogue

TEST(QJBlobCatalogue, OrderKeysGroupsAndUnits)
{
    // The order has to list 132 ids, one for each feature including id 0. The checks that follow
    // look at places where it departs from counting up: 7 comes before 6, 9 before 8, 15 before 14
    // and 35 before 34.
    const QVector<int>& order = BlobCatalogue::displayOrder();
    ASSERT_EQ(order.size(), 132);
    EXPECT_EQ(order.mid(0, 16), QVector<int>({0, 1, 2, 3, 4, 5, 7, 6, 9, 8, 10, 11, 12, 13, 15, 14}));
    EXPECT_LT(order.indexOf(35), order.indexOf(34));
    struct Case { int id; const char* key; int group; };
    // Group -1 marks a feature that stands on its own, such as the area and the last id, 131. The
    // other ids are taken from several groups, so a shifted group border would show.
    for (const Case& c : {Case{35, "m_ColCenter", 2}, Case{34, "m_RowCenter", 2}, Case{94, "m_InverseAnisometry", 5},
                          Case{21, "m_HeadTail_AreaNorm", 1}, Case{30, "m_DefectTotalSize", 1}, Case{121, "m_CurveLeftMax", 7},
                          Case{1, "m_Area", -1}, Case{131, "m_Test2", -1}}) {
        EXPECT_STREQ(BlobCatalogue::textKey(c.id), c.key) << c.id;
        EXPECT_EQ(BlobCatalogue::groupOf(c.id), c.group) << c.id;
    }
    // Id 132 is one past the last feature. The lookup answers with a null pointer there, so a
    // caller has to test the result before using it as text.
    EXPECT_EQ(BlobCatalogue::textKey(132), nullptr);
    EXPECT_STREQ(BlobCatalogue::group(5)->icon, "Ellipse_ 1_32px.png");
    // Angles are stored in radians and shown in degrees: 0.5 * 180 / pi = 28.6479. The way back
    // turns 90 into pi / 2, and the area passes through unchanged because it is no angle.
    EXPECT_NEAR(CBlobDetectorInfo::blobValueToDisplayUnit(18, 0.5f), 28.6479f, 1e-3);
    EXPECT_NEAR(CBlobDetectorInfo::blobValueToStoredUnit(121, 90.0f), M_PI / 2, 1e-6);
    EXPECT_EQ(CBlobDetectorInfo::blobValueToDisplayUnit(1, 0.5f), 0.5f);
    EXPECT_EQ(CBlobDetectorInfo::propertyIdByName("test2"), 131);
    // The name for no feature and an unknown name both give 0. A caller that must tell them apart
    // has to compare the text itself, as a map with an unknown feature name is refused while an
    // absent one is not.
    EXPECT_EQ(CBlobDetectorInfo::propertyIdByName("unspecified"), 0);
    EXPECT_EQ(CBlobDetectorInfo::propertyIdByName("nonsense"), 0);
    EXPECT_EQ(CBlobDetectorInfo::overlayModeFromName("contour"), 2);
    EXPECT_EQ(CBlobDetectorInfo::overlayModeFromName("off"), 0);
}

// ------------------------------------------------------------------ parameter block

TEST(QJBlobBlock, LayoutAtDefaults)
{
    // The block is built with and without the area shown. The id list in it has a variable length,
    // so the second round proves that the parts behind it move up by one byte and that nothing
    // else changes.
    for (bool areaVisible : {true, false}) {
        auto info = makeBlob(areaVisible);
        info->setName("B1");
        const int p = 3;
        // The block is written at offset 3 behind other bytes, which shows that the writer
        // respects its start position and leaves what lies before it alone.
        const QByteArray d = blockOf(info.get(), p, "XYZ");
        const int n = areaVisible ? 1 : 0;
        EXPECT_EQ(d.left(3), QByteArray("XYZ"));
        EXPECT_EQ(d.at(p), 1);      // active
        EXPECT_EQ(d.at(p + 1), 1);  // single channel
        EXPECT_EQ(d.at(p + 5), 100); // absolute maximum
        EXPECT_EQ(d.at(p + 14), n);
        if (n) { EXPECT_EQ(d.at(p + 15), 1); } // area
        // Behind the 15 leading bytes and the n listed ids the per-feature part begins. From here
        // on the offsets are fixed relative to s.
        const int s = p + 15 + n;
        for (int id = 0; id < 132; ++id) {
            // Each array of 132 four-byte values takes 528 bytes. The modes come first, and the
            // upper range limits start two arrays later, at 1056.
            EXPECT_EQ(intAt(d, s + 4 * id), id == 1 ? 2 : 0) << id; // area filters either way
            EXPECT_EQ(floatAt(d, s + 1056 + 4 * id), id == 1 ? 640.0f * 480.0f : 100.0f) << id;
        }
        // The per-feature part is 1716 bytes long, 13 for each of the 132 features. The settings
        // that exist once per detector start behind it.
        const int t = s + 1716;
        EXPECT_EQ(intAt(d, t), 1);
        EXPECT_EQ(intAt(d, t + 4), 10);
        EXPECT_EQ(d.at(t + 10), 1); // sorting by area
        EXPECT_EQ(d.at(t + 11), 1); // descending
        EXPECT_EQ(floatAt(d, t + 20), -5.0f);
        EXPECT_EQ(intAt(d, t + 44), 20);
        // The limit of 120 degrees lies in the block in radians, about 2.0944, the same number the
        // parameter map shows as text.
        EXPECT_NEAR(floatAt(d, t + 96), 120.0 * M_PI / 180.0, 1e-6);
        EXPECT_EQ(intAt(d, t + 116), 10);
        EXPECT_EQ(d.at(t + 132), 2); // overlay: blobs
        // A cross-check of the sums above: 15 + 1716 + 133 = 1864, plus the n id bytes. The region
        // list starts there, and a change of the layout has to change this number too.
        EXPECT_EQ(t + 133, p + 1864 + n);
        EXPECT_EQ(d.at(t + 133), 1); // one region
        // The name closes the block, as a length byte and its characters. The literal is split in
        // two because \x02B1 in one piece would be read as a single hexadecimal escape.
        EXPECT_EQ(d.right(3), QByteArray("\x02" "B1"));
    }
}

// Values that differ from the defaults are set in several parts of the block, then the bytes are
// read into a second instance and written again. Equal bytes in the end cover the fields that are
// not compared one by one.
TEST(QJBlobBlock, RoundTripEndsAtTheSamePosition)
{
    auto info = makeBlob();
    placeRegion(info.get(), 100, 200, 30, 40);
    // The name holds a character outside ASCII, so a length counted in a different encoding than
    // the characters would show. The literal is split so that the b is not taken as part of the
    // hexadecimal escape.
    info->setName(QString::fromLatin1("Bl\xf6" "b"));
    CDtc_Blob* b = info->blob();
    b->m_nThresholdType = BLOB_THRESHOLD_DYNAMIC;
    b->m_nPolarity = BLOB_LIGHT_ON_DARK;
    b->SetSortingProperty(131);
    // Slot 0 still holds the area from the start, so feature 18 goes into slot 1 and the count
    // becomes 2.
    info->setSelectedFeature(1, 18);
    info->setSelectedFeatureCount(2);
    info->setFeatureMode(18, 1);
    b->m_fRangeMin[18] = 0.25f;
    b->m_dEllipse2ThresholdMaxDeviation = 7.5;
    b->m_nRectangle5AngleSmoothing = 9;
    b->m_TeachPose.SetAngle(0.5);
    const QByteArray first = blockOf(info.get(), 2, "ab");
    auto copy = makeBlob();
    // The extra bytes behind the block must not be consumed. The reader has to find the end from
    // the contents and not from the length of the array.
    const QByteArray withTail = first + "tail";
    // The return value is the position behind the block in the whole array, prefix included.
    // size(), checked below, counts the block alone and is therefore 2 less.
    EXPECT_EQ(copy->setData(withTail, 2), first.size());
    EXPECT_EQ(copy->name(), info->name());
    EXPECT_EQ(copy->blob()->GetSortingProperty(), 131);
    EXPECT_EQ(copy->selectedFeature(1), 18);
    EXPECT_EQ(copy->featureMode(18), 1);
    EXPECT_EQ(copy->size(), first.size() - 2);
    EXPECT_EQ(blockOf(copy.get(), 2, "ab"), first);
    // The bare instance (sensor side) writes the same bytes.
    std::unique_ptr<CDetectorInfo> bare(handler()->createDetectorInfo1(kBlobId, 640, 480));
    // An instance made by createDetectorInfo1 has to agree on the end position as well as on the
    // bytes, otherwise data that follows a blob block would be read from the wrong place.
    EXPECT_EQ(bare->setData(withTail, 2), first.size());
    EXPECT_EQ(blockOf(bare.get(), 2, "ab"), first);
}

// A block is taken over completely or not at all. Each case damages one spot of a good block, and
// the target must afterwards write exactly the bytes it wrote before.
TEST(QJBlobBlock, MalformedBlocksAreRefusedAndChangeNothing)
{
    auto source = makeBlob();
    const QByteArray good = blockOf(source.get());
    // For a block at offset 0 with one listed id, the once-per-detector settings start at 1732.
    // The truncation lengths and the patched sorting byte are counted from there.
    const int t = 15 + 1 + 1716;
    struct Case { const char* what; QByteArray data; };
    std::vector<Case> cases;
    // The cuts fall on the borders between the parts: 14 is just before the id count, 16 just
    // behind the only id, t + 132 before the overlay byte and t + 134 behind the region count but
    // before the region. The last one lacks a single byte.
    for (int len : {0, 1, 14, 16, 200, t + 132, t + 134, good.size() - 1}) cases.push_back({"truncated", good.left(len)});
    QByteArray many = good;
    // An instance has 20 feature slots, so a count of 21 has to be refused before the ids are
    // stored.
    many[14] = char(21);
    cases.push_back({"21 ids", many});
    QByteArray badId = good;
    // The highest feature id is 131. Both 200 in the id list and 140 as sorting feature would
    // index past the per-feature arrays.
    badId[15] = char(200);
    cases.push_back({"feature id 200", badId});
    QByteArray badSort = good;
    badSort[t + 10] = char(140);
    cases.push_back({"sorting id 140", badSort});
    QByteArray badMode = good;
    // The mode array starts at 16 here, so this is the mode of feature 3, at byte 28. Modes run
    // from 0 to 2: off, measured, and measured with filtering.
    CTarrow::intTo4Byte(7, badMode, 16 + 4 * 3);
    cases.push_back({"mode 7", badMode});
    auto info = makeBlob();
    // The target gets values that differ from the defaults. With default values, an instance that
    // was reset by a bad block could not be told from one that was left alone.
    info->setName("keep");
    info->blob()->m_nThresholdAbsMax = 77;
    const QByteArray before = blockOf(info.get());
    for (const Case& c : cases) {
        // A refused block returns the end of the data, not an error code. A caller learns nothing
        // of the refusal from it, only that no bytes are left to read.
        EXPECT_EQ(info->setData(c.data, 0), c.data.size()) << c.what;
        EXPECT_EQ(blockOf(info.get()), before) << c.what;
    }
}

TEST(QJBlobBlock, InvisibleFeaturesWarnOnce)
{
    auto info = makeBlob();
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    // The area stays in slot 0, so the two features go into slots 1 and 2 and the count becomes 3.
    info->setSelectedFeature(1, 5);
    info->setSelectedFeature(2, 3);
    info->setSelectedFeatureCount(3);
    const QByteArray d = blockOf(info.get());
    map->setStringValue(CJobPropertyMap::blobSection("compactness"), "visible", "0");
    auto other = makeBlob();
    EXPECT_EQ(other->setData(d, 0), d.size());
    // Both kept, one warning: the flag is down after the first block.
    EXPECT_EQ(other->selectedFeature(1), 5);
    EXPECT_EQ(other->selectedFeature(2), 3);
    EXPECT_FALSE(CDetectorInfo::m_isShowVisibilityWarning);
}

// ------------------------------------------------------------------ parameter map

TEST(QJBlobMap, KeysAndValueTextsAtDefaults)
{
    auto info = makeBlob();
    const auto m = mapOf(info.get());
    // The loop below checks these keys only, so a new key does not break the test. The key texts,
    // odd spellings included, are the format that stored maps use and must stay as they are.
    const QMap<QString, QString> expected{
        {"threshold_type", "absolute"}, {"absolute_threshold_min", "0"}, {"absolute_threshold_max", "100"},
        {"absolute_threshold_invert", "0"}, {"brightness", "dark_on_light"}, {"threshold_correction_factor", "0"},
        {"number_of_blobs_min", "1"}, {"number_of_blobs_max", "10"}, {"number_of_blobs_active", "1"},
        {"sorting_property", "area"}, {"sorting_order", "descending"}, {"border_blob_active", "0"},
        {"overlay", "blobs"}, {"blob_property_count", "1"}, {"blob_property_1", "area"},
        {"blob_property_1_active", "2"}, {"blob_property_1_range_min", "0"}, {"blob_property_1_range_max", "307200"},
        {"blob_property_1_range_invert", "0"}, {"faceup_exponent", "2"}, {"rectangle2_thresholdmin_deviation", "-5"},
        {"rectangle5_edgelet_radius", "20"}, {"rectangle5_edglet_mode", "0"}, {"rectangle5_angle_tolerence", "10"},
        {"dent1_thresholdmax_curveleft", "2.0944"}, {"dent1_defectsize_min", "1"}, {"test2_param2", "10"},
        {"blob_property_number", "20"}, {"Channel_single", "Gray"}};
    for (auto it = expected.begin(); it != expected.end(); ++it) EXPECT_EQ(m.value(it.key()), it.value()) << it.key().toStdString();
    // Keys count from 1 while slots count from 0: blob_property_1 is slot 0. Only as many numbered
    // keys are written as features are selected.
    EXPECT_FALSE(m.contains("blob_property_2"));
}

// Each case is a small map, a look at the instance afterwards and whether the map is refused. A
// refused map must leave the setting concerned as it was, which the checks of those cases confirm.
TEST(QJBlobMap, ReadingCases)
{
    struct Case
    {
        // An absent key is a case of its own. Maps here carry one to four keys or none, so the
        // checks also show that a partial map is accepted.
        QMap<QString, QString> map;
        std::function<void(CBlobDetectorInfo*)> check;
        bool refused = false;
    };
    const Case cases[] = {
        {{{"threshold_type", "3"}}, [](CBlobDetectorInfo* i) { EXPECT_EQ(i->blob()->m_nThresholdType, 3); }},
        {{{"threshold_type", "dynamic"}}, [](CBlobDetectorInfo* i) { EXPECT_EQ(i->blob()->m_nThresholdType, 3); }},
        // not a threshold type: the map is refused, the type stays
        {{{"threshold_type", "12"}}, [](CBlobDetectorInfo* i) { EXPECT_EQ(i->blob()->m_nThresholdType, 0); }, true},
        {{{"overlay", "contour"}}, [](CBlobDetectorInfo* i) { EXPECT_EQ(i->overlayMode(), 2); }},
        {{{"overlay", "off"}}, [](CBlobDetectorInfo* i) { EXPECT_EQ(i->overlayMode(), 0); }},
        {{{"sorting_property", "test2"}, {"sorting_order", "ascending"}},
         [](CBlobDetectorInfo* i) {
             EXPECT_EQ(i->blob()->GetSortingProperty(), 131);
             EXPECT_EQ(i->blob()->m_nSortingOrder, 0);
         }},
        {{}, [](CBlobDetectorInfo* i) {
             // Absent: the smoothing byte becomes 0, the edgelet radius stays.
             EXPECT_EQ(i->blob()->m_nRectangle5AngleSmoothing, 0);
             // Absent keys are not treated alike: the radius keeps its value of 20, while the
             // smoothing and the number of selected features drop to 0. Code that applies a
             // partial map has to count on losing the selection.
             EXPECT_EQ(i->blob()->m_nRectangle5EdgeletRadius, 20);
             EXPECT_EQ(i->selectedFeatureCount(), 0);
         }},
        {{{"blob_property_count", "2"}, {"blob_property_1", "area"}, {"blob_property_2", "area"}},
         [](CBlobDetectorInfo* i) {
             // The same feature may stand in two slots. Reading neither drops the second entry nor
             // refuses the map; keeping a feature to one row is left to the pages.
             EXPECT_EQ(i->selectedFeature(0), 1);
             EXPECT_EQ(i->selectedFeature(1), 1);
         }},
        {{{"blob_property_count", "2"}, {"blob_property_1", "nonsense"}, {"blob_property_2", "compactness"}},
         [](CBlobDetectorInfo* i) { EXPECT_EQ(i->selectedFeature(1), 0); }, true},
        {{{"blob_property_count", "99"}, {"blob_property_2", "compactness"}},
         [](CBlobDetectorInfo* i) { EXPECT_EQ(i->selectedFeature(1), 0); }, true},
        {{{"rectangle5_angle_smoothing", "45"}},
         [](CBlobDetectorInfo* i) { EXPECT_NE(i->blob()->m_nRectangle5AngleSmoothing, 45); }, true},
        {{{"blob_property_count", "1"}, {"blob_property_1", "rectangle2_orientation_180"},
          {"blob_property_1_active", "2"}, {"blob_property_1_range_min", "90"}},
         [](CBlobDetectorInfo* i) {
             // Range limits of an angle feature are degrees in the map and radians in the
             // algorithm. The text 90 becomes pi / 2, and writing the map again must give 90 and
             // not a rounded neighbour.
             EXPECT_NEAR(i->blob()->m_fRangeMin[18], M_PI / 2, 1e-6);
             EXPECT_EQ(i->blob()->GetPropertyMode(18), 2);
             EXPECT_EQ(mapOf(i).value("blob_property_1_range_min"), "90");
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a new instance, so that a value set by one case cannot make the
        // next one pass.
        auto info = makeBlob();
        QMap<QString, QString> m = c.map;
        // setData returns 0 for a map it took over and -1 for one it refused. This differs from
        // the block reader, which returns a position in both cases. The map is copied first
        // because setData takes a pointer to a map that is not const.
        EXPECT_EQ(info->setData(&m), c.refused ? -1 : 0) << m.keys().join(',').toStdString();
        c.check(info.get());
    }
}

// The comparison is made on the texts, so it covers number formatting as well as reading: a value
// such as -2.25 has to come back with the same digits.
TEST(QJBlobMap, RoundTrip)
{
    auto info = makeBlob();
    info->blob()->m_nThresholdAbsMin = 33;
    info->blob()->m_dCircle1ThresholdMinDeviation = -2.25;
    info->setSelectedFeature(1, 6);
    info->setSelectedFeatureCount(2);
    info->setFeatureMode(6, 1);
    info->setOverlayMode(3);
    auto m = mapOf(info.get());
    auto copy = makeBlob();
    copy->setData(&m);
    EXPECT_EQ(mapOf(copy.get()), m);
}

// ------------------------------------------------------------------ result record

TEST(QJBlobRecord, DecodesHeaderThresholdsAndFeatureArrays)
{
    // The two sizes cover both forms of a record, with and without the feature arrays. With two
    // blobs the second index of an array is checked as well.
    for (int n : {0, 2}) {
        auto info = makeBlob();
        // The flag is raised beforehand, so the check further down proves that reading a record
        // clears it and not merely that it was down from the start.
        info->blob()->m_bTooManyBlob = true;
        const QByteArray d = QByteArray("pre") + record(n);
        // Three bytes of prefix, 23 of header, thresholds and count, then a mode byte and n floats
        // per feature, then 21 bytes of region. For n = 2 this makes 3 + 23 + 1188 + 21 = 1235,
        // for n = 0 it is 47.
        const int expectedEnd = 3 + 23 + (n > 0 ? 132 * (1 + 4 * n) : 0) + 21;
        EXPECT_EQ(d.size(), expectedEnd);
        // As with parameter blocks, the result is the position behind the record, counted from the
        // start of the array and not from the start of the record.
        EXPECT_EQ(info->setResultData(d, 3), expectedEnd);
        CDtc_Blob* b = info->blob();
        EXPECT_TRUE(b->m_bPass);
        EXPECT_EQ(b->m_dResult, 75.0);
        EXPECT_EQ(b->m_nExecTime, 12);
        EXPECT_EQ(b->m_nThresholdMin, 10);
        EXPECT_EQ(b->m_nThresholdMax, 90);
        EXPECT_EQ(b->m_nNumBlob, n);
        EXPECT_FALSE(b->m_bTooManyBlob);
        if (n == 2) {
            // The array of the last feature is checked for existence first, because the next line
            // reads from it. Features get their values here whatever their mode.
            ASSERT_NE(b->m_pPropertyValue[131], nullptr);
            EXPECT_FLOAT_EQ(b->m_pPropertyValue[131][1], 131.1f);
            EXPECT_EQ(b->GetPropertyMode(1), 2);
        }
        // The region's x ends up as the centre column. Exchanged axes would give 50, since the
        // record uses different numbers for x and y.
        EXPECT_EQ(info->imageWidgetOverlay()->roiAt(0)->getROI()->m_dCenterCol, 100.0);
    }
    auto info = makeBlob();
    // Only a pass byte of 1 counts as a pass. A byte of 2 still makes a complete record, which is
    // read to its end at 44 and leaves a fail.
    EXPECT_EQ(info->setResultData(record(0, 2), 0), 44);
    EXPECT_FALSE(info->blob()->m_bPass);
}

// A good record is read first, then damaged ones. Each of these has to leave the good result in
// place, so the blob count and the stored values never come from two different records.
TEST(QJBlobRecord, TruncatedOrOversizedRecordsAreRefused)
{
    auto info = makeBlob();
    const QByteArray good = record(2);
    ASSERT_EQ(info->setResultData(good, 0), good.size());
    QList<QByteArray> bad;
    // The cuts lie at the weak spots: 9 is one byte short of the header, 22 one short of the
    // count, 23 has a count of 2 but no arrays, 500 ends inside the arrays and the last lacks the
    // final byte of the region.
    for (int len : {0, 9, 22, 23, 500, good.size() - 1}) bad << good.left(len);
    QByteArray huge = good;
    // About 268 million blobs, at 132 floats each, go far beyond 32 bits when the needed size is
    // computed. The check against the remaining data must not wrap around, and it has to come
    // before memory is allocated.
    CTarrow::intTo4Byte(0x10000000, huge, 19); // N far beyond the data
    bad << huge;
    QByteArray badMode = good;
    // Byte 23 is the mode of feature 0, the first byte behind the count. The value 9 lies outside
    // 0 to 2.
    badMode[23] = char(9);
    bad << badMode;
    for (const QByteArray& d : bad) {
        // The refusal again shows as the end of the data. The two checks below tell whether the
        // earlier result survived: two blobs, with 1.1 as the area of the second.
        EXPECT_EQ(info->setResultData(d, 0), d.size());
        EXPECT_EQ(info->blob()->m_nNumBlob, 2);
        EXPECT_FLOAT_EQ(info->blob()->m_pPropertyValue[1][1], 1.1f);
    }
}

// ------------------------------------------------------------------ CSV

TEST(QJBlobCsv, HeaderAndValueLines)
{
    auto info = makeBlob();
    info->setName("B1");
    ASSERT_EQ(info->setResultData(record(0), 0), 44);
    // Without blobs there are no feature columns, so the thresholds follow the flag directly. The
    // text has no line break at its end; that is why a split at line breaks later gives exactly
    // two lines.
    EXPECT_EQ(info->csvResultString(),
              "Detector,Name,Score value,Execution time,NumBlob,TooManyBlob,ThresholdMin,ThresholdMax\n"
              "Blob,B1,75,12,0,0,10,90");

    // Three blobs, sorting by area, area selected: area once, three columns;
    // an orientation in degrees; a feature with mode 0 gives nothing.
    QByteArray d = record(3);
    // Feature 5 keeps mode 0 from the record and must yield no column. Feature 18 is switched on
    // below, once the record has been read, because reading sets the modes.
    info->setSelectedFeature(1, 18);
    info->setSelectedFeature(2, 5);
    info->setSelectedFeatureCount(3);
    ASSERT_EQ(info->setResultData(d, 0), d.size());
    info->blob()->SetPropertyMode(18, 1);
    info->blob()->m_pPropertyValue[18][0] = 0.5f;
    const QStringList lines = info->csvResultString().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // A feature has one column per blob, with the same title each time. The title is group
    // abbreviation, blank, name, so the area, which has no group, starts with the blank.
    EXPECT_EQ(lines[0].toStdString(), "Detector,Name,Score value,Execution time,NumBlob,TooManyBlob,"
                        " Area, Area, Area,Rectangle2_Abbreviation Orientation180,"
                        "Rectangle2_Abbreviation Orientation180,Rectangle2_Abbreviation Orientation180,"
                        "ThresholdMin,ThresholdMax");
    // The angle values are converted for output: 0.5 rad gives 28.6479, and the untouched 18.1 and
    // 18.2 give 1037.05 and 1042.78. They are not reduced to one turn.
    EXPECT_EQ(lines[1].toStdString(), "Blob,B1,75,12,3,0,1,1.1,1.2,28.6479,1037.05,1042.78,10,90");
}

// ------------------------------------------------------------------ run and copies

TEST(QJBlobRun, FindsSortsAndReportsDarkBlobs)
{
    ensureBlobFramework();
    // The instance goes to the active job as a plain pointer and the test does not delete it. It
    // also has to be the current detector for the framework to treat the run as the one on show.
    auto* info = static_cast<CBlobDetectorInfo*>(handler()->createDetectorInfo(kBlobId));
    CJob* job = CDalvin::getInstance()->activeJob();
    job->setCurrentDetectorIndex(job->addDetector(info));
    info->setName("B1");
    // The region holds the three squares drawn below, yet reaches beyond the 40 x 40 image used
    // later for the failing run.
    placeRegion(info, 240, 320, 200, 300);
    info->updateOverlayData();
    info->imageWidgetOverlay()->ensureResultBar(); // as the image view gives it
    // CImage takes height before width, the reverse of QSize and QImage. The pixel index below
    // uses the same width of 640 as row length.
    CImage image(480, 640, COLOR_SINGLE);
    // With the default threshold from 0 to 100, grey 220 is background and grey 20 is blob, well
    // away from both limits.
    image.Fill(220);
    // Three dark squares: 10x10, 20x20, 30x30.
    auto square = [&](int row, int col, int side) {
        for (int r = row; r < row + side; ++r)
            for (int c = col; c < col + side; ++c) image.m_pPlane[0][r * 640 + c] = 20;
    };
    // The squares are drawn from small to large, so the descending result below can only come from
    // sorting and not from the order in which they are met.
    square(100, 100, 10);
    square(200, 300, 20);
    square(300, 450, 30);
    CTransformation pose;
    int completed = 0;
    QObject::connect(info, &CDetectorInfo::executionCompleted, [&] { ++completed; });
    {
        // The capture covers this one run and ends with the block, so that the log checked at the
        // end of the test starts empty.
        LogCapture log;
        EXPECT_EQ(info->executeOnImage(&image, &pose), 0);
        // The log lines carry their values.
        const QStringList lines = log.lines();
        EXPECT_TRUE(lines.contains(QStringLiteral("Execution of detector %1 succeeded.")
                                       .arg(info->imageWidgetOverlay()->getROINumber())))
            << lines.join('|').toStdString();
        // A placeholder left in a message would mean that its value was not filled in.
        EXPECT_FALSE(lines.join('|').contains("%d"));
    }
    CDtc_Blob* b = info->blob();
    ASSERT_EQ(b->m_nNumBlob, 3);
    EXPECT_TRUE(b->m_bPass);
    EXPECT_EQ(completed, 1);
    // With an absolute threshold no reference brightness is used, and -1 stands for that.
    EXPECT_EQ(b->m_nReferenceValue, -1);
    ASSERT_NE(b->m_pPropertyValue[BLOB_AREA], nullptr);
    // The areas are exact pixel counts: 30 * 30 = 900 for the largest, which sorting puts first,
    // and 10 * 10 = 100 for the last.
    EXPECT_EQ(b->m_pPropertyValue[BLOB_AREA][0], 900.0f);
    EXPECT_EQ(b->m_pPropertyValue[BLOB_AREA][2], 100.0f);
    EXPECT_TRUE(info->csvResultString().endsWith(QStringLiteral(",3,0,900,400,100,0,100")));
    const QImage shown = info->blobOverlay()->blobOverlayResultImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown.format(), QImage::Format_Indexed8);
    // A label image without pixel data keeps the result image shown; the
    // result regions follow the valid flag, not the too-many-blobs flag.
    {
        // The algorithm's label image is exchanged for one on the stack. The original pointer has
        // to be put back before this block ends, or the algorithm would be left with a pointer to
        // a dead object.
        CImage* label = b->m_pOverlayImage;
        CImage bare(nullptr, 480, 640);
        b->m_pOverlayImage = &bare;
        info->updateOverlayResultImage();
        EXPECT_EQ(info->blobOverlay()->blobOverlayResultImage(), shown);
        b->m_pOverlayImage = label;
        info->updateResult();
        EXPECT_TRUE(resultRoiShown(info->imageWidgetOverlay()));
        b->m_bResultValid = false;
        info->updateResult();
        EXPECT_FALSE(resultRoiShown(info->imageWidgetOverlay()));
        // The flag is raised again because the rest of the test uses this result, beginning with
        // the blob under the mouse.
        b->m_bResultValid = true;
    }

    // The blob under the mouse is highlighted; off every blob none is.
    int highlights = 0;
    QObject::connect(info, &CBlobDetectorInfo::highlightActiveBlobID, [&] { ++highlights; });
    // Positions come in display coordinates: pixel (r, c) is shown at ((c + 0.5) z, (r + 0.5) z).
    for (const float zoom : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        info->blobOverlay()->setScale(zoom);
        // Pixel (105, 105) is shown at 52.75 for zoom 0.5 and at 211 for zoom 2. The square has
        // index 2, the position after sorting, not the order of drawing.
        info->onMousePositionChanged(QPointF(105.5 * zoom, 105.5 * zoom)); // the 10x10 square, the smallest
        EXPECT_EQ(info->highlightedBlobIndex(), 2);
        info->onMousePositionChanged(QPointF(5.5 * zoom, 5.5 * zoom));
        EXPECT_EQ(info->highlightedBlobIndex(), -1);
    }
    info->blobOverlay()->setScale(1.0f);
    // Two moves at three zooms, and each one changes the highlight: onto the blob, then off it.
    // One signal per change makes 6.
    EXPECT_EQ(highlights, 6);

    // Result items: 25 at the top, 147 in all; only area and the fixed items shown.
    const QList<CDetectorResultInfo*> items = info->resultInfoGroup()->getResultInfoGroup();
    // The 25 are 8 group items and 17 single ones. Features 1 to 131 and the 8 fixed items make
    // 139, and the 8 groups bring the sum to 147; feature 0 has no item.
    EXPECT_EQ(items.size(), 25);
    int all = 0, shownItems = 0;
    for (CDetectorResultInfo* item : items) {
        all += 1 + item->childCount();
        // The id 0xFFFF marks a group heading, which is no result of its own. That leaves the 8
        // fixed items and the area as visible top-level items.
        if (item->ID() != 0xFFFF && item->isVisible()) ++shownItems;
    }
    EXPECT_EQ(all, 147); // the 8 group items included
    EXPECT_EQ(shownItems, 1 + 4 + 1 + 3);

    // A run that fails (the region lies off the image) reports a fail to the
    // framework, so the job list does not keep the last pass, and its result
    // bar shows that run's result, not the last pass's.
    {
        CResultBar* bar = info->imageWidgetOverlay()->resultBar(0);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->totalResult(), int(b->m_dResult));
        EXPECT_TRUE(bar->isPass());
        QList<bool> verdicts;
        // The connection is kept so that it can be cut again. The framework object outlives this
        // test while the lambda refers to a local list, so a later run would write into a list
        // that no longer exists.
        const auto c = QObject::connect(CDalvin::getInstance(), &CDalvin::executionCompleted,
                                        [&](int, bool pass) { verdicts << pass; });
        const int runs = info->runCount();
        CImage small(40, 40, COLOR_SINGLE);
        small.Fill(220);
        // The failing run has to return a value other than 0. It still counts as a run and reports
        // its fail through the framework.
        EXPECT_NE(info->executeOnImage(&small, &pose), 0);
        QObject::disconnect(c);
        EXPECT_EQ(verdicts, QList<bool>{false});
        EXPECT_EQ(info->runCount(), runs + 1);
        EXPECT_FALSE(info->lastPass());
        // The detector's own signal stays at one emission: it tells of runs that completed, and
        // the failed run is told by the framework's signal alone.
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(bar->totalResult(), int(b->m_dResult));
        EXPECT_FALSE(bar->isPass());
    }

    // Inactive: two log lines, nothing touched.
    info->setActiveFlag(0);
    // The 5 is a marker. A run that got as far as the algorithm would put -1 there, as the first
    // run did.
    b->m_nReferenceValue = 5;
    LogCapture log;
    EXPECT_EQ(info->executeOnImage(&image, &pose), 0);
    // The message is compared letter by letter with the text the code logs, its spelling included.
    EXPECT_EQ(log.lines(), QStringList({"NOT active returning from exeucte......", "0"}));
    EXPECT_EQ(b->m_nReferenceValue, 5);
    EXPECT_EQ(completed, 1);
}

// A run that fails (the region lies off the image) leaves no blob count or
// feature value of the run before on the page shown for the detector, and its
// results say why it searched nothing.
TEST(QJBlobRun, FailedRunLeavesNoBlobOfTheLastRunOnItsPage)
{
    ensureBlobFramework();
    auto* info = static_cast<CBlobDetectorInfo*>(handler()->createDetectorInfo(kBlobId));
    CJob* job = CDalvin::getInstance()->activeJob();
    job->setCurrentDetectorIndex(job->addDetector(info));
    placeRegion(info, 240, 320, 200, 300);
    info->updateOverlayData();
    // This is the program's own page for blob detectors, not one built by the test. It outlives
    // the test, so the rows and connections changed here have to be undone at the end.
    auto* host = qobject_cast<CBlobDetectorWidget*>(info->tabHost());
    ASSERT_NE(host, nullptr);
    host->updateData(info);
    CBlobDetectorFilterTab* filter = host->filterTab();
    ASSERT_GT(filter->rowCount(), 0);
    // rows() gives the number of the control set that a row uses, and featureRange takes that
    // number. The pointer is kept because the same slider is looked at before and after the
    // failing run.
    CDoubleThresholdF* firstRow = filter->featureRange(filter->rows().first());
    CImage image(480, 640, COLOR_SINGLE);
    image.Fill(220);
    for (int r = 200; r < 220; ++r)
        for (int c = 300; c < 320; ++c) image.m_pPlane[0][r * 640 + c] = 20;
    CTransformation pose;
    CBlobResultWidget result;
    ASSERT_EQ(info->executeOnImage(&image, &pose), 0);
    // One dark square gives a count of 1 and one value in the bar graph of the area row. This
    // filled state is needed so that the emptying below means something.
    EXPECT_EQ(filter->countRange()->resultValue(), 1.0);
    EXPECT_EQ(firstRow->barGraphResults().size(), 1);
    result.updateResultData(info);
    EXPECT_TRUE(result.notice()->isHidden());
    CImage small(40, 40, COLOR_SINGLE);
    small.Fill(220);
    EXPECT_NE(info->executeOnImage(&small, &pose), 0);
    // nothing searched: no count, where the bar marked 0 and the field read -1
    EXPECT_FALSE(filter->countRange()->hasResult());
    EXPECT_TRUE(firstRow->barGraphResults().isEmpty());
    result.updateResultData(info);
    // The text n/a keeps a run that searched nothing apart from a run that searched and found
    // nothing, which shows 0.
    EXPECT_EQ(result.countField()->text(), "n/a");
    EXPECT_FALSE(result.notice()->isHidden());
    EXPECT_TRUE(result.notice()->text().startsWith(QStringLiteral("The search region reaches beyond the image")))
        << result.notice()->text().toStdString();
    // Back on an image that holds the region: the reason goes with the fail.
    ASSERT_EQ(info->executeOnImage(&image, &pose), 0);
    result.updateResultData(info);
    EXPECT_TRUE(result.notice()->isHidden());
    // The program's page lets the other tests' pages choose area again (the
    // feature boxes of every filter tab exclude each other's choices).
    for (int n = 0; n < filter->rowCount(); ++n) filter->rowBox(n)->setCurrentId(0);
    // The page must let go of this instance before the test ends, since the page stays in use
    // while the job of the next test starts empty.
    host->disconnectSignal();
}

// The feature pipette sets the range around the clicked blob's value: relative
// (a fraction of the value) or absolute in the feature's range and display units.
TEST(QJBlobRun, FeaturePipetteFollowsTheJobPropertyMap)
{
    ensureBlobFramework();
    auto* info = static_cast<CBlobDetectorInfo*>(handler()->createDetectorInfo(kBlobId));
    CJob* job = CDalvin::getInstance()->activeJob();
    job->setCurrentDetectorIndex(job->addDetector(info));
    placeRegion(info, 240, 320, 200, 300);
    info->updateOverlayData();
    CImage image(480, 640, COLOR_SINGLE);
    image.Fill(220);
    for (int r = 200; r < 220; ++r)
        for (int c = 300; c < 320; ++c) image.m_pPlane[0][r * 640 + c] = 20;
    CTransformation pose;
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    const QSize size = job->imageSize();
    const float h = float(size.height());

    // The texts go into the job property map as they are, while value and delta say which range
    // must result: value - delta to value + delta.
    struct Case { int id; const char* name; const char* mode; const char* range; const char* unit; float value; float delta; };
    const Case cases[] = {
        {BLOB_AREA, "area", "1", "0.1", "4", 400.0f, 40.0f},               // 10 % of 400 px
        {BLOB_CENTER_ROW, "center_row", "0", "0.02", "1", 209.5f, 0.02f * h}, // 2 % of the image height
        {BLOB_AREA, "area", "0", "5", "0", 400.0f, 5.0f},                   // plain absolute
    };
    // Worked through: 10 % of 400 gives 360 to 440; the square covers rows 200 to 219, so its
    // centre is 209.5 and 2 % of a height of 480 gives 199.9 to 219.1; the plain 5 gives 395 to
    // 405.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->setStringValue(CJobPropertyMap::blobSection(c.name), "pipette_mode", c.mode);
        map->setStringValue(CJobPropertyMap::blobSection(c.name), "pipette_range", c.range);
        map->setStringValue(CJobPropertyMap::blobSection(c.name), "range_unit", c.unit);
        info->setFeatureMode(c.id, 1); // measured, so the pipette can read it
        // The run comes after the mode is set, because the pipette reads the value from the last
        // result. Without the run a feature that was off would have no value to build the range
        // on.
        ASSERT_EQ(info->executeOnImage(&image, &pose), 0);
        ASSERT_EQ(info->blob()->m_nNumBlob, 1);
        info->setPipetteFeature(c.id);
        // At 50 % the blob's pixel (210, 310) is shown at (155, 105); read as a pixel that is off the blob.
        info->blobOverlay()->setScale(0.5f);
        info->setPipetteTarget(2);
        // Divided by the scale of 0.5, the point becomes (310.5, 210.5), which is inside the
        // square. The grey value passed along does not matter for a feature range.
        info->setPipetteValue(QPointF(155.25, 105.25), qRgb(20, 20, 20));
        // The scale is set back at once so that the next round starts from 1.
        info->blobOverlay()->setScale(1.0f);
        EXPECT_NEAR(info->blob()->m_fRangeMin[c.id], c.value - c.delta, 1e-3f);
        EXPECT_NEAR(info->blob()->m_fRangeMax[c.id], c.value + c.delta, 1e-3f);
        EXPECT_EQ(info->blob()->GetPropertyMode(c.id), 1); // the pipette sets the range only
    }
}

TEST(QJBlobCopy, CarriesParametersButNotThePassRange)
{
    auto source = makeBlob();
    auto target = makeBlob();
    CDtc_Blob* s = source->blob();
    s->m_dEllipse2ThresholdMinDeviation = -1.5;
    s->m_dEllipse2ThresholdMaxDeviation = 2.5;
    s->m_nEllipse2DefectSizeMin = 4;
    // The flag is set to the opposite of the target's, so that the two differ whatever the default
    // is. Still differing after the copy means it was not carried over.
    s->m_bSubpixel = !target->blob()->m_bSubpixel;
    s->m_dResultMin = 10;
    source->setSelectedFeature(3, 7);
    source->setFeatureMode(7, 1);
    source->setOverlayMode(0);
    QList<CDetectorInfo*> targets{target.get()};
    // The target is passed by plain pointer and stays owned by its unique_ptr. The list form
    // allows one source to be copied to several detectors.
    source->copyDetector(&targets);
    CDtc_Blob* t = target->blob();
    EXPECT_EQ(t->m_dEllipse2ThresholdMinDeviation, -1.5);
    EXPECT_EQ(t->m_dEllipse2ThresholdMaxDeviation, 2.5);
    EXPECT_EQ(t->m_nEllipse2DefectSizeMin, 4);
    EXPECT_EQ(target->selectedFeature(3), 7);
    EXPECT_EQ(t->GetPropertyMode(7), 1);
    EXPECT_EQ(target->overlayMode(), 0);
    EXPECT_NE(t->m_bSubpixel, s->m_bSubpixel);
    // The source asked for 10, and the target keeps its own lower limit of 50.
    EXPECT_EQ(t->m_dResultMin, 50.0);
}

// ------------------------------------------------------------------ tool entry and tabs

TEST(QJBlobToolEntry, NamesWidgetsAndTabs)
{
    ensureBlobFramework();
    std::unique_ptr<CDetectorUI> entry(handler()->createDetector(kBlobId));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->detectorName(), "Blob");
    EXPECT_EQ(entry->id(), kBlobId);
    EXPECT_EQ(entry->iconFilePath(), "Blob.png");
    EXPECT_EQ(entry->description(), "Measure blob properties in the captured image");
    EXPECT_TRUE(entry->deactivate());
    QWidget* w = entry->widget();
    // The page is built once and handed out again on later calls, and the result widget likewise.
    // Callers may keep the pointer and must not expect a second page from the same entry.
    EXPECT_EQ(entry->widget(), w);
    EXPECT_EQ(entry->resultWidget(), entry->resultWidget());
    auto* host = static_cast<CBlobDetectorWidget*>(w);
    EXPECT_EQ(host->tabWidget()->count(), 3);
    EXPECT_EQ(host->tabWidget()->tabText(0), "Binarization");
    EXPECT_EQ(host->tabWidget()->tabText(2), "Sorting");
}

// The path from an edit on a page to the instance and on to a new run. The framework needs a
// current image for this, because a page's edit starts the run without passing an image.
TEST(QJBlobTabs, EditsReachTheCurrentInstanceAndRunIt)
{
    ensureBlobFramework();
    auto* info = static_cast<CBlobDetectorInfo*>(handler()->createDetectorInfo(kBlobId));
    CJob* job = CDalvin::getInstance()->activeJob();
    job->setCurrentDetectorIndex(job->addDetector(info));
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(200);
    CDalvin::getInstance()->setCurrentImage(image);
    info->imageWidgetOverlay()->initializeROI();
    // A new blob region: the framework's 160 x 160 at 640 x 480, 1.75 times as wide and 2.65 times as high.
    const QRectF initial = info->imageWidgetOverlay()->roiAt(0)->getRect();
    EXPECT_NEAR(initial.width(), 280.0, 0.01);
    EXPECT_NEAR(initial.height(), 424.0, 0.01);
    EXPECT_NEAR(initial.center().x(), 320.0, 0.01);
    EXPECT_NEAR(initial.center().y(), 240.0, 0.01);
    info->updateOverlayData();
    // This page belongs to the test. updateData binds it to the instance, and edits reach the
    // algorithm only after that.
    CBlobDetectorWidget host;
    host.updateData(info);
    EXPECT_EQ(host.binarizationTab()->absoluteRange()->maximumValue(), 100);
    EXPECT_EQ(host.filterTab()->rowBox(0)->currentId(), 1);
    int completed = 0;
    QObject::connect(info, &CDetectorInfo::executionCompleted, [&] { ++completed; });
    // The range applies while it is edited, not only when editing ends.
    spinBoxes(host.binarizationTab()->absoluteRange()).at(1)->setValue(120);
    EXPECT_EQ(info->blob()->m_nThresholdAbsMax, 120);
    // One edit has to cause exactly one run. A page that also reacted to its own refresh after the
    // run would count higher.
    EXPECT_EQ(completed, 1);
    // Row 0 shows the area and row 1 is the free row, so this choice fills slot 1 and raises the
    // count to 2. A newly chosen feature starts with mode 2, which means it filters at once.
    choose(host.filterTab()->rowBox(1), 5);
    EXPECT_EQ(info->selectedFeature(1), 5);
    EXPECT_EQ(info->selectedFeatureCount(), 2);
    EXPECT_EQ(info->blob()->GetPropertyMode(5), 2);
    EXPECT_EQ(completed, 2);
    // The page is released before it is destroyed, and boundInstance confirms it by giving null.
    host.disconnectSignal();
    EXPECT_EQ(host.boundInstance(), nullptr);
}

// The page is compared with the algorithm in both directions: values put into the algorithm and
// loaded by updateData, and edits on the page that arrive in the algorithm.
TEST(QJBlobTabs, BinarizationTabOffersWhatWorksOnThePc)
{
    ensureBlobFramework();
    auto* info = static_cast<CBlobDetectorInfo*>(handler()->createDetectorInfo(kBlobId));
    CJob* job = CDalvin::getInstance()->activeJob();
    job->setCurrentDetectorIndex(job->addDetector(info));
    placeRegion(info, 240, 320, 100, 100);
    info->updateOverlayData();
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(200);
    CDalvin::getInstance()->setCurrentImage(image);
    CBlobDetectorWidget host;
    host.updateData(info);
    CBlobDetectorBinarizationTab* tab = host.binarizationTab();

    // Before a run: no reference, computed thresholds -1.
    EXPECT_EQ(tab->referenceValueField()->text(), "n/a");
    EXPECT_EQ(tab->appliedField(0)->text(), "n/a");
    EXPECT_EQ(tab->appliedField(1)->text(), "n/a");
    EXPECT_EQ(tab->computedField(0)->text(), "-1");
    EXPECT_FALSE(tab->computedField(1)->isEnabled());
    EXPECT_EQ(tab->referenceDetectorList()->count(), 1);
    // The single entry carries -1 as its data, the value for no reference detector.
    EXPECT_EQ(tab->referenceDetectorList()->itemData(0).toInt(), -1);
    EXPECT_FALSE(tab->referenceDetectorList()->toolTip().isEmpty());

    // Absolute and dynamic only; the pages follow the type.
    ASSERT_EQ(tab->thresholdTypeList()->count(), 2);
    EXPECT_EQ(tab->thresholdTypeList()->itemData(0).toInt(), 0);
    // The list position is not the threshold type. Position 1 stands for type 3, so code has to go
    // through the item's data; the next line selects by position.
    EXPECT_EQ(tab->thresholdTypeList()->itemData(1).toInt(), 3);
    tab->thresholdTypeList()->setCurrentIndex(1);
    EXPECT_EQ(info->blob()->m_nThresholdType, 3);
    EXPECT_TRUE(tab->absolutePage()->isHidden());
    EXPECT_FALSE(tab->dynamicPage()->isHidden());
    EXPECT_TRUE(tab->relativePage()->isHidden());
    // A stored relative type (from a sensor block or a job file) is shown and
    // survives showing and leaving the detector; the box offers it only then.
    for (int stored : {1, 2}) {
        // The type is written past the page, as loading a block or a map would do. After the load
        // the list has to contain it, although a user is not offered it otherwise.
        info->blob()->m_nThresholdType = stored;
        host.updateData(info);
        EXPECT_EQ(tab->thresholdTypeList()->currentData().toInt(), stored);
        EXPECT_FALSE(tab->relativePage()->isHidden());
        EXPECT_TRUE(tab->dynamicPage()->isHidden());
        // uploadData writes the page's contents into the instance. If the list lacked the stored
        // type, this step would replace it by another one.
        host.uploadData();
        EXPECT_EQ(info->blob()->m_nThresholdType, stored);
    }
    info->blob()->m_nThresholdType = 3;
    host.updateData(info);
    // Once the type is back to 3, the extra entry has to vanish again and leave the two regular
    // ones.
    EXPECT_EQ(tab->thresholdTypeList()->count(), 2);
    EXPECT_FALSE(tab->dynamicPage()->isHidden());

    // Correction factor: edited live, -1.5 to 1.5.
    EXPECT_FLOAT_EQ(tab->correctionFactor()->minimum(), -1.5f);
    EXPECT_FLOAT_EQ(tab->correctionFactor()->maximum(), 1.5f);
    spinBoxes(tab->correctionFactor()).at(0)->setValue(0.25);
    EXPECT_FLOAT_EQ(info->blob()->m_fThresholdCorrectionFactor, 0.25f);

    // Rectangle: no search-region overlay entry, no mask editing.
    ASSERT_NE(tab->histogramButton(), nullptr);
    EXPECT_FALSE(tab->editMaskButton()->isEnabled());
    // Mode 1 is the missing entry, so three remain: 0, 2 and 3. For a stored mode 1 the list
    // therefore has nothing to select and shows the entry of mode 0.
    EXPECT_EQ(tab->overlayList()->findData(1), -1);
    EXPECT_EQ(tab->overlayList()->count(), 3);
    // Overlay mode 1 stored with a rectangle shows "off".
    info->setOverlayMode(1);
    host.updateData(info);
    EXPECT_EQ(tab->overlayList()->currentData().toInt(), 0);

    // A defect feature asks before switching to the contour overlay.
    tab->overlayList()->setCurrentIndex(tab->overlayList()->findData(2));
    // answering returns how many boxes it answered, so the 1 proves that the question came up.
    // With No the contour mode 2 stays, with Yes it becomes 3, contour and blobs together.
    EXPECT_EQ(answering(pressing(QMessageBox::No), [&] { tab->onShowFilterDefectWarning(); }), 1);
    EXPECT_EQ(info->overlayMode(), 2);
    EXPECT_EQ(answering(pressing(QMessageBox::Yes), [&] { tab->onShowFilterDefectWarning(); }), 1);
    EXPECT_EQ(info->overlayMode(), 3);

    // Histogram: the button opens it; a drag on another channel changes nothing, on channel 0 the range.
    tab->thresholdTypeList()->setCurrentIndex(0);
    tab->histogramButton()->click();
    EXPECT_TRUE(tab->histogram()->isVisible());
    tab->histogram()->dragMarker(1, CColorDisplayHistogram::CatchMin, 40);
    EXPECT_EQ(info->blob()->m_nThresholdAbsMin, 0);
    // The same drag on channel 0 arrives in the algorithm and in the page's slider alike; the two
    // must not drift apart.
    tab->histogram()->dragMarker(0, CColorDisplayHistogram::CatchMin, 40);
    EXPECT_EQ(info->blob()->m_nThresholdAbsMin, 40);
    EXPECT_EQ(tab->absoluteRange()->minimumValue(), 40);
    tab->hideHistogram();
    EXPECT_FALSE(tab->histogram()->isVisible());
    tab->restoreHistogram();
    EXPECT_TRUE(tab->histogram()->isVisible());
    tab->histogram()->hide();

    // The mask editor refuses a region that is not a free shape.
    EXPECT_EQ(answering(pressing(QMessageBox::Ok), [&] { tab->onEditMask(); }), 1);
    host.disconnectSignal();
    // With the index at -1 no detector is current, so nothing that follows acts on this instance
    // while the local page goes away.
    job->setCurrentDetectorIndex(-1);
}

// A shape-fit page is part of the tab bar only while a feature that needs it is selected. The page
// objects exist all the time, so they can be looked at and edited even while their tab is absent.
TEST(QJBlobTabs, ShapeFitTabsFollowTheChosenFeatures)
{
    showFeatures({82, 116, 125});
    auto* info = static_cast<CBlobDetectorInfo*>(handler()->createDetectorInfo(kBlobId));
    CJob* job = CDalvin::getInstance()->activeJob();
    job->setCurrentDetectorIndex(job->addDetector(info));
    CBlobDetectorWidget host;
    host.updateData(info);
    QTabWidget* tabs = host.tabWidget();
    EXPECT_EQ(tabs->indexOf(host.circle1Tab()), -1);
    // Dent1 limits in degrees; hidden while no dent1 defect feature is used.
    EXPECT_FLOAT_EQ(host.dent1Tab()->limit(0)->value(), 120.0f);
    EXPECT_TRUE(host.dent1Tab()->limit(0)->isHidden());
    EXPECT_FALSE(host.dent1Tab()->edgeletRadiusBox()->isHidden());

    struct Case { int feature; QWidget* tab; };
    for (const Case& c : {Case{82, host.circle1Tab()}, Case{116, host.ellipse2Tab()}, Case{125, host.dent1Tab()}}) {
        choose(host.filterTab()->rowBox(1), c.feature);
        EXPECT_GE(tabs->indexOf(c.tab), 0) << c.feature;
        EXPECT_EQ(info->blob()->GetPropertyMode(c.feature), 2);
        // Choosing id 0 takes the feature away and leaves row 1 free, so the next case starts from
        // the same state.
        choose(host.filterTab()->rowBox(1), 0);
        EXPECT_EQ(tabs->indexOf(c.tab), -1) << c.feature;
    }

    // Edits on a shape-fit tab reach the algorithm in its units.
    host.dent1Tab()->limit(2)->setValue(20.0f);
    // Setting a value from code does not reach the instance by itself; the page writes when the
    // control reports a change. The signal is emitted here in place of a user's edit.
    emit host.dent1Tab()->limit(2)->dataChanged();
    // An angle is converted, 20 degrees to about 0.349 rad. The deviations checked below are
    // lengths and go through unchanged.
    EXPECT_NEAR(info->blob()->m_dDent1ThresholdMaxDentInward, 20.0 * M_PI / 180.0, 1e-6);
    host.ellipse2Tab()->deviationRange()->setValues(-3.0f, 4.0f);
    emit host.ellipse2Tab()->deviationRange()->dataChanged();
    EXPECT_EQ(info->blob()->m_dEllipse2ThresholdMinDeviation, -3.0);
    EXPECT_EQ(info->blob()->m_dEllipse2ThresholdMaxDeviation, 4.0);
}

// ------------------------------------------------------------------ filter, sorting and shape pages

namespace {

// A blob instance that is the current detector of the active job.
CBlobDetectorInfo* currentBlobInstance()
{
    ensureBlobFramework();
    auto* info = static_cast<CBlobDetectorInfo*>(handler()->createDetectorInfo(kBlobId));
    CJob* job = CDalvin::getInstance()->activeJob();
    // Adding and making current belong together: pages, pipettes and the framework's run signals
    // work with the current detector. The job starts empty for each test, so this is its only
    // detector.
    job->setCurrentDetectorIndex(job->addDetector(info));
    return info;
}

QStringList tabTitles(QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    return titles;
}

// A grey image with dark squares (row, column, side), also the framework's current image.
void drawSquares(CImage& image, std::initializer_list<std::array<int, 3>> squares)
{
    // The helper paints the same picture twice, into the CImage for executeOnImage and into a
    // QImage for runs that use the framework's current image. Both must agree, or the two kinds of
    // run would give different results.
    image.Fill(220);
    QImage shown(640, 480, QImage::Format_Grayscale8);
    shown.fill(220);
    for (const auto& q : squares)
        for (int r = q[0]; r < q[0] + q[2]; ++r)
            for (int c = q[1]; c < q[1] + q[2]; ++c) {
                // The row length of 640 is fixed here, so the caller has to pass an image of 480
                // rows and 640 columns. Squares must lie completely inside it, as nothing is
                // clipped.
                image.m_pPlane[0][r * 640 + c] = 20;
                shown.scanLine(r)[c] = 20;
            }
    CDalvin::getInstance()->setCurrentImage(shown);
}

} // namespace

// Two numberings are in play. A row is a position on the page and rowBox takes it; a set is the
// group of controls a row uses, which rows() names and the check box, range and pipette getters
// take.
TEST(QJBlobFilterTab, RowsGrowToTwentyShrinkAndReachTheInstance)
{
    showFeatures({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 82});
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    // Unit 4 with a range from 0 to 1 stands for a share of the image area, so the slider has to
    // end at 640 * 480 = 307200. The entries must be in the map before the page is built and
    // loaded.
    for (auto [key, value] : {std::pair<const char*, const char*>{"range_unit", "4"}, {"range_min", "0"}, {"range_max", "1"}})
        map->setStringValue(CJobPropertyMap::blobSection("area"), key, value);
    CBlobDetectorInfo* info = currentBlobInstance();
    CBlobDetectorWidget host;
    host.updateData(info);
    CBlobDetectorFilterTab* tab = host.filterTab();
    CDtc_Blob* b = info->blob();
    // The instance's area row and one free row.
    ASSERT_EQ(tab->rowCount(), 2);
    EXPECT_EQ(tab->rowBox(0)->currentId(), 1);
    EXPECT_EQ(tab->rowBox(1)->currentId(), 0);
    EXPECT_FALSE(tab->featureCheckBox(tab->rows()[1])->isEnabled());
    // The area range comes from the job: the image area.
    EXPECT_FLOAT_EQ(tab->featureRange(tab->rows()[0])->rangeMaximum(), 640.0f * 480.0f);

    // A feature in the free row: filtering at once, and a new free row.
    choose(tab->rowBox(1), 5);
    ASSERT_EQ(tab->rowCount(), 3);
    // The set number is noted because it keeps pointing at the controls of feature 5 while the
    // rows around it change.
    const int set5 = tab->rows()[1];
    EXPECT_TRUE(tab->featureCheckBox(set5)->isChecked());
    EXPECT_TRUE(tab->featureRange(set5)->isEnabled());
    EXPECT_EQ(b->GetPropertyMode(5), 2);
    EXPECT_EQ(info->selectedFeature(1), 5);
    // Another feature in a used row adds no row and switches the old one off.
    choose(tab->rowBox(0), 82);
    EXPECT_EQ(tab->rowCount(), 3);
    // Replacing the feature of a used row has to switch the old one off, otherwise it would go on
    // filtering without a row that shows it.
    EXPECT_EQ(b->GetPropertyMode(1), 0);
    EXPECT_EQ(info->selectedFeature(0), 82);
    // Cleared check box: measured only.
    tab->featureCheckBox(set5)->setChecked(false);
    EXPECT_EQ(b->GetPropertyMode(5), 1);
    EXPECT_FALSE(tab->featureRange(set5)->isEnabled());
    // "Not selected" removes the row and renumbers the rest.
    choose(tab->rowBox(0), 0);
    // Before, the rows were 82, 5 and the free one. Removing the first moves feature 5 to row 0
    // and to slot 0, and the slot it leaves must become 0.
    ASSERT_EQ(tab->rowCount(), 2);
    EXPECT_EQ(tab->rowBox(0)->currentId(), 5);
    // The layout names carry the row's number counted from 1. After the removal number 2 exists
    // and number 3 does not, so the names have no gap and no leftover.
    EXPECT_NE(tab->findChild<QGridLayout*>("filterGridLayout_2"), nullptr);
    EXPECT_EQ(tab->findChild<QGridLayout*>("filterGridLayout_3"), nullptr);
    EXPECT_EQ(info->selectedFeature(0), 5);
    EXPECT_EQ(info->selectedFeature(1), 0);
    EXPECT_EQ(b->GetPropertyMode(82), 0);
    // "Not selected" in the only row keeps it.
    choose(tab->rowBox(0), 0);
    // The first of these two choices removes feature 5, which leaves the free row alone. The
    // second one then hits the only row, which must not be removed.
    choose(tab->rowBox(0), 0);
    EXPECT_EQ(tab->rowCount(), 1);

    // The range is written in stored units and read back with the rows.
    choose(tab->rowBox(0), 18); // an orientation: degrees on screen
    const int set18 = tab->rows()[0];
    tab->featureRange(set18)->setValues(10.0f, 90.0f);
    emit tab->featureRange(set18)->dataChanged();
    // 10 and 90 degrees are stored as about 0.1745 and 1.5708 rad.
    EXPECT_NEAR(b->m_fRangeMin[18], 10.0 * M_PI / 180.0, 1e-5);
    EXPECT_NEAR(b->m_fRangeMax[18], 90.0 * M_PI / 180.0, 1e-5);
    // Loading builds the rows anew from the instance's slots, so the set numbers are asked for
    // again below instead of using set18.
    host.updateData(info);
    ASSERT_EQ(tab->rowCount(), 2);
    EXPECT_EQ(tab->rowBox(0)->currentId(), 18);
    EXPECT_NEAR(tab->featureRange(tab->rows()[0])->minimumValue(), 10.0f, 1e-3f);
    EXPECT_NEAR(tab->featureRange(tab->rows()[0])->maximumValue(), 90.0f, 1e-3f);

    // Twenty rows in use leave no free row.
    for (int id = 2; tab->rowCount() < CBlobDetectorFilterTab::SETS || tab->rowBox(tab->rowCount() - 1)->currentId() == 0; ++id) {
        if (id == 18) continue;
        // Stops the loop if rows no longer grow. Without it, ids that are not in the selectors
        // would be tried, and choose alone does not end the test.
        ASSERT_LE(id, 21);
        choose(tab->rowBox(tab->rowCount() - 1), id);
    }
    EXPECT_EQ(tab->rowCount(), 20);
    EXPECT_EQ(info->selectedFeatureCount(), 20);
    // The last slot has to be filled. A page that always kept a free row at the end would stop at
    // 19 features.
    EXPECT_NE(info->selectedFeature(19), 0);
}

TEST(QJBlobFilterTab, PipettesAimTheInstance)
{
    CBlobDetectorInfo* info = currentBlobInstance();
    CBlobDetectorWidget host;
    host.updateData(info);
    CBlobDetectorFilterTab* tab = host.filterTab();
    // The count pipette takes the last number of blobs.
    info->blob()->m_nNumBlob = 4;
    tab->countPipette()->click();
    EXPECT_EQ(tab->countRange()->minimumValue(), 4);
    EXPECT_EQ(tab->countRange()->maximumValue(), 4);
    EXPECT_EQ(info->blob()->m_nNumBlobMin, 4);
    EXPECT_EQ(info->blob()->m_nNumBlobMax, 4);
    // A row pipette aims at its feature, the binarization pipette at the threshold.
    tab->featurePipette(tab->rows()[0])->click();
    EXPECT_EQ(info->pipetteTarget(), 2);
    EXPECT_EQ(info->pipetteFeature(), 1);
    host.binarizationTab()->pipetteButton()->click();
    EXPECT_EQ(info->pipetteTarget(), 1);
}

// Picks are delivered by calling setPipetteValue directly. For target 1 the grey value decides,
// for target 2 the position decides, and for target 0 neither.
TEST(QJBlobPipette, ThresholdAndFeatureRanges)
{
    CBlobDetectorInfo* info = currentBlobInstance();
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    map->setStringValue("Blob_Pipette", "binarization_range", "20");
    int runs = 0;
    QObject::connect(info, &CDetectorInfo::executionCompleted, [&] { ++runs; });
    placeRegion(info, 240, 320, 200, 300);
    info->updateOverlayData();
    CImage image(480, 640, COLOR_SINGLE);
    drawSquares(image, {{200, 300, 20}});
    struct Case { int grey; int low; int high; };
    // With 20 to each side, 10 would give -10 to 30 and is cut to 0, and 250 would give 230 to 270
    // and is cut to 255. The 100 in the middle is not cut.
    for (const Case& c : {Case{10, 0, 30}, Case{250, 230, 255}, Case{100, 80, 120}}) {
        info->setPipetteTarget(1);
        info->setPipetteValue(QPointF(5, 5), qRgb(c.grey, c.grey, c.grey));
        EXPECT_EQ(info->blob()->m_nThresholdAbsMin, c.low) << c.grey;
        EXPECT_EQ(info->blob()->m_nThresholdAbsMax, c.high) << c.grey;
    }
    // Each pick runs the detector once, so that the effect of the new threshold is seen right
    // away.
    EXPECT_EQ(runs, 3);
    // An angle feature's range is configured in degrees.
    info->blob()->m_nThresholdAbsMin = 0;
    info->blob()->m_nThresholdAbsMax = 100;
    info->setFeatureMode(18, 1);
    map->setStringValue(CJobPropertyMap::blobSection("rectangle2_orientation_180"), "pipette_mode", "0");
    map->setStringValue(CJobPropertyMap::blobSection("rectangle2_orientation_180"), "range_unit", "0");
    map->setStringValue(CJobPropertyMap::blobSection("rectangle2_orientation_180"), "pipette_range", "10");
    CTransformation pose;
    ASSERT_EQ(info->executeOnImage(&image, &pose), 0);
    ASSERT_EQ(info->blob()->m_nNumBlob, 1);
    const float angle = info->blob()->m_pPropertyValue[18][0];
    info->setPipetteFeature(18);
    info->setPipetteTarget(2);
    info->setPipetteValue(QPointF(310, 210), 0);
    // The configured 10 is in degrees while the measured angle is in radians, so the limits lie
    // about 0.1745 to either side of it.
    EXPECT_NEAR(info->blob()->m_fRangeMin[18], angle - 10.0 * M_PI / 180.0, 1e-5);
    EXPECT_NEAR(info->blob()->m_fRangeMax[18], angle + 10.0 * M_PI / 180.0, 1e-5);
    // Off every blob no range changes, but the detector still runs; so with no target.
    const float before = info->blob()->m_fRangeMin[18];
    const int runsBefore = runs;
    info->setPipetteTarget(2);
    info->setPipetteValue(QPointF(5, 5), 0);
    EXPECT_EQ(info->blob()->m_fRangeMin[18], before);
    info->setPipetteTarget(0);
    info->setPipetteValue(QPointF(310, 210), 0);
    EXPECT_EQ(info->blob()->m_fRangeMin[18], before);
    // Both picks ran the detector although neither changed a range: one hit the background and one
    // had no target.
    EXPECT_EQ(runs, runsBefore + 2);
    // A deleted reference detector is dropped once and the detector runs again.
    info->referenceDetectors() = {3, 5};
    info->referenceDetectorDeleted(4);
    EXPECT_EQ(runs, runsBefore + 2);
    info->referenceDetectorDeleted(3);
    EXPECT_EQ(info->referenceDetectors(), QList<int>({5}));
    EXPECT_EQ(runs, runsBefore + 3);
}

// The extra tabs follow from the selections of the filter rows and of the sorting criterion
// together. A page goes only when neither side needs it any longer.
TEST(QJBlobTabHost, ShowsThePagesTheSelectionsNeed)
{
    showFeatures({14, 29, 49, 60, 130});
    CBlobDetectorInfo* info = currentBlobInstance();
    CBlobDetectorWidget host;
    QTabWidget* tabs = host.tabWidget();
    EXPECT_EQ(tabTitles(tabs), QStringList({"Binarization", "Filter", "Sorting"}));
    // Before an instance is bound a change writes nothing.
    host.rectangle2Tab()->defectSize()->setValue(9);
    emit host.rectangle2Tab()->defectSize()->dataChanged();
    // The page has no instance yet, so the change has nowhere to go. The check is on the instance
    // that is bound right after, which must still hold its own value.
    EXPECT_NE(info->blob()->m_nRectangle2DefectSizeMin, 9);
    host.updateData(info);
    EXPECT_EQ(tabTitles(tabs), QStringList({"Binarization", "Filter", "Sorting"}));

    CustomComboBox* criteria = host.sortingTab()->criteriaBox();
    const QStringList base{"Binarization", "Filter", "Sorting"};
    struct Case { int id; QStringList extra; };
    // Each choice replaces the criterion before it, so the page of the previous case has to go.
    // Feature 14 belongs to the Rectangle2 group but needs no settings, hence no page.
    const Case cases[] = {{60, {"Rectangle5"}}, {130, {"Test1"}}, {14, {}}, {1, {}}};
    for (const Case& c : cases) {
        choose(criteria, c.id);
        EXPECT_EQ(info->blob()->GetSortingProperty(), c.id);
        EXPECT_EQ(tabTitles(tabs), base + c.extra) << c.id;
    }
    // Filter and sorting selections together, in the order of their selectors.
    CBlobDetectorFilterTab* filter = host.filterTab();
    // The last row is the free one, so the feature is added and the area stays selected.
    choose(filter->rowBox(filter->rowCount() - 1), 29);
    EXPECT_EQ(tabTitles(tabs), base + QStringList{"Rectangle2"});
    choose(criteria, 49);
    EXPECT_EQ(tabTitles(tabs), base + QStringList({"Rectangle2", "Rectangle3"}));
    // Dropping the criterion removes Rectangle3 only. Rectangle2 stays because the filter row
    // still asks for it.
    choose(criteria, 0);
    EXPECT_EQ(tabTitles(tabs), base + QStringList{"Rectangle2"});
    // A fresh load shows what the instance's selections need.
    host.updateData(info);
    EXPECT_EQ(tabTitles(tabs), base + QStringList{"Rectangle2"});

    // The tab index is remembered from the user's switch, not from the display slots.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(info->rememberedTabIndex(), 1);
    // Showing a page twice must not add a second tab, and hiding one that is not there, as with
    // Test1 below, must do nothing.
    host.displayTest2Updated(true);
    host.displayTest2Updated(true);
    EXPECT_EQ(tabTitles(tabs), base + QStringList({"Rectangle2", "Test2"}));
    host.displayTest2Updated(false);
    host.displayTest1Updated(false);
    EXPECT_EQ(tabTitles(tabs), base + QStringList{"Rectangle2"});
    // Inserting and removing tabs can make a tab widget change its current index by itself. Such a
    // change must not overwrite the index the user chose.
    EXPECT_EQ(info->rememberedTabIndex(), 1);
}

TEST(QJBlobPages, WriteIntoTheAlgorithmAndReadBack)
{
    CBlobDetectorInfo* info = currentBlobInstance();
    CBlobDetectorWidget host;
    host.updateData(info);
    CDtc_Blob* b = info->blob();
    // Defaults shown as the algorithm holds them.
    EXPECT_EQ(host.rectangle5Tab()->edgeletRadiusBox()->value(), 20);
    EXPECT_EQ(host.rectangle5Tab()->angleToleranceBox()->value(), 10);
    EXPECT_EQ(host.test1Tab()->firstBox()->value(), 10);

    int runs = 0; // page changes
    // The one counter is connected to six pages, so the totals checked below also show a signal
    // that fires too often.
    auto count = [&] { ++runs; };
    QObject::connect(host.rectangle2Tab(), &CBlobDetectorRectangleTab::dataChanged, count);
    QObject::connect(host.rectangle3Tab(), &CBlobDetectorRectangleTab::dataChanged, count);
    QObject::connect(host.rectangle5Tab(), &CBlobDetectorRectangle5Tab::dataChanged, count);
    QObject::connect(host.test1Tab(), &CBlobDetectorTestTab::dataChanged, count);
    QObject::connect(host.test2Tab(), &CBlobDetectorTestTab::dataChanged, count);
    QObject::connect(host.sortingTab(), &CBlobDetectorSortingTab::dataChanged, count);
    // Only the range reports its change, yet the minimum size set just before is expected in the
    // algorithm too. The page writes its whole contents on each report.
    auto band = [](CDoubleThresholdF* range, CSingleThreshold* size, float lo, float hi, int minSize) {
        range->setValues(lo, hi);
        size->setValue(minSize);
        emit range->dataChanged();
    };
    band(host.rectangle2Tab()->deviationRange(), host.rectangle2Tab()->defectSize(), -3.0f, 4.0f, 7);
    band(host.rectangle3Tab()->deviationRange(), host.rectangle3Tab()->defectSize(), -2.0f, 6.0f, 8);
    band(host.rectangle5Tab()->deviationRange(), host.rectangle5Tab()->defectSize(), -1.0f, 2.0f, 9);
    host.rectangle5Tab()->edgeletRadiusBox()->setValue(33);
    host.rectangle5Tab()->angleSmoothingBox()->setValue(20);
    host.rectangle5Tab()->angleToleranceBox()->setValue(45);
    host.rectangle5Tab()->positionSmoothingBox()->setValue(100);
    host.test1Tab()->firstBox()->setValue(1);
    host.test1Tab()->secondBox()->setValue(2);
    host.test2Tab()->firstBox()->setValue(3);
    host.test2Tab()->secondBox()->setValue(180);
    // List position and stored order run opposite ways: position 1 is ascending, stored as 0, and
    // position 0 is descending, stored as 1.
    host.sortingTab()->orderBox()->setCurrentIndex(1);
    EXPECT_EQ(b->m_dRectangle2ThresholdMinDeviation, -3.0);
    EXPECT_EQ(b->m_dRectangle2ThresholdMaxDeviation, 4.0);
    EXPECT_EQ(b->m_nRectangle2DefectSizeMin, 7);
    EXPECT_EQ(b->m_dRectangle3ThresholdMinDeviation, -2.0);
    EXPECT_EQ(b->m_nRectangle3DefectSizeMin, 8);
    EXPECT_EQ(b->m_dRectangle5ThresholdMaxDeviation, 2.0);
    EXPECT_EQ(b->m_nRectangle5DefectSizeMin, 9);
    EXPECT_EQ(b->m_nRectangle5EdgeletRadius, 33);
    EXPECT_EQ(b->m_nRectangle5AngleSmoothing, 20);
    EXPECT_EQ(b->m_nRectangle5AngleTolerance, 45);
    EXPECT_EQ(b->m_nRectangle5PositionSmoothing, 100);
    EXPECT_EQ(b->m_nTest1Param1, 1);
    EXPECT_EQ(b->m_nTest1Param2, 2);
    EXPECT_EQ(b->m_nTest2Param1, 3);
    EXPECT_EQ(b->m_nTest2Param2, 180);
    EXPECT_EQ(b->m_nSortingOrder, 0);
    // Three bands, four boxes on the Rectangle5 page, two on each test page and the sorting order
    // make 12. The values set in the bands without a signal of their own add nothing.
    EXPECT_EQ(runs, 12);
    // Suffixes: rectangle 2 with a blank, 3 without; inverted defect size on 3 and 5 only.
    EXPECT_TRUE(host.rectangle3Tab()->defectSize()->isInverted());
    EXPECT_TRUE(host.rectangle5Tab()->defectSize()->isInverted());
    EXPECT_FALSE(host.rectangle2Tab()->defectSize()->isInverted());

    // Loading emits nothing and shows the algorithm's values; an unknown order keeps the box.
    b->m_nRectangle3DefectSizeMin = 42;
    b->m_nRectangle5AngleSmoothing = 7;
    b->m_nTest2Param1 = 99;
    b->m_nSortingOrder = 1;
    host.updateData(info);
    EXPECT_EQ(host.rectangle3Tab()->defectSize()->value(), 42);
    EXPECT_EQ(host.rectangle5Tab()->angleSmoothingBox()->value(), 7);
    EXPECT_EQ(host.test2Tab()->firstBox()->value(), 99);
    EXPECT_EQ(host.sortingTab()->orderBox()->currentIndex(), 0);
    // The order 5 has no entry in the list. The box keeps what it showed, which was position 0
    // from the load before.
    b->m_nSortingOrder = 5;
    host.updateData(info);
    EXPECT_EQ(host.sortingTab()->orderBox()->currentIndex(), 0);
    EXPECT_EQ(runs, 12);

    // The rectangle-5 band shows only while a rectangle-5 defect feature is on.
    EXPECT_TRUE(host.rectangle5Tab()->deviationRange()->isHidden());
    // Mode 1, measured only, is enough to bring the band up; the feature need not filter.
    b->SetPropertyMode(71, 1);
    host.rectangle5Tab()->updateData(info, true);
    EXPECT_FALSE(host.rectangle5Tab()->deviationRange()->isHidden());
    EXPECT_EQ(host.rectangle5Tab()->angleSmoothingBox()->value(), 7);
}

// Size and height in the image are chosen to tell the two criteria apart: the order by area and
// the order by row run opposite ways when both are ascending.
TEST(QJBlobSorting, OrderAndCriterionReorderTheResults)
{
    CBlobDetectorInfo* info = currentBlobInstance();
    placeRegion(info, 240, 320, 200, 300);
    info->updateOverlayData();
    // Smallest at the bottom, largest at the top.
    CImage image(480, 640, COLOR_SINGLE);
    drawSquares(image, {{400, 100, 10}, {200, 300, 20}, {50, 450, 30}});
    CBlobDetectorWidget host;
    host.updateData(info);
    // execute takes no image and uses the framework's current one, which drawSquares has set. The
    // edits below start their runs on the same image.
    info->execute();
    CDtc_Blob* b = info->blob();
    ASSERT_EQ(b->m_nNumBlob, 3);
    // The values are copied through the pointer at each call. A run may replace the arrays, so a
    // pointer kept from before it could be out of date.
    auto areas = [&] { return std::vector<float>(b->m_pPropertyValue[1], b->m_pPropertyValue[1] + 3); };
    EXPECT_EQ(areas(), (std::vector<float>{900, 400, 100})); // by area, descending
    host.sortingTab()->orderBox()->setCurrentIndex(1);     // ascending
    EXPECT_EQ(areas(), (std::vector<float>{100, 400, 900}));
    choose(host.sortingTab()->criteriaBox(), 6); // by row of the centre of gravity, ascending
    ASSERT_EQ(b->m_nNumBlob, 3);
    // The ascending order from the step before still holds. The centres lie at rows 64.5, 209.5
    // and 404.5, which puts the largest square first.
    EXPECT_EQ(areas(), (std::vector<float>{900, 400, 100}));
}

// ------------------------------------------------------------------ result items and result table

TEST(QJBlobResultTree, OrderVisibilityNamesAndTelegram)
{
    auto info = makeBlob();
    CDtc_Blob* b = info->blob();
    const QList<CDetectorResultInfo*> items = info->resultInfoGroup()->getResultInfoGroup();
    QList<int> top;
    for (CDetectorResultInfo* item : items) top << item->ID();
    // Five fixed items come first, then the features without a group in display order, in which 7
    // precedes 6. The groups take positions 12 to 19, and the rest starts at 20.
    EXPECT_EQ(top.mid(0, 12), QList<int>({132, 133, 134, 135, 136, 1, 2, 3, 4, 5, 7, 6}));
    EXPECT_EQ(top.mid(20), QList<int>({130, 131, 137, 138, 139}));
    CDetectorResultInfo* rectangle2 = items.at(13);
    ASSERT_EQ(rectangle2->ID(), 0xFFFF);
    EXPECT_EQ(rectangle2->childInfo(0)->ID(), 15);
    EXPECT_EQ(rectangle2->childInfo(1)->ID(), 14);
    EXPECT_EQ(rectangle2->childInfo(18)->ID(), 33);
    EXPECT_EQ(items.at(4)->name(), "TooManyBlob");

    auto visibleIds = [&] {
        QList<int> ids;
        for (CDetectorResultInfo* item : info->resultInfoGroup()->getResultInfoGroup()) {
            // Group headings are left out of the list, but their children are looked at even if
            // the heading is hidden. A child left visible below a hidden group would therefore
            // show up.
            if (item->ID() != 0xFFFF && item->isVisible()) ids << item->ID();
            for (CDetectorResultInfo* child : item->children())
                if (child->isVisible()) ids << child->ID();
        }
        return ids;
    };
    // With no feature measured and no sorting criterion, only the eight fixed items may remain.
    for (int id = 0; id < 132; ++id) b->SetPropertyMode(id, 0);
    b->SetSortingProperty(0);
    info->modifyResultInfo(0, true);
    EXPECT_EQ(visibleIds(), QList<int>({132, 133, 134, 135, 136, 137, 138, 139}));
    EXPECT_FALSE(rectangle2->isVisible());
    b->SetPropertyMode(19, 1);
    // Feature 7 stays at mode 0 and still has to appear: the sorting criterion makes a feature
    // visible on its own. Feature 19 appears because it is measured, and it brings its group
    // heading along.
    b->SetSortingProperty(7);
    info->modifyResultInfo(0, true);
    EXPECT_EQ(visibleIds(), QList<int>({132, 133, 134, 135, 136, 7, 19, 137, 138, 139}));
    EXPECT_TRUE(rectangle2->isVisible());

    info->retranslateResultInfo();
    EXPECT_EQ(rectangle2->name(), "Rectangle2:");
    EXPECT_EQ(rectangle2->childInfo(1)->name(), CBlobDetectorInfo::blobFeatureDisplayName(14));
    // The ids sit on both sides of the borders. Features 1 to 131 can go into a telegram array,
    // while 0 and the fixed items from 132 on cannot.
    const std::pair<int, bool> telegram[] = {{0, false}, {1, true}, {131, true}, {132, false}, {139, false}};
    for (const auto& [id, available] : telegram)
        EXPECT_EQ(info->isTelegramArrayElementAvailable(static_cast<unsigned short>(id)), available) << id;
}

// A column stands for a feature and a row for a blob. The features are the sorting criterion and
// the selected ones, each once and only if measured.
TEST(QJBlobResultWidget, ColumnsCellsAndHighlight)
{
    auto info = makeBlob();
    CDtc_Blob* b = info->blob();
    ASSERT_EQ(info->setResultData(record(3), 0), record(3).size());
    // Sorting by area (slot 0 too), compactness measured, feature 6 off, feature 18 not computed.
    b->SetSortingProperty(1);
    info->setSelectedFeature(1, 5);
    info->setSelectedFeature(2, 6);
    info->setSelectedFeature(3, 18);
    b->SetPropertyMode(5, 1);
    b->SetPropertyMode(6, 0);
    b->SetPropertyMode(18, 1);
    delete[] b->m_pPropertyValue[18];
    // The pointer has to be null after the delete, both to mark the feature as not computed and so
    // that the algorithm does not release the same memory a second time.
    b->m_pPropertyValue[18] = nullptr;
    // The area is shown as a whole number with the fraction cut off, not rounded: 1234.9 becomes
    // 1234 and -2.7 becomes -2. Feature 5 keeps six significant digits.
    b->m_pPropertyValue[1][0] = 1234.9f;
    b->m_pPropertyValue[1][1] = -2.7f;
    b->m_pPropertyValue[5][0] = 0.78539816f;
    CBlobResultWidget widget;
    widget.updateResultData(info.get());
    QTableWidget* table = widget.table();
    EXPECT_EQ(widget.countField()->text(), "3");
    ASSERT_EQ(table->rowCount(), 3);
    // The area is both criterion and slot 0 but gets one column, and feature 6 is dropped for its
    // mode 0. Feature 18 keeps its column although it has no values.
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(widget.columnFeature(0), 1);
    EXPECT_EQ(widget.columnFeature(1), 5);
    EXPECT_EQ(widget.columnFeature(2), 18);
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Rectangle2_Abbreviation Orientation180");
    // no title cut: every column as wide as its header
    for (int k = 0; k < table->columnCount(); ++k)
        EXPECT_GE(table->columnWidth(k), table->horizontalHeader()->sectionSizeHint(k)) << k;
    EXPECT_EQ(table->item(0, 0)->text(), "1234");
    EXPECT_EQ(table->item(1, 0)->text(), "-2");
    EXPECT_EQ(table->item(0, 1)->text(), "0.785398");
    // A feature without values gives no cell at all. Code that reads the table has to check for a
    // null item.
    EXPECT_EQ(table->item(0, 2), nullptr);
    // A pressed row highlights its blob whatever the column.
    emit table->cellPressed(2, 1);
    EXPECT_EQ(b->GetHighlightedBlob(), 2);
    // After a language switch the headers lose the abbreviation.
    widget.reloadString();
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Orientation180");
    // No blobs: no rows, the columns stay.
    ASSERT_EQ(info->setResultData(record(0), 0), 44);
    widget.updateResultData(info.get());
    EXPECT_EQ(widget.countField()->text(), "0");
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 3);
}

// ------------------------------------------------------------------ overlay

TEST(QJBlobOverlay, FittedShapesCrossesAndFlags)
{
    auto info = makeBlob();
    CDtc_Blob* b = info->blob();
    ASSERT_EQ(info->setResultData(record(2), 0), record(2).size()); // value = id + blob / 10
    // The record switched the area on, so the modes are cleared first. What the overlay draws from
    // here on depends only on the features switched on below.
    for (int id = 0; id < 132; ++id) b->SetPropertyMode(id, 0);
    CBlobImageWidgetOverlay* overlay = info->blobOverlay();
    overlay->setCurrentDetectorInstance(b);
    EXPECT_TRUE(overlay->fittedShapes().isEmpty());
    EXPECT_TRUE(overlay->gravityCrosses().isEmpty());
    // Only a centre-of-gravity feature: one cross per blob.
    b->SetPropertyMode(6, 1);
    // The points are column and row, so x comes from feature 7 and y from feature 6: (7, 6) for
    // blob 0 and (7.1, 6.1) for blob 1.
    EXPECT_EQ(overlay->gravityCrosses(), QList<QPointF>({QPointF(7.0, 6.0), QPointF(7.1f, 6.1f)}));
    // Any Rectangle1 feature replaces the crosses by rectangles.
    b->SetPropertyMode(12, 1);
    EXPECT_TRUE(overlay->gravityCrosses().isEmpty());
    QList<CBlobImageWidgetOverlay::FittedShape> shapes = overlay->fittedShapes();
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes[0].group, 0);
    // Feature 8 gives the row and feature 11 the width, each with 0.1 added for blob 1. Switching
    // on feature 12 alone is enough, since the overlay takes what it needs from the stored arrays.
    EXPECT_FLOAT_EQ(shapes[1].row, 8.1f);
    EXPECT_FLOAT_EQ(shapes[1].width, 11.1f);
    EXPECT_EQ(shapes[0].angle, 0.0f);
    // Rectangle2: the 180-degree orientation, or the directed 360-degree one when on.
    b->SetPropertyMode(12, 0);
    b->SetPropertyMode(18, 1);
    b->m_pPropertyValue[16][0] = 0.0f; // no height: no shape
    shapes = overlay->fittedShapes();
    ASSERT_EQ(shapes.size(), 1);
    // Blob 0 was dropped for its height of 0, so the only shape left is that of blob 1, with 18 +
    // 0.1.
    EXPECT_FLOAT_EQ(shapes[0].angle, 18.1f);
    EXPECT_FALSE(shapes[0].directed);
    // Both orientations are on now, and the 360-degree one wins. The shape is then marked as
    // directed.
    b->SetPropertyMode(19, 1);
    shapes = overlay->fittedShapes();
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_FLOAT_EQ(shapes[0].angle, 19.1f);
    EXPECT_TRUE(shapes[0].directed);
    // A circle of radius 0 is still drawn.
    b->SetPropertyMode(18, 0);
    b->SetPropertyMode(19, 0);
    b->SetPropertyMode(76, 1);
    b->m_pPropertyValue[76][1] = 0.0f;
    shapes = overlay->fittedShapes();
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes[1].shapeCode, 0x10);
    EXPECT_EQ(shapes[1].height, 0.0f);
    // Feature 76 is the radius, so a circle is as wide as twice that value: 152 for blob 0.
    EXPECT_FLOAT_EQ(shapes[0].width, 2.0f * 76.0f);

    // Display flags; drawing on a canvas.
    overlay->showROI(static_cast<unsigned char>(0x04));
    EXPECT_TRUE(overlay->resultRoiShown());
    overlay->showROI(static_cast<unsigned char>(0x01));
    EXPECT_FALSE(overlay->resultRoiShown());
    overlay->showROI(3, true);
    EXPECT_TRUE(overlay->resultRoiShown());
    // This overload takes a number and a switch and changes one flag. Number 3 is the result
    // region, so switching number 2 off leaves it shown.
    overlay->showROI(2, false);
    EXPECT_TRUE(overlay->resultRoiShown());
    EXPECT_GT(overlay->getZoomFactor(), 0.0f);
    QImage canvas(320, 240, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        // The painter lives in its own block, so it has finished with the canvas before the image
        // is compared.
        QPainter painter(&canvas);
        overlay->paint(&painter);
    }
    EXPECT_NE(canvas, [] { QImage c(320, 240, QImage::Format_ARGB32); c.fill(Qt::black); return c; }());

    // A copy follows the result images of its source.
    std::unique_ptr<CImageWidgetOverlay> copy(overlay->copy());
    auto* twin = static_cast<CBlobImageWidgetOverlay*>(copy.get());
    EXPECT_EQ(twin->currentDetectorInstance(), b);
    QImage image(4, 4, QImage::Format_Indexed8);
    image.setColorTable({qRgba(0, 0, 0, 0)});
    image.fill(0);
    // The image is given to the source after the copy was made. The twin shows it too, so the link
    // has to last beyond the moment of copying.
    overlay->setBlobOverlayResultImage(image);
    EXPECT_EQ(twin->blobOverlayResultImage(), image);
}

// ------------------------------------------------------------------ lookups, serialisation of page edits, region resize

TEST(QJBlobLookups, NamesGroupsUnitsAndOverlayModes)
{
    ensureBlobFramework();
    EXPECT_EQ(CBlobDetectorInfo::blobFeatureCount(), 132);
    // Features of different groups can share a display name. Only the name together with the group
    // abbreviation identifies a feature to the user.
    EXPECT_EQ(CBlobDetectorInfo::blobFeatureDisplayName(9), CBlobDetectorInfo::blobFeatureDisplayName(15));
    EXPECT_NE(CBlobDetectorInfo::blobFeatureGroupAbbreviation(9), CBlobDetectorInfo::blobFeatureGroupAbbreviation(15));
    EXPECT_EQ(CBlobDetectorInfo::blobFeatureDisplayName(0), "Not selected");
    EXPECT_EQ(CBlobDetectorInfo::blobFeatureDisplayName(132), "");
    // Features without a group and ids past the end both give an empty text, so the result does
    // not tell whether an id is valid.
    for (int id : {0, 1, 7, 130, 131, 132, 500}) EXPECT_EQ(CBlobDetectorInfo::blobFeatureGroupAbbreviation(id), "") << id;
    EXPECT_EQ(CBlobDetectorInfo::blobFeatureGroupAbbreviation(129), "Dent1_Abbreviation");
    EXPECT_EQ(CBlobDetectorInfo::propertyIdByName("unspecified"), 0);
    EXPECT_EQ(CBlobDetectorInfo::propertyIdByName("no such feature"), 0);
    EXPECT_EQ(CBlobDetectorInfo::propertyIdByName("rectangle2_width"), 17);
    EXPECT_EQ(CBlobDetectorInfo::overlayModeFromName("off"), 0);
    // The lookup depends on upper and lower case. A text it does not know, the empty one included,
    // gives mode 2 and not off.
    EXPECT_EQ(CBlobDetectorInfo::overlayModeFromName("Off"), 2);
    EXPECT_EQ(CBlobDetectorInfo::overlayModeFromName(""), 2);
    EXPECT_EQ(CBlobDetectorInfo::overlayModeName(3), "blob_contour");
    // In the other direction an unknown mode gives an empty text, which the lookup above would
    // read as mode 2.
    EXPECT_EQ(CBlobDetectorInfo::overlayModeName(4), "");
    EXPECT_NEAR(CBlobDetectorInfo::blobValueToDisplayUnit(19, 3.14159265f), 180.0f, 1e-3f);
    // Feature 13 is no angle, so even a value of pi stays as it is. The conversion goes by the
    // feature and not by the value.
    EXPECT_FLOAT_EQ(CBlobDetectorInfo::blobValueToDisplayUnit(13, 3.14159265f), 3.14159265f);
    EXPECT_NEAR(CBlobDetectorInfo::blobValueToStoredUnit(121, 180.0f), 3.14159265f, 1e-6f);
}

// What the pages write survives the parameter map and the parameter block.
TEST(QJBlobPages, EditsSurviveMapAndBlock)
{
    showFeatures({5, 29});
    CBlobDetectorInfo* info = currentBlobInstance();
    CBlobDetectorWidget host;
    host.updateData(info);
    CBlobDetectorFilterTab* filter = host.filterTab();
    choose(filter->rowBox(1), 29);
    choose(host.sortingTab()->criteriaBox(), 5);
    host.sortingTab()->orderBox()->setCurrentIndex(1);
    host.rectangle5Tab()->angleToleranceBox()->setValue(44);
    host.test2Tab()->secondBox()->setValue(123);
    host.rectangle2Tab()->defectSize()->setValue(17);
    // The spin boxes above report a change when they are set from code, but the threshold control
    // does not, so its signal is emitted here.
    emit host.rectangle2Tab()->defectSize()->dataChanged();
    // Map and block are taken from the same state before either is read, so both rounds must
    // arrive at the same values.
    QMap<QString, QString> m = mapOf(info);
    QByteArray block = blockOf(info);
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "map" : "block");
        // Each form gets a fresh instance. With a shared one, the second round would pass on what
        // the first had already set.
        auto copy = makeBlob();
        if (form == 0) copy->setData(&m);
        else copy->setData(block, 0);
        CDtc_Blob* b = copy->blob();
        EXPECT_EQ(copy->selectedFeature(1), 29);
        EXPECT_EQ(b->GetPropertyMode(29), 2);
        EXPECT_EQ(b->GetSortingProperty(), 5);
        // Position 1 of the order list was chosen above, which is stored as 0, ascending.
        EXPECT_EQ(b->m_nSortingOrder, 0);
        EXPECT_EQ(b->m_nRectangle5AngleTolerance, 44);
        EXPECT_EQ(b->m_nTest2Param2, 123);
        EXPECT_EQ(b->m_nRectangle2DefectSizeMin, 17);
    }
}

// The purpose number decides whether a finished resize concerns the detector's region. A number
// that matches no region has to leave the shape as it is.
TEST(QJBlobPipette, RegionResizeDropsTheMaskOfAFreeShape)
{
    CBlobDetectorInfo* info = currentBlobInstance();
    CRoiUI* region = info->imageWidgetOverlay()->roiAt(0);
    ASSERT_NE(region, nullptr);
    // The code 0x30 is the free shape, whose mask would no longer fit the region after a change of
    // size.
    region->setShape(0x30);
    info->onRoiResizeCompleted(7); // no region has this purpose
    EXPECT_EQ(region->getShape(), 0x30);
    CMainWindow* window = CDalvin::getInstance()->mainWindow();
    // Converting the shape needs the image view. Without a main window the test ends here as
    // skipped, after the unmatched purpose has been checked.
    if (!window) GTEST_SKIP() << "no image view";
    info->onRoiResizeCompleted(region->getPurpose());
    // The region is fetched from the overlay again instead of through the old pointer, so the
    // check holds even if the resize put another region in its place. The code 0x00 is the plain
    // rectangle.
    EXPECT_EQ(info->imageWidgetOverlay()->roiAt(0)->getShape(), 0x00);
}

TEST(QJBlobFilterTab, RowsShowEveryBlobAndTheJobsScale)
{
    CJobPropertyMap* map = nullptr;
    // The map entries may only be changed after this call, because it can restore the map to its
    // loaded state.
    showFeatures({18});
    map = CDalvin::getInstance()->jobPropertyMap();
    map->setStringValue(CJobPropertyMap::blobSection("area"), "logarithmic", "1");
    map->setStringValue(CJobPropertyMap::blobSection("area"), "range_min", "0");
    // Both features ask for a logarithmic slider. The orientation's range starts at -90, where a
    // logarithm has no value, so its slider has to stay linear in spite of the setting.
    map->setStringValue(CJobPropertyMap::blobSection("rectangle2_orientation_180"), "logarithmic", "1");
    map->setStringValue(CJobPropertyMap::blobSection("rectangle2_orientation_180"), "range_min", "-90");
    CBlobDetectorInfo* info = currentBlobInstance();
    placeRegion(info, 240, 320, 200, 300);
    info->updateOverlayData();
    CImage image(480, 640, COLOR_SINGLE);
    drawSquares(image, {{400, 100, 10}, {200, 300, 20}, {50, 450, 30}});
    CBlobDetectorWidget host;
    host.updateData(info);
    CBlobDetectorFilterTab* tab = host.filterTab();
    // The run comes after the page was loaded, so the bar graph is filled by the page's reaction
    // to the run and not by loading.
    info->execute();
    ASSERT_EQ(info->blob()->m_nNumBlob, 3);
    const int areaSet = tab->rows()[0];
    // One value per blob, in the sorted order of the result and not in the order the squares were
    // drawn.
    EXPECT_EQ(tab->featureRange(areaSet)->barGraphResults(), QList<double>({900, 400, 100}));
    // A logarithmic slider only for a range that starts at 0 or above.
    EXPECT_TRUE(tab->featureRange(areaSet)->isLogarithmicSlider());
    choose(tab->rowBox(1), 18);
    EXPECT_FALSE(tab->featureRange(tab->rows()[1])->isLogarithmicSlider());
    // Back to "not selected": the row is gone, its bar graph empty.
    const int set18 = tab->rows()[1];
    choose(tab->rowBox(1), 0);
    EXPECT_TRUE(tab->featureRange(set18)->barGraphResults().isEmpty());
}

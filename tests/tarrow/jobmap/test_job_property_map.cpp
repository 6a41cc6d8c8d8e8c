// The shipped job property map: every section and key the detectors read
// must be present and usable, otherwise features vanish from the blob tool
// or position-control names fall back to built-ins.
#include <CJobPropertyMap.h>
#include <Dtc_Blob.h>

#include <QSet>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The feature loop below stops before this count, so an added feature goes unchecked until the
// number is raised.
constexpr int kFeatureCount = 132; // ids 0 ("unspecified") .. 131 ("test2")

// The map is loaded once for the suite and shared by the tests through static members. A test that
// changes values does so on its own copy.
class JobPropertyMapFile : public ::testing::Test
{
protected:
    // An ASSERT here only leaves this function. s_loaded then stays false, and the check in SetUp
    // keeps a test body from using the null map.
    static void SetUpTestSuite()
    {
        const char* bin = std::getenv("ZENTO_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        s_map = new CJobPropertyMap();
        s_loaded = s_map->loadFromXmlFile(QString::fromLocal8Bit(bin) + QStringLiteral("/Data/JobPropertyMap.xml"));
    }
    static void TearDownTestSuite()
    {
        delete s_map;
        s_map = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_loaded) << "Data/JobPropertyMap.xml missing or malformed"; }

    // Text that is not a number gives 0.0 with *ok set to false, so callers must check the flag as
    // well as the value.
    static double number(const QString& section, const QString& key, bool* ok)
    {
        return s_map->getStringValue(section, key).toDouble(ok);
    }

    // GoogleTest builds a new fixture object for each test, so only static members can outlive
    // one.
    static CJobPropertyMap* s_map;
    static bool s_loaded;
};

CJobPropertyMap* JobPropertyMapFile::s_map = nullptr;
bool JobPropertyMapFile::s_loaded = false;

TEST_F(JobPropertyMapFile, EveryBlobFeatureHasUsableSettings)
{
    // Features in this set must be stored with visible "1", the others with "0". Offering another
    // feature means changing both the XML file and this set.
    const QSet<QString> shown = {"unspecified", "area", "center_row", "center_column", "rectangle1_center_row",
                                 "rectangle1_center_column", "rectangle1_height", "rectangle1_width"};
    for (int id = 0; id < kFeatureCount; ++id) {
        const QString name = QString::fromLatin1(BlobPropertyName(id));
        // Adds the feature name to failure messages from this pass, since the checks below do not
        // print it.
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty());
        const QString section = CJobPropertyMap::blobSection(name);
        ASSERT_TRUE(s_map->hasSection(section));

        const QString visible = s_map->getBlobPropertyValue(name, "visible");
        EXPECT_EQ(visible, shown.contains(name) ? "1" : "0");
        EXPECT_EQ(s_map->getDefaultBlobPropertyVisibilityValue(name, "visible"), visible);

        bool ok = false;
        const int unit = s_map->getBlobPropertyValue(name, "range_unit").toInt(&ok);
        EXPECT_TRUE(ok && unit >= 0 && unit <= 4);
        // Each conversion overwrites its flag. With one shared flag, a good range_max would hide
        // an unreadable range_min.
        bool okMin = false, okMax = false;
        const double lo = number(section, "range_min", &okMin);
        const double hi = number(section, "range_max", &okMax);
        EXPECT_TRUE(okMin && okMax && lo < hi);
        const double step = number(section, "stepsize", &ok);
        EXPECT_TRUE(ok && step > 0.0); // the filter tab divides by it
        bool okDefMin = false, okDefMax = false;
        const double dmin = number(section, "default_min", &okDefMin);
        const double dmax = number(section, "default_max", &okDefMax);
        // The defaults may be equal, unlike the range above, which must have lo strictly below hi.
        EXPECT_TRUE(okDefMin && okDefMax && dmin <= dmax);
        const int show = s_map->getBlobPropertyValue(name, "show_unit").toInt(&ok);
        EXPECT_TRUE(ok && show >= 0 && show <= 2);
        // Only the conversion is checked here; the number itself may be anything.
        s_map->getBlobPropertyValue(name, "logarithmic").toFloat(&ok);
        EXPECT_TRUE(ok);

        if (id == 0) continue; // "not selected" has no pipette
        const QString mode = s_map->getBlobPropertyValue(name, "pipette_mode");
        EXPECT_TRUE(mode == "0" || mode == "1") << mode.toStdString();
        const double range = number(section, "pipette_range", &ok);
        EXPECT_TRUE(ok && range > 0.0);
        if (BlobPropertyIsAngle(id)) { EXPECT_EQ(show, 2); }
    }
    // The blob count row reads the pseudo-feature "number".
    bool okMin = false, okMax = false;
    // The flags are checked in a separate statement because C++ does not fix which side of the
    // comparison runs first.
    EXPECT_TRUE(number("BlobProperty_number", "range_min", &okMin) < number("BlobProperty_number", "range_max", &okMax));
    EXPECT_TRUE(okMin && okMax);
}

TEST_F(JobPropertyMapFile, ResettingAFeatureKeepsItsVisibility)
{
    // A hidden feature met in a job is reset to its defaults; that must not
    // change what the feature boxes offer.
    CJobPropertyMap copy(*s_map);
    // "area" is visible and the other two are hidden, so a reset that forced either "1" or "0"
    // would fail for at least one name.
    for (const char* name : {"area", "compactness", "dent1_defect_row"}) {
        const QString before = copy.getBlobPropertyValue(name, "visible");
        const QString range = copy.getBlobPropertyValue(name, "pipette_range");
        copy.setDefaultBlobPropertyValue(name);
        EXPECT_EQ(copy.getBlobPropertyValue(name, "visible"), before) << name;
        EXPECT_EQ(copy.getBlobPropertyValue(name, "pipette_range"), range) << name;
    }
}

TEST_F(JobPropertyMapFile, NumberedNamesAndPlainValues)
{
    // Position-control names must match the detectors' built-in ones, so a job
    // stored with either reads back to the same mode.
    const char* const modes[] = {"Off", "Rectangle", "Ellipse"};
    for (ushort mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(s_map->getPropertyName("PositionControl", mode), modes[mode]);
        // The fallback -1 is no valid mode. With 0 as the fallback, a missing "Off" entry would
        // pass unnoticed.
        EXPECT_EQ(s_map->getIntValue("PositionControl", modes[mode], -1), mode);
    }
    // Mode 3 is the first number past the list and must give an empty name, not the last valid
    // one.
    EXPECT_TRUE(s_map->getPropertyName("PositionControl", 3).isEmpty());

    // Again -1 marks a missing key, which matters most for "None", whose proper value is 0.
    const int none = s_map->getIntValue("OverlayMask", "None", -1);
    const int selected = s_map->getIntValue("OverlayMask", "SelectedPixels", -1);
    const int unselected = s_map->getIntValue("OverlayMask", "UnselectedPixels", -1);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(unselected, 2);

    bool ok = false;
    const int binarization = s_map->getPropertyValue("Blob_Pipette", "binarization_range").toInt(&ok);
    EXPECT_TRUE(ok && binarization > 0 && binarization < 256);

    const double exponent = s_map->getPropertyValue("Blob_Parameters", "faceup_exponent").toDouble(&ok);
    EXPECT_TRUE(ok);
    // Comparing doubles exactly works here because each listed value, such as 0.5 or 1.5, has an
    // exact binary form.
    EXPECT_TRUE(QSet<double>({0.5, 1.0, 1.5, 2.0, 3.0, 4.0, -0.5}).contains(exponent)) << exponent;
    s_map->getPropertyValue("Blob_Parameters", "faceup_offset").toDouble(&ok);
    EXPECT_TRUE(ok);
}

} // namespace

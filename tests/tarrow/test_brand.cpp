/*
 * Checks which brand names are accepted, which texts come from a brand's XML file or a fallback,
 * and which pictures load from the brand folders. The fixture builds a small program tree in a
 * temporary directory and points CTarrow's current path at it. Each fixture test then calls init
 * on the shared CCustomisationManager, after which the static CBrandSpecific getters answer for
 * that brand. Path and brand are process-wide, so TearDown resets both.
 */
#include "CBrandSpecific.h"
#include "CCustomisationManager.h"
#include "CPreferences.h"
#include "CTarrow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>


namespace {

class TarrowBrand : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Pixmaps need a QGuiApplication. It is created only if no application object exists yet,
        // since Qt allows just one per process.
        if (!QCoreApplication::instance()) {
            // Qt keeps references to argc and argv for as long as the application lives, so they
            // are static rather than locals.
            static int argc = 1;
            static char name[] = "TarrowTests";
            static char* argv[] = {name, nullptr};
            // never destroyed: tearing Qt down during static destruction crashes
            new QGuiApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString bin = dir.filePath(QStringLiteral("Zento/bin"));
        ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/Data")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Brand/Acme-2"))));
        // The path must be set before a test calls init, because the Data folder is found relative
        // to it.
        CTarrow::setCurrentPath(bin);
        // The autostart value holds a path separator so that it must be refused. Entries left out
        // on purpose, such as a style or a support address, exercise the fallbacks.
        write(bin + QStringLiteral("/Data/Config_Acme-2.xml"), R"(<brand>
            <section name="brand">
              <entry key="config_app_name">Acme Config</entry>
              <entry key="finder_window_title">Acme Finder</entry>
              <entry key="autostart_batchname">..\evil</entry>
            </section>
            <section name="config_title"><entry key="2">Acme Colour</entry></section>
            <section name="sensor_type"><entry key="1">m_Object</entry></section>
            <section name="manufacturer"><entry key="001A2B">Acme Optics</entry></section>
            <section name="scaled_pixmap"><entry key="0">run.png</entry></section>
            <section name="font"><entry key="size">11</entry></section>
          </brand>)");
        QImage img(32, 24, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The same picture is saved in the brand's own folder, in the shared folder and outside
        // both. As outside.png really exists, an empty result for it means the path was refused,
        // not that the file was missing.
        ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("Brand/Acme-2/kx_logo.png"))));
        ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("Brand/run.png"))));
        ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("outside.png"))));
    }

    void TearDown() override
    {
        // The path is cleared before init, so the default brand is not looked up in the temporary
        // tree, which is deleted with the fixture.
        CTarrow::setCurrentPath(QString());
        CCustomisationManager::getInstance()->init(CBrandSpecific::defaultBrand(), QString());
    }

    // QFile closes on return, which flushes the data to disk before a test reads it.
    static void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QString brandFolder() const { return dir.filePath(QStringLiteral("Brand")); }

    QTemporaryDir dir;
};

} // namespace

TEST(TarrowBrandName, OnlyPlainNamesAreAccepted)
{
    for (const char* good : {"Zento", "Acme-2", "a_b", "X"})
        EXPECT_TRUE(CBrandSpecific::isValidBrandName(QString::fromLatin1(good))) << good;
    // These are decoded as UTF-8 because one name holds a two-byte umlaut; letters outside ASCII
    // are refused too.
    for (const char* bad : {"", "../Zento", "Ze nto", "a/b", "a\\b", "Zento.xml", "Br\xc3\xa4nd", "a\nb", "%1"})
        EXPECT_FALSE(CBrandSpecific::isValidBrandName(QString::fromUtf8(bad))) << bad;
    // A refused name gives an empty path, so no path outside the Data folder is ever built from
    // it.
    EXPECT_TRUE(CBrandSpecific::brandConfigPath(QStringLiteral("../x")).isEmpty());
    EXPECT_TRUE(CBrandSpecific::brandConfigPath(QStringLiteral("Zento")).endsWith(QStringLiteral("/Data/Config_Zento.xml")));
}

TEST_F(TarrowBrand, TextsComeFromTheBrandConfigurationWithFallbacks)
{
    auto* cm = CCustomisationManager::getInstance();
    ASSERT_TRUE(cm->init(QStringLiteral("Acme-2"), brandFolder()));
    EXPECT_EQ(cm->brand(), QStringLiteral("Acme-2"));
    EXPECT_EQ(cm->dataDir(), CTarrow::currentPath() + QStringLiteral("/Data"));
    EXPECT_EQ(CBrandSpecific::getConfigAppName(), QStringLiteral("Acme Config"));
    EXPECT_EQ(CBrandSpecific::getFinderWindowTitle(), QStringLiteral("Acme Finder"));
    EXPECT_EQ(CBrandSpecific::getConfigTitle(2), QStringLiteral("Acme Colour"));
    // Type 9 has no config_title entry, so the application name stands in for the title.
    EXPECT_EQ(CBrandSpecific::getConfigTitle(9), QStringLiteral("Acme Config")); // unknown type
    EXPECT_EQ(CBrandSpecific::getSensorTypeTranslatedString(1), QStringLiteral("m_Object"));
    // Without an entry, the type number itself is returned as text.
    EXPECT_EQ(CBrandSpecific::getSensorTypeTranslatedString(5), QStringLiteral("5"));
    EXPECT_EQ(CBrandSpecific::getAutostartBatchname(), QStringLiteral("ZentoAutostart")); // unsafe value refused
    EXPECT_FALSE(CBrandSpecific::getTechSupportEmail().isEmpty());
    // The key is the upper three bytes of the 48-bit address: 0x001A2B000001 shifted right by 24
    // bits is 0x001A2B. The next line differs only in that prefix and finds nothing.
    EXPECT_EQ(CTarrow::getManufacturerName(0x001A2B000001ull), QStringLiteral("Acme Optics"));
    EXPECT_EQ(CTarrow::getManufacturerName(0x001A2C000001ull), QString());
    EXPECT_EQ(cm->getFont().pointSize(), 11);
    EXPECT_EQ(cm->getStyle(), QStringLiteral("Fusion"));
}

TEST_F(TarrowBrand, InvalidBrandFallsBackToDefault)
{
    auto* cm = CCustomisationManager::getInstance();
    // init reports the bad name but leaves the manager usable with the default brand.
    EXPECT_FALSE(cm->init(QStringLiteral("../Acme-2"), brandFolder()));
    EXPECT_EQ(cm->brand(), QStringLiteral("Zento"));
    // no Config_Zento.xml in this program folder: built-in texts, no crash
    EXPECT_EQ(CBrandSpecific::getConfigAppName(), QStringLiteral("Zento Config"));
    EXPECT_NE(cm->getBrandData(), nullptr);
}

TEST_F(TarrowBrand, ImagesFromTheBrandFolderEmptyWhenMissingOrOutside)
{
    auto* cm = CCustomisationManager::getInstance();
    ASSERT_TRUE(cm->init(QStringLiteral("Acme-2"), brandFolder()));
    // Each of these two pictures lies in only one folder, so both folders must be searched.
    EXPECT_EQ(cm->getPixmap(QStringLiteral("kx_logo.png")).size(), QSize(32, 24)); // brand's own folder
    EXPECT_EQ(cm->getPixmap(QStringLiteral("run.png")).size(), QSize(32, 24));     // shared folder
    EXPECT_FALSE(cm->getIcon(QStringLiteral("kx_logo.png")).isNull());
    // Entry 0 names run.png, and the 32 x 24 picture comes back at half size, 16 x 12. Index 1 has
    // no entry and gives a null pixmap.
    EXPECT_EQ(cm->getScaledPixmap(0).size(), QSize(16, 12));
    EXPECT_TRUE(cm->getScaledPixmap(1).isNull());
    // Seen from the Brand folder, the second and third names both lead to the existing
    // outside.png.
    for (const char* name : {"missing.png", "../outside.png", "Acme-2/../../outside.png", "", "/etc/passwd"})
        EXPECT_TRUE(cm->getPixmap(QString::fromLatin1(name)).isNull()) << name;
    EXPECT_TRUE(cm->getIcon(QStringLiteral("missing.ico")).isNull());
}

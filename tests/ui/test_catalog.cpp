// The text catalogs as the programs install them: a key is found from any
// context, the chosen language sits over English, and language names read as names.
#include <CTextCatalog.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {
QString languageFolder()
{
    return QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR")) + QStringLiteral("/Language");
}
QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "UiCatalogTest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return a;
}
} // namespace

TEST(TextCatalog, KeysFromAnyContextOverEnglish)
{
    app();
    if (!QFileInfo::exists(languageFolder() + QStringLiteral("/de/Dalvin_de.qm"))) GTEST_SKIP() << "no catalogs built";
    struct Case
    {
        const char* language;
        const char* context;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"de", "CMainWindow", "m_File", "Datei"},
        {"de", "SomeOtherContext", "m_Rename", "Umbenennen"},        // the context does not matter
        {"de", "CMatchingParamTab", "m_\u00B0", "\u00B0"},           // UTF-8 key
        {"en", "QApplication", "m_Inavalid Pattern", "Invalid pattern"}, // the key's typo mended
        {"en", "CBlobSortingTabs", "m_Sortiing order", "Sorting order"},
        {"xx", "CMainWindow", "m_File", "File"},                      // no such language: English
        {"de", "CMainWindow", "m_no such key", "m_no such key"},      // unknown keys pass through
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        QList<CTextCatalog*> installed =
            CTextCatalog::install(languageFolder(), QString::fromLatin1(c.language), {QStringLiteral("Dalvin"), QStringLiteral("QJ")}, nullptr);
        EXPECT_FALSE(installed.isEmpty());
        EXPECT_EQ(QCoreApplication::translate(c.context, c.key), QString::fromUtf8(c.text));
        CTextCatalog::uninstall(installed);
        EXPECT_TRUE(installed.isEmpty());
    }
}

TEST(TextCatalog, LanguageNames)
{
    EXPECT_EQ(CTextCatalog::languageName(QStringLiteral("en")), QStringLiteral("English"));
    EXPECT_EQ(CTextCatalog::languageName(QStringLiteral("de")), QStringLiteral("Deutsch"));
    EXPECT_EQ(CTextCatalog::languageName(QStringLiteral("fr")), QStringLiteral("Fran\u00e7ais"));
    EXPECT_EQ(CTextCatalog::languageName(QStringLiteral("../x")), QStringLiteral("../x"));
}

// Qt's own texts (standard buttons) follow the chosen language; English and
// unusable codes load nothing, and a missing catalog is no error.
TEST(TextCatalog, QtCatalogOfTheLanguage)
{
    app();
    if (!QFileInfo::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's German catalog is not installed";
    const QTemporaryDir empty;
    struct Case
    {
        const char* language;
        bool loads;
        const char* cancel;
    };
    const Case cases[] = {{"de", true, "Abbrechen"}, {"de_AT", true, "Abbrechen"}, {"en", false, "Cancel"},
                          {"xx", false, "Cancel"},   {"../de", false, "Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QTranslator* qt = CTextCatalog::installQtCatalog(empty.path(), QString::fromLatin1(c.language), nullptr);
        EXPECT_EQ(qt != nullptr, c.loads);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
        delete qt; // removes itself
    }
}

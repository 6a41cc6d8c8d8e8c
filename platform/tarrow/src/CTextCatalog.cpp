/*
 * Loads compiled .qm catalogs, installs them as application translators and answers text lookups
 * from them. Both catalog installers load English first and the chosen language after it; Qt asks
 * the most recently installed translator first, so the chosen language wins and English fills its
 * gaps. The lists they return are what uninstall() takes to remove the catalogs again. Qt's own
 * texts go through a plain QTranslator instead.
 */
#include "CTextCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>

const char* const CTextCatalog::kContext = "Zento";

namespace {
bool plainCode(const QString& language)
{
    // Codes become folder names: plain words only.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z]{2})?$"));
    // "de" and "pt_BR" match; "../de" and an empty code do not.
    return valid.match(language).hasMatch();
}

void installFile(const QString& path, QObject* parent, QList<CTextCatalog*>& out)
{
    auto* catalog = new CTextCatalog(parent);
    if (catalog->load(path)) {
        QCoreApplication::installTranslator(catalog);
        out.append(catalog);
    } else {
        // A catalog that failed to load is deleted at once; otherwise it would linger until the
        // parent is destroyed.
        delete catalog;
    }
}
} // namespace

CTextCatalog::CTextCatalog(QObject* parent) : QTranslator(parent) {}

// Tries the shared context first, then the same without the disambiguation, and only then the
// caller's own context. A null result means "not found" and lets Qt go on to the next installed
// translator, so it must not be replaced by sourceText here.
QString CTextCatalog::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    QString text = QTranslator::translate(kContext, sourceText, disambiguation, n);
    if (text.isNull() && disambiguation && *disambiguation) text = QTranslator::translate(kContext, sourceText, nullptr, n);
    if (text.isNull() && context && qstrcmp(context, kContext) != 0)
        text = QTranslator::translate(context, sourceText, disambiguation, n);
    return text;
}

QList<CTextCatalog*> CTextCatalog::install(const QString& languageFolder, const QString& language, const QStringList& names,
                                           QObject* parent)
{
    QList<CTextCatalog*> out;
    QStringList languages{QStringLiteral("en")};
    // For "de" and the name "app" this loads en/app_en.qm, then de/app_de.qm. A code that
    // plainCode() rejects leaves English alone.
    if (plainCode(language) && language != QLatin1String("en")) languages.append(language);
    for (const QString& lang : languages)
        for (const QString& name : names)
            installFile(languageFolder + QLatin1Char('/') + lang + QLatin1Char('/') + name + QLatin1Char('_') + lang +
                            QStringLiteral(".qm"),
                        parent, out);
    return out;
}

QList<CTextCatalog*> CTextCatalog::installAll(const QString& languageFolder, const QString& language, QObject* parent)
{
    QList<CTextCatalog*> out;
    QStringList languages{QStringLiteral("en")};
    if (plainCode(language) && language != QLatin1String("en")) languages.append(language);
    for (const QString& lang : languages) {
        const QDir dir(languageFolder + QLatin1Char('/') + lang);
        // Sorting by name fixes the install order: where two files of one language translate the
        // same text, the later name wins. A missing folder yields no files.
        for (const QString& f : dir.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name))
            installFile(dir.filePath(f), parent, out);
    }
    return out;
}

void CTextCatalog::uninstall(QList<CTextCatalog*>& catalogs)
{
    // The pointers must still be live here, so call this before destroying the parent that owns
    // the catalogs. Clearing the list afterwards makes a second call harmless.
    for (CTextCatalog* c : qAsConst(catalogs)) {
        QCoreApplication::removeTranslator(c);
        delete c;
    }
    catalogs.clear();
}

bool CTextCatalog::loadQtCatalog(QTranslator* translator, const QString& languageFolder, const QString& language)
{
    // Qt's source texts are already English, so "en" and "en_GB" need no catalog.
    if (!translator || !plainCode(language) || language.startsWith(QLatin1String("en"))) return false;
    // Only the file name takes the underscore form: "de-AT" looks for qtbase_de_AT, but in the
    // folder de-AT/Qt, spelled as given.
    const QString lang = QString(language).replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList folders{languageFolder + QLatin1Char('/') + language + QStringLiteral("/Qt"),
                              QLibraryInfo::location(QLibraryInfo::TranslationsPath)};
    // "de_AT" falls back to "de" inside QTranslator::load.
    for (const QString& folder : folders)
        for (const QString& name : {QStringLiteral("qtbase_"), QStringLiteral("qt_")})
            if (translator->load(name + lang, folder)) return true;
    return false;
}

QTranslator* CTextCatalog::installQtCatalog(const QString& languageFolder, const QString& language, QObject* parent)
{
    auto* translator = new QTranslator(parent);
    if (!loadQtCatalog(translator, languageFolder, language)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QString CTextCatalog::languageName(const QString& code)
{
    if (code == QLatin1String("en")) return QStringLiteral("English");
    if (code == QLatin1String("de")) return QStringLiteral("Deutsch");
    const QLocale locale(code);
    // QLocale falls back to the C locale for a code it does not know; the code itself is then
    // shown.
    if (locale.language() == QLocale::C || !plainCode(code)) return code;
    QString name = locale.nativeLanguageName();
    if (!name.isEmpty()) name[0] = name.at(0).toUpper();
    return name.isEmpty() ? code : name;
}

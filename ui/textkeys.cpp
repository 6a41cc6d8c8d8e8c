// zento_textkeys: collects the text keys the code hands to its translate calls and
// compares them with the translation catalogs in this folder.
//
//   zento_textkeys --source <repo> --catalogs <dir>            check (exit 1 on a gap)
//   zento_textkeys --source <repo> --catalogs <dir> --list     every key and its catalog
//   zento_textkeys --source <repo> --catalogs <dir> --missing de   .ts lines to paste
//   ... --bin <program folder>   also: every icon file ("*.png", "*.ico") and help
//                                page ("*.html") the code names exists in the build
//                                (icons in the brand folder or Images/, help pages in
//                                Help/ for English and Help/de/ for German)
//
// A key is every string literal starting with "m_", and every literal handed to
// tr()/translate()-style calls (tr, tr2, trUtf8, translate, QT_TR_NOOP,
// QT_TRANSLATE_NOOP, and helpers whose names end in "Tr"). Each source folder
// belongs to one catalog; a key counts as translated when its own catalog or the
// "Common" catalog holds a non-empty translation for it. English gaps fail the
// check; German gaps are reported (the programs fall back to English).
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

struct Folder { const char* path; const char* catalog; };
// Source folders and the catalog their texts belong to.
const Folder kFolders[] = {
    {"configapp", "ConfigApp"},   {"engine", "ConfigApp"},      {"platform/dalvin", "Dalvin"},
    {"platform/pexwick", "Common"}, {"platform/tarrow", "Common"}, {"Source", "Common"},
    {"plugins/object", "QJ"},     {"plugins/codereader", "XW"}, {"plugins/colour", "ZK"},
    {"plugins/alignment", "Alignment"}, {"finder", "Find"},     {"rescue", "Rescue"},
};

struct Token
{
    enum Kind { Ident, Literal, Punct } kind;
    QString text;
};

int hexValue(QChar c)
{
    if (c.isDigit()) return c.unicode() - '0';
    const ushort l = c.toLower().unicode();
    return (l >= 'a' && l <= 'f') ? l - 'a' + 10 : -1;
}

// The literal's bytes as the compiler sees them (the sources are UTF-8), read back as
// UTF-8 the way QCoreApplication::translate reads its source text.
QString unescape(const QString& body)
{
    QByteArray bytes;
    const QByteArray utf8 = body.toUtf8();
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c != '\\' || i + 1 >= utf8.size()) {
            bytes.append(c);
            continue;
        }
        const char e = utf8.at(++i);
        switch (e) {
        case 'n': bytes.append('\n'); break;
        case 't': bytes.append('\t'); break;
        case 'r': bytes.append('\r'); break;
        case '0': bytes.append('\0'); break;
        case 'x': {
            int v = 0, n = 0;
            while (i + 1 < utf8.size() && hexValue(QChar(utf8.at(i + 1))) >= 0 && n < 2) {
                v = v * 16 + hexValue(QChar(utf8.at(++i)));
                ++n;
            }
            bytes.append(char(v));
            break;
        }
        case 'u': case 'U': {
            const int len = e == 'u' ? 4 : 8;
            uint v = 0;
            for (int k = 0; k < len && i + 1 < utf8.size(); ++k) v = v * 16 + uint(hexValue(QChar(utf8.at(++i))));
            bytes.append(QString::fromUcs4(&v, 1).toUtf8());
            break;
        }
        default: bytes.append(e); break;
        }
    }
    return QString::fromUtf8(bytes);
}

// Index of the line end from `i`; in a preprocessor line a backslash carries
// it over to the next line.
int lineEnd(const QString& s, int i, bool continued)
{
    const int n = s.size();
    while (i < n && s.at(i) != QLatin1Char('\n')) {
        if (continued && s.at(i) == QLatin1Char('\\') && i + 1 < n) ++i;
        ++i;
    }
    return i;
}

// Index of the quote closing the literal that opens at `i` (escapes skipped),
// or the text's end.
int closingQuote(const QString& s, int i)
{
    const QChar quote = s.at(i);
    int j = i + 1;
    while (j < s.size() && s.at(j) != quote) {
        if (s.at(j) == QLatin1Char('\\')) ++j;
        ++j;
    }
    return j;
}

// A raw string R"d(...)d" at `i`: its text, and `i` moved past it; false when
// it does not end.
bool readRawString(const QString& s, int& i, QString* text)
{
    const int open = s.indexOf(QLatin1Char('('), i + 2);
    if (open < 0) return false;
    const QString delim = QLatin1Char(')') + s.mid(i + 2, open - i - 2) + QLatin1Char('"');
    const int end = s.indexOf(delim, open);
    if (end < 0) return false;
    *text = s.mid(open + 1, end - open - 1);
    i = end + delim.size();
    return true;
}

bool isStringPrefix(const QString& word)
{
    return word == QLatin1String("u8") || word == QLatin1String("L") || word == QLatin1String("u") || word == QLatin1String("U");
}

QList<Token> tokenize(const QString& s)
{
    QList<Token> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            i = lineEnd(s, i, false);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('#')) {  // preprocessor line: #include "x.h" is no key
            i = lineEnd(s, i, true);
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')) {
            QString text;
            if (!readRawString(s, i, &text)) break;
            out.append({Token::Literal, text});
        } else if (c == QLatin1Char('"')) {
            const int j = closingQuote(s, i);
            const QString value = unescape(s.mid(i + 1, j - i - 1));
            // adjacent literals are one literal
            if (!out.isEmpty() && out.last().kind == Token::Literal)
                out.last().text += value;
            else
                out.append({Token::Literal, value});
            i = j + 1;
        } else if (c == QLatin1Char('\'')) {
            i = closingQuote(s, i) + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_'))) ++j;
            const QString word = s.mid(i, j - i);
            i = j;
            // string prefixes: u8"..", L"..", u"..", U".."
            if (!(i < n && s.at(i) == QLatin1Char('"') && isStringPrefix(word)))
                out.append({Token::Ident, word});
        } else {
            if (!c.isSpace())
                out.append({Token::Punct, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isTranslateCall(const QString& name)
{
    static const QSet<QString> names{QStringLiteral("tr"), QStringLiteral("tr2"), QStringLiteral("trUtf8"),
                                     QStringLiteral("translate"), QStringLiteral("QT_TR_NOOP"),
                                     QStringLiteral("QT_TRANSLATE_NOOP")};
    return names.contains(name) || (name.size() > 2 && name.endsWith(QLatin1String("Tr")));
}

bool looksLikeText(const QString& s)
{
    for (const QChar c : s)
        if (c.isLetter()) return true;
    return false;
}

// Keys of one source file; the file names of icons and help pages it names go to `assets`.
QSet<QString> keysOf(const QString& text, QSet<QString>* assets = nullptr)
{
    QSet<QString> keys;
    const QList<Token> t = tokenize(text);
    static const QRegularExpression assetName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .-]*\\.(png|ico|html)$"));
    for (int i = 0; i < t.size(); ++i) {
        if (assets && t[i].kind == Token::Literal && assetName.match(t[i].text).hasMatch()) assets->insert(t[i].text);
        if (t[i].kind == Token::Literal && t[i].text.startsWith(QLatin1String("m_")) && t[i].text.size() > 2)
            keys.insert(t[i].text);
        if (t[i].kind != Token::Ident || !isTranslateCall(t[i].text) || i + 1 >= t.size() || t[i + 1].text != QLatin1String("("))
            continue;
        // the first two arguments, each as its tokens
        QList<QList<Token>> args{QList<Token>()};
        int depth = 0;
        for (int j = i + 2; j < t.size() && args.size() <= 2; ++j) {
            const QString& x = t[j].text;
            if (t[j].kind == Token::Punct && (x == QLatin1String("(") || x == QLatin1String("[") || x == QLatin1String("{"))) ++depth;
            if (t[j].kind == Token::Punct && (x == QLatin1String(")") || x == QLatin1String("]") || x == QLatin1String("}"))) {
                if (depth == 0) break;
                --depth;
            }
            if (depth == 0 && t[j].kind == Token::Punct && x == QLatin1String(",")) {
                args.append(QList<Token>());
                continue;
            }
            args.last().append(t[j]);
        }
        auto single = [](const QList<Token>& a) { return a.size() == 1 && a.first().kind == Token::Literal; };
        QString key;
        if (args.size() >= 2 && single(args[1]) && !args[0].isEmpty())
            key = args[1].first().text;                 // (context, key)
        else if (single(args[0]) && (args.size() == 1 || !t[i].text.contains(QLatin1String("ranslate"))))
            key = args[0].first().text;                 // (key) or (key, disambiguation)
        if (!key.isEmpty() && looksLikeText(key)) keys.insert(key);
    }
    return keys;
}

// Catalog name -> key -> translation, for one language.
using Catalogs = QMap<QString, QMap<QString, QString>>;

Catalogs readCatalogs(const QString& dir, const QString& language)
{
    Catalogs out;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*_") + language + QStringLiteral(".ts")}, QDir::Files);
    for (const QString& f : files) {
        QFile file(QDir(dir).filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString name = f.left(f.size() - language.size() - 4);
        QMap<QString, QString>& cat = out[name];
        QXmlStreamReader xml(&file);
        QString source;
        bool unfinished = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                unfinished = xml.attributes().value(QStringLiteral("type")) == QLatin1String("unfinished");
                const QString text = xml.readElementText();
                if (!unfinished) cat.insert(source, text);
            }
        }
        if (xml.hasError())
            std::fprintf(stderr, "%s: %s (line %lld)\n", qPrintable(file.fileName()), qPrintable(xml.errorString()),
                         static_cast<long long>(xml.lineNumber()));
    }
    return out;
}

QString xmlEscape(const QString& s)
{
    QString out = s.toHtmlEscaped();
    return out;
}

// The text keys of the sources and the data files, with the catalogs using
// each, and the icon and help files the sources name.
void collectKeys(const QString& source, QMap<QString, QSet<QString>>* used, QSet<QString>* assets)
{
    for (const Folder& folder : kFolders) {
        QDirIterator it(QDir(source).filePath(QLatin1String(folder.path)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tools/"))) continue;  // build-time helpers show no text
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const QString& k : keysOf(QString::fromUtf8(f.readAll()), assets)) (*used)[k].insert(QLatin1String(folder.catalog));
        }
    }

    // Text keys in the data files (brand texts such as sensor type names) belong to "Common".
    {
        static const QRegularExpression dataKey(QStringLiteral(">(m_[^<]+)<"));
        QDirIterator it(QDir(source).filePath(QStringLiteral("data/app/Data")), {QStringLiteral("*.xml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            auto m = dataKey.globalMatch(QString::fromUtf8(f.readAll()));
            while (m.hasNext()) (*used)[m.next().captured(1)].insert(QStringLiteral("Common"));
        }
    }
}

// With a program folder given: every icon and help file the sources name is
// there; the count of missing ones.
int checkAssets(const QString& bin, const QSet<QString>& assets, QTextStream& out)
{
    int assetGaps = 0;
    if (!bin.isEmpty()) {
        const QDir binDir(bin);
        const QStringList iconFolders{binDir.filePath(QStringLiteral("../../Brand/Zento")), binDir.filePath(QStringLiteral("../../Brand")),
                                      binDir.filePath(QStringLiteral("Images"))};
        QStringList sorted = assets.values();
        sorted.sort();
        for (const QString& a : qAsConst(sorted)) {
            QStringList wanted;
            if (a.endsWith(QLatin1String(".html"))) {
                wanted = QStringList{binDir.filePath(QStringLiteral("Help/") + a), binDir.filePath(QStringLiteral("Help/de/") + a)};
            } else {
                bool found = false;
                for (const QString& folder : iconFolders) found = found || QFileInfo(QDir(folder).filePath(a)).isFile();
                if (!found) wanted.append(QStringLiteral("Brand/Zento/") + a);
            }
            for (const QString& w : qAsConst(wanted)) {
                if (w.startsWith(QLatin1String("Brand/")) || !QFileInfo(w).isFile()) {
                    out << "error: " << a << " is named in the code but " << QDir::cleanPath(w) << " is missing\n";
                    ++assetGaps;
                }
            }
        }
        out << assets.size() << " icon and help files named, " << assetGaps << " missing\n";
    }
    return assetGaps;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto value = [&](const char* sw) {
        const int i = args.indexOf(QLatin1String(sw));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const QString source = value("--source"), catalogDir = value("--catalogs");
    if (source.isEmpty() || catalogDir.isEmpty()) {
        std::fprintf(stderr, "usage: zento_textkeys --source <repo> --catalogs <dir> [--list | --missing <lang>]\n");
        return 2;
    }
    // key -> catalogs using it
    QMap<QString, QSet<QString>> used;
    QSet<QString> assets;
    collectKeys(source, &used, &assets);

    QTextStream out(stdout);
    if (args.contains(QLatin1String("--list"))) {
        for (auto it = used.cbegin(); it != used.cend(); ++it)
            out << QStringList(it.value().values()).join(QLatin1Char(',')) << '\t'
                << QString(it.key()).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\t'), QLatin1String("\\t"))
                << '\n';
        return 0;
    }
    const QString missingLang = value("--missing");
    const QStringList languages = missingLang.isEmpty() ? QStringList{QStringLiteral("en"), QStringLiteral("de")}
                                                        : QStringList{missingLang};
    int englishGaps = 0;
    for (const QString& lang : languages) {
        const Catalogs cats = readCatalogs(catalogDir, lang);
        QMap<QString, QStringList> gaps;  // catalog -> keys
        for (auto it = used.cbegin(); it != used.cend(); ++it) {
            for (const QString& cat : it.value()) {
                const QString t1 = cats.value(cat).value(it.key()), t2 = cats.value(QStringLiteral("Common")).value(it.key());
                if (t1.trimmed().isEmpty() && t2.trimmed().isEmpty()) gaps[cat].append(it.key());
            }
        }
        for (auto g = gaps.cbegin(); g != gaps.cend(); ++g) {
            if (!missingLang.isEmpty()) {
                out << "<!-- " << g.key() << "_" << lang << ".ts -->\n";
                for (const QString& k : g.value())
                    out << "    <message>\n        <source>" << xmlEscape(k) << "</source>\n        <translation></translation>\n    </message>\n";
                continue;
            }
            for (const QString& k : g.value()) {
                out << (lang == QLatin1String("en") ? "error" : "warning") << ": no " << lang << " translation of \""
                    << k << "\" in translations/" << g.key() << '_' << lang << ".ts\n";
                if (lang == QLatin1String("en")) ++englishGaps;
            }
        }
    }
    out << used.size() << " keys, " << englishGaps << " without an English translation\n";

    const int assetGaps = checkAssets(value("--bin"), assets, out);
    return englishGaps == 0 && assetGaps == 0 ? 0 : 1;
}

/*
 * Exercises an XML-backed store of named sections holding keyed text entries, then two classes
 * that load the same section and entry format. Much of the checking follows one path: fill an
 * object by setters or from XML bytes, serialise it, load the result into a second object and
 * compare values or whole serialised bytes. Tests that touch the disk work in a temporary folder
 * of their own. Two things reach beyond a single object: the static hardware tag and type, put
 * back by a guard, and the process-wide file-size limit and signal handler, put back inside the
 * test that changes them.
 */
#include "CCapabilityParser.h"
#include "CJobPropertyMap.h"
#include "CPreferences.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// An unreadable file and an empty one both come back as an empty array, so a caller comparing
// contents needs to know that the expected bytes are not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE expands to a plain return. A failed open therefore leaves only
// this helper, marks the test as failed and lets the caller run on. The QFile destructor flushes
// and closes, so the bytes can be read by path once the call returns.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The hardware tag and type are static and outlive any one CPreferences object. Clearing them in a
// destructor covers the early return of a failed ASSERT too, so later tests start without a tag.
struct HardwareReset
{
    ~HardwareReset()
    {
        CPreferences::setHardwareTypeTag(QString());
        CPreferences::setHardwareType(0);
    }
};

} // namespace

TEST(TarrowPreferences, RoundTripKeepsOrderTextAndTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preferences_Find.xml"));
    CPreferences p;
    p.setStringValue(QStringLiteral("general"), QStringLiteral("language"), QStringLiteral("de"));
    // The value holds all five characters that XML escapes, plus a space, so escaping on write and
    // unescaping on read must cancel out exactly.
    p.setStringValue(QStringLiteral("general"), QStringLiteral("install_dir"), QStringLiteral("/opt/a b/<&>\"'"));
    p.setIntValue(QStringLiteral("window"), QStringLiteral("width"), -640);
    p.setBoolValue(QStringLiteral("admin"), QStringLiteral("disable"), true);
    p.setStringValue(QStringLiteral("SupportLanguage"), QStringLiteral("Deutsch"), QStringLiteral("de"));
    p.setStringValue(QStringLiteral("SupportLanguage"), QStringLiteral("\u4e2d\u6587"), QStringLiteral("zh_CN"));
    p.setStringValue(QStringLiteral("SupportLanguage"), QStringLiteral("English"), QStringLiteral("en"));
    // Goes into a section created earlier, after others have been added. The section must keep its
    // first place, which is why "general" still leads the expected list.
    p.setStringValue(QStringLiteral("general"), QStringLiteral("multi"), QStringLiteral("line1\nline2"));
    ASSERT_TRUE(p.saveToXmlFile(path));

    CPreferences q;
    ASSERT_TRUE(q.loadFromXmlFile(path));
    EXPECT_EQ(q.fileName(), path);
    EXPECT_EQ(q.sectionNames(), (QStringList{"general", "window", "admin", "SupportLanguage"}));
    EXPECT_EQ(q.propertyNames(QStringLiteral("SupportLanguage")),
              (QStringList{"Deutsch", QStringLiteral("\u4e2d\u6587"), "English"}));
    EXPECT_EQ(q.getStringValue(QStringLiteral("general"), QStringLiteral("install_dir")),
              QStringLiteral("/opt/a b/<&>\"'"));
    EXPECT_EQ(q.getStringValue(QStringLiteral("general"), QStringLiteral("multi")), QStringLiteral("line1\nline2"));
    EXPECT_EQ(q.getIntValue(QStringLiteral("window"), QStringLiteral("width"), 0), -640);
    EXPECT_TRUE(q.getBoolValue(QStringLiteral("admin"), QStringLiteral("disable")));
    // absent values: empty text, the defaults
    EXPECT_TRUE(q.getStringValue(QStringLiteral("general"), QStringLiteral("nothing")).isNull());
    EXPECT_TRUE(q.getStringValue(QStringLiteral("nosection"), QStringLiteral("language")).isEmpty());
    // The stored text is "de", so the key exists but does not parse, and the default 7 comes back
    // just as for an absent key.
    EXPECT_EQ(q.getIntValue(QStringLiteral("general"), QStringLiteral("language"), 7), 7); // not a number
    EXPECT_EQ(q.getIntValue(QStringLiteral("x"), QStringLiteral("y"), -3), -3);

    // saving again without a path writes the same file back
    q.setStringValue(QStringLiteral("general"), QStringLiteral("language"), QStringLiteral("fr"));
    // Works without an argument because loading from a file made that path the object's file name.
    ASSERT_TRUE(q.saveToXmlFile());
    CPreferences r;
    ASSERT_TRUE(r.loadFromXmlFile(path));
    EXPECT_EQ(r.getStringValue(QStringLiteral("general"), QStringLiteral("language")), QStringLiteral("fr"));
    // Equal bytes cover what the single lookup above does not: sections, order and entries that
    // were never touched after the load.
    EXPECT_EQ(r.toXmlData(), q.toXmlData());
}

// Text that XML cannot hold (a control character typed or received, a lone
// surrogate decoded from a file in another encoding) must not make the saved
// file unreadable: it is written as U+FFFD and everything else survives.
TEST(TarrowPreferences, TextXmlCannotHoldIsReplacedNotLost)
{
    const QChar fffd(QChar::ReplacementCharacter);
    // U+D800 is the first half of a surrogate pair, and "z" cannot complete it, so only that one
    // unit is replaced and the letter stays.
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("z");
    // These two units form one valid character, U+1F600. A check that looked at each unit alone
    // would turn it into two replacement characters.
    const QString pair = QString(QChar(0xD83D)) + QChar(0xDE00);
    CPreferences p;
    p.setStringValue(QStringLiteral("general"), QStringLiteral("name"), QStringLiteral("a") + QChar(1) + QStringLiteral("b"));
    p.setStringValue(QStringLiteral("general"), QStringLiteral("lone"), lone);
    p.setStringValue(QStringLiteral("general"), QStringLiteral("pair"), pair);
    // Section names and keys are written as XML attributes, so they need the same replacement as
    // entry text. Both must then be looked up under their replaced spelling.
    p.setStringValue(QStringLiteral("s") + QChar(0xFFFF), QStringLiteral("k") + QChar(0x1F), QStringLiteral("v"));
    // Added last, so it is found again only if reading got past all the replaced text before it.
    p.setStringValue(QStringLiteral("general"), QStringLiteral("after"), QStringLiteral("kept"));
    CPreferences q;
    ASSERT_TRUE(q.loadFromXmlData(p.toXmlData()));
    EXPECT_EQ(q.getStringValue(QStringLiteral("general"), QStringLiteral("name")), QStringLiteral("a") + fffd + QStringLiteral("b"));
    EXPECT_EQ(q.getStringValue(QStringLiteral("general"), QStringLiteral("lone")), QString(fffd) + QStringLiteral("z"));
    EXPECT_EQ(q.getStringValue(QStringLiteral("general"), QStringLiteral("pair")), pair);
    EXPECT_EQ(q.getStringValue(QStringLiteral("s") + fffd, QStringLiteral("k") + fffd), QStringLiteral("v"));
    EXPECT_EQ(q.getStringValue(QStringLiteral("general"), QStringLiteral("after")), QStringLiteral("kept"));

    // a file declared UTF-7 decodes "+atness" into a lone surrogate
    const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n"
                            "<capabilities><section name=\"1\"><entry key=\"detector\">Navi+atness</entry>"
                            "</section><section name=\"2\"><entry key=\"module\">QJ</entry></section></capabilities>";
    CPreferences r;
    ASSERT_TRUE(r.loadFromXmlData(utf7));
    // The decoded text is written and read once more. Matching bytes show that the replacement
    // settles after one pass and does not alter the text again on the next save.
    CPreferences again;
    ASSERT_TRUE(again.loadFromXmlData(r.toXmlData()));
    EXPECT_EQ(again.toXmlData(), r.toXmlData());
    EXPECT_EQ(again.getStringValue(QStringLiteral("2"), QStringLiteral("module")), QStringLiteral("QJ"));
}

// Names that become equal once the characters XML cannot hold are replaced
// (UTF-7 "+2AA-" and "+3AA-" decode to two different lone surrogates), or
// once their namespace prefixes are dropped, still write a file that reads back.
TEST(TarrowPreferences, NamesThatCollapseStayDistinctAndReadBack)
{
    const QString fffd(QChar::ReplacementCharacter);
    struct Case
    {
        const char* what;
        QByteArray body; // inside <p>..</p>
        QString section;
        QStringList keys;   // section's keys after the round trip
        QStringList values; // getStringValues(section, keys.first())
        QStringList attributes; // names written on the entry of keys.first(), in order
    };
    // Suffixes are given in order of appearance, skipping names already used. In the second case,
    // with ? for U+FFFD, a?_2 and a? come first and stay; the next a? finds _2 taken and becomes
    // a?_3; the last a?_2 becomes a?_2_2. In the third, x:key loses its prefix, meets the entry's
    // own key and becomes key_2. Section names get no suffix: both values are expected under the
    // one shared name.
    const Case cases[] = {
        {"attribute names", "<section name=\"s\"><entry key=\"k\" a+2AA-=\"1\" a+3AA-=\"2\">v</entry></section>",
         "s", {"k"}, {"v"}, {"key", "a" + fffd, "a" + fffd + "_2"}},
        {"suffix already taken", "<section name=\"s\"><entry key=\"k\" a+2AA-_2=\"0\" a+2AA-=\"1\" a+3AA-=\"2\" "
                                 "a+3AA-_2=\"3\">v</entry></section>",
         "s", {"k"}, {"v"}, {"key", "a" + fffd + "_2", "a" + fffd, "a" + fffd + "_3", "a" + fffd + "_2_2"}},
        {"prefixes", "<section name=\"s\"><entry key=\"k\" xmlns:x=\"u\" xmlns:y=\"w\" x:h=\"1\" y:h=\"2\" "
                     "x:key=\"3\">v</entry></section>",
         "s", {"k"}, {"v"}, {"key", "h", "h_2", "key_2"}},
        {"section names", "<section name=\"s+2AA-\"><entry key=\"k\">1</entry></section><section name=\"t\"/>"
                          "<section name=\"s+3AA-\"><entry key=\"k\">2</entry></section>",
         "s" + fffd, {"k"}, {"1", "2"}, {"key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPreferences read;
        // The bodies are plain ASCII; it is the declared UTF-7 encoding that turns their +2AA- and
        // +3AA- into lone surrogates during parsing.
        ASSERT_TRUE(read.loadFromXmlData("<?xml version=\"1.0\" encoding=\"UTF-7\"?><p>" + c.body + "</p>"));
        const QByteArray written = read.toXmlData();
        CPreferences back;
        ASSERT_TRUE(back.loadFromXmlData(written)) << written.constData();
        // Writing what was read back must change nothing, so the renaming has to be stable: a
        // suffix given once may not grow on the next save.
        EXPECT_EQ(back.toXmlData(), written);
        EXPECT_EQ(back.propertyNames(c.section), c.keys);
        EXPECT_EQ(back.getStringValues(c.section, c.keys.first()), c.values);
        // the attribute names as written, in order
        QXmlStreamReader x(written);
        QStringList names;
        // Without any skipping, each call steps one level down: root, first section, first entry.
        // The loop stops once names have been collected, so only the first entry is examined.
        while (x.readNextStartElement() && names.isEmpty()) {
            if (x.name() == QLatin1String("entry"))
                for (const QXmlStreamAttribute& a : x.attributes())
                    names.append(a.qualifiedName().toString());
        }
        EXPECT_EQ(names, c.attributes);
    }
}

// Finding a section by name must not scan all the others: a file of 100,000
// sections (about 6 MB, well inside the size limit) loads in linear time.
TEST(TarrowPreferences, FileOfManySectionsLoads)
{
    QByteArray xml = "<preferences>";
    constexpr int kSections = 100000;
    for (int i = 0; i < kSections; ++i)
        xml += "<section name=\"s" + QByteArray::number(i) + "\"><entry key=\"k\">" + QByteArray::number(i)
               + "</entry></section>";
    // a repeated section merges into the first one of its name
    xml += "<section name=\"s7\"><entry key=\"k\">again</entry></section></preferences>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    writeFile(path, xml);
    CPreferences p;
    ASSERT_TRUE(p.loadFromXmlFile(path));
    // The extra "s7" at the end must not count, so the total stays at kSections and not one more.
    EXPECT_EQ(p.sectionNames().size(), kSections);
    EXPECT_EQ(p.getIntValue(QStringLiteral("s99999"), QStringLiteral("k"), -1), 99999);
    EXPECT_EQ(p.getStringValues(QStringLiteral("s7"), QStringLiteral("k")), (QStringList{"7", "again"}));
    // Removing from the middle tests the lookup by name as well as the removal: the section right
    // after it must still be found under its own name with its own value.
    p.removeSection(QStringLiteral("s5"));
    EXPECT_FALSE(p.hasSection(QStringLiteral("s5")));
    EXPECT_EQ(p.getIntValue(QStringLiteral("s6"), QStringLiteral("k"), -1), 6);
    p.setIntValue(QStringLiteral("new"), QStringLiteral("k"), 1);
    EXPECT_EQ(p.sectionNames().last(), QStringLiteral("new"));
}

TEST(TarrowPreferences, ValueParsing)
{
    CPreferences p;
    ASSERT_TRUE(p.loadFromXmlData(R"(<preferences><section name="s">
        <entry key="t1">TRUE</entry><entry key="t2"> yes </entry><entry key="t3">1</entry>
        <entry key="f1">off</entry><entry key="f2">0</entry><entry key="junk">maybe</entry>
        <entry key="i1"> 42 </entry><entry key="i2">0x10</entry><entry key="i3">99999999999</entry>
        <entry key="dup">first</entry><entry key="dup">second</entry>
        <other key="ignored">x</other><entry>no key</entry>
      </section><section>no name</section></preferences>)"));
    const QString s = QStringLiteral("s");
    // The default passed is the opposite of the expected result, here and in the next loop, so a
    // word that was not recognised cannot pass by falling back.
    for (const char* k : {"t1", "t2", "t3"})
        EXPECT_TRUE(p.getBoolValue(s, QString::fromLatin1(k), false)) << k;
    for (const char* k : {"f1", "f2"})
        EXPECT_FALSE(p.getBoolValue(s, QString::fromLatin1(k), true)) << k;
    // Asked with both defaults, because either call alone could not tell a fallback from a fixed
    // answer.
    EXPECT_TRUE(p.getBoolValue(s, QStringLiteral("junk"), true));
    EXPECT_FALSE(p.getBoolValue(s, QStringLiteral("junk"), false));
    EXPECT_EQ(p.getIntValue(s, QStringLiteral("i1"), -1), 42);
    // Numbers are read as decimal only. The hexadecimal form is no number here and gives the
    // default, neither 16 nor a partial 0.
    EXPECT_EQ(p.getIntValue(s, QStringLiteral("i2"), -1), -1);
    EXPECT_EQ(p.getIntValue(s, QStringLiteral("i3"), -1), -1); // out of int range
    // With a repeated key the single-value getter takes the first entry, while getStringValues
    // returns them all in file order.
    EXPECT_EQ(p.getStringValue(s, QStringLiteral("dup")), QStringLiteral("first"));
    EXPECT_EQ(p.getStringValues(s, QStringLiteral("dup")), (QStringList{"first", "second"}));
    EXPECT_FALSE(p.contains(s, QStringLiteral("ignored")));
    // The section without a name leaves no trace, not even an empty entry in this list.
    EXPECT_EQ(p.sectionNames(), QStringList{"s"});
}

TEST(TarrowPreferences, MalformedOrMissingInputLeavesObjectAsItWas)
{
    QTemporaryDir dir;
    CPreferences p;
    p.setStringValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    const QByteArray before = p.toXmlData();
    // Some inputs break only after a complete start, such as an unclosed root behind a finished
    // section, so a reader that stored entries as it went would be caught. In the last one the
    // entities grow tenfold per level: a is 10 characters, e is 100,000, and the entry asks for
    // 200,000 from a few hundred bytes. It must be refused.
    const QByteArray bad[] = {
        "",
        "not xml",
        "<preferences><section name=\"x\"><entry key=\"k\">v</section></preferences>",
        "<preferences><section name=\"x\"><entry key=\"k\">v</entry></section>",
        "<preferences/><second/>",
        "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><p><section name=\"s\"><entry key=\"k\">&e;&e;</entry></section></p>",
    };
    for (const QByteArray& xml : bad) {
        const QString path = dir.filePath(QStringLiteral("bad.xml"));
        writeFile(path, xml);
        EXPECT_FALSE(p.loadFromXmlFile(path)) << xml.constData();
        // Compared after every input, so a partial section from one bad file cannot go unnoticed
        // behind the next.
        EXPECT_EQ(p.toXmlData(), before);
    }
    EXPECT_FALSE(p.loadFromXmlFile(dir.filePath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(p.getStringValue(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("c"));
    // A failed load must not adopt the path either, or a later save without an argument would
    // write over the file that could not be read.
    EXPECT_TRUE(p.fileName().isEmpty());
}

TEST(TarrowPreferences, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Global_Preferences.xml"));
    CPreferences p;
    p.setStringValue(QStringLiteral("language"), QStringLiteral("current_language"), QStringLiteral("de"));
    ASSERT_TRUE(p.saveToXmlFile(path));
    const QByteArray old = readAll(path);

    // A big value and a file-size limit below it: the write fails part way.
    p.setStringValue(QStringLiteral("big"), QStringLiteral("value"), QString(200000, QLatin1Char('x')));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. Ignoring it makes
    // the write return an error instead, which is the failure the save has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. 4096 bytes is
    // far below the 200,000 characters to be written.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked later, because the limit applies to the whole process and
    // should be lifted before the test framework reports anything.
    const bool saved_ok = p.saveToXmlFile(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(readAll(path), old);
    // no temporary file is left behind
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Global_Preferences.xml"});

    // into a folder that does not exist: refused, nothing created
    EXPECT_FALSE(p.saveToXmlFile(dir.filePath(QStringLiteral("no/such/folder/p.xml"))));
    EXPECT_FALSE(CPreferences().saveToXmlFile()); // no file name at all
}

// A save killed before its rename leaves the temporary copy (password hashes
// included); the next start removes it, and nothing else.
TEST(TarrowPreferences, CopiesLeftByAnInterruptedSaveAreRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preferences_Find.xml"));
    CPreferences p;
    p.setStringValue(QStringLiteral("users"), QStringLiteral("admin"), QStringLiteral("pbkdf2-sha256$1$salt$hash"));
    ASSERT_TRUE(p.saveToXmlFile(path));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // What a save killed between writing its copy and renaming it leaves: the
    // copy under the target's name and six letters or digits, owner-only as
    // the target is.
    const QString copy = path + QStringLiteral(".q7ZxA2");
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // names that only look alike stay, and so does the file itself
    for (const char* other : {"Preferences_Find.xml.bak", "Preferences_Find.xml.1234567", "Other.xml.abcdef"}) {
        // Each name misses the pattern in one way: three characters after the dot, seven
        // characters, or six behind a different file's name.
        QFile f(dir.filePath(QString::fromLatin1(other)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // a copy just written may belong to a save still running in another process
    EXPECT_EQ(CPreferences::removeInterruptedSaves(path, 10), 0);
    // The copy is only moments old, below the age limit of 10 given as the second argument, so the
    // call must count nothing and leave it.
    EXPECT_TRUE(QFileInfo::exists(copy));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Moves the modification time back by 60 seconds instead of waiting, which puts the copy
        // past the age limit for the next call. The file has to be open for setFileTime to work.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(CPreferences::removeInterruptedSaves(path, 10), 1);
    EXPECT_FALSE(QFileInfo::exists(copy));
    QStringList rest = QDir(dir.path()).entryList(QDir::Files);
    // Sorts by plain character code, so the expected order does not depend on how QDir sorts.
    rest.sort();
    EXPECT_EQ(rest, (QStringList{"Other.xml.abcdef", "Preferences_Find.xml", "Preferences_Find.xml.1234567",
                                 "Preferences_Find.xml.bak"}));
    CPreferences back;
    EXPECT_TRUE(back.loadFromXmlFile(path));
}

TEST(TarrowPreferences, HardwareVariants)
{
    // Declared first so that the static settings are cleared however the test ends.
    HardwareReset reset;
    const QByteArray xml = R"(<preferences><section name="Sensor">
        <entry key="Sensor.1">1</entry>
        <entry key="Sensor.1" hardwareType="3,4">11</entry>
        <entry key="only3" hardwareType="3">x</entry>
      </section></preferences>)";
    CPreferences p;
    ASSERT_TRUE(p.loadFromXmlData(xml));
    const QString s = QStringLiteral("Sensor");
    // no tag: the attribute means nothing, the first entry wins
    EXPECT_EQ(p.getIntValue(s, QStringLiteral("Sensor.1"), 0), 1);

    CPreferences::setHardwareTypeTag(QStringLiteral("hardwareType"));
    struct Case
    {
        int type;
        int value;
        bool only3;
    };
    // Type 3 is in the list "3,4", so 11 wins although the plain entry stands before it. Type 1
    // matches no list and falls back to the plain 1. The key "only3" has no plain entry to fall
    // back on, so it is absent for types 1 and 4. The same loaded object answers for each type, so
    // the choice is made at lookup, not at load.
    for (const Case& c : {Case{1, 1, false}, Case{3, 11, true}, Case{4, 11, false}}) {
        CPreferences::setHardwareType(c.type);
        EXPECT_EQ(p.getIntValue(s, QStringLiteral("Sensor.1"), 0), c.value) << c.type;
        EXPECT_EQ(p.contains(s, QStringLiteral("only3")), c.only3) << c.type;
    }
    // variants that do not apply survive a save
    CPreferences::setHardwareType(1);
    // With type 1 in force the plain entry is the one that applies, so it becomes 2, while the
    // variant for types 3 and 4 must keep its 11.
    p.setStringValue(s, QStringLiteral("Sensor.1"), QStringLiteral("2"));
    CPreferences q;
    ASSERT_TRUE(q.loadFromXmlData(p.toXmlData()));
    CPreferences::setHardwareType(3);
    EXPECT_EQ(q.getIntValue(s, QStringLiteral("Sensor.1"), 0), 11);
    EXPECT_EQ(q.getStringValue(s, QStringLiteral("only3")), QStringLiteral("x"));
    CPreferences::setHardwareType(1);
    EXPECT_EQ(q.getIntValue(s, QStringLiteral("Sensor.1"), 0), 2);
}

TEST(TarrowPreferences, RemoveAndClear)
{
    CPreferences p;
    // Adding appends even when the key exists, unlike setting, so "a" now holds "k" twice and the
    // removal below has to take both.
    p.addStringValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("1"));
    p.addStringValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"));
    p.addStringValue(QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("3"));
    p.removeValue(QStringLiteral("a"), QStringLiteral("k"));
    EXPECT_FALSE(p.contains(QStringLiteral("a"), QStringLiteral("k")));
    // A section that has lost its last entry still exists until it is removed by name.
    EXPECT_TRUE(p.hasSection(QStringLiteral("a")));
    p.removeSection(QStringLiteral("a"));
    EXPECT_EQ(p.sectionNames(), QStringList{"b"});
    p.clear();
    EXPECT_TRUE(p.sectionNames().isEmpty());
}

// The name lookup runs backwards, from a number to the key whose value equals it. "Junk" is no
// number and is passed over, and " 2 " counts as 2 despite its spaces. 65538 is 65536 + 2, so a
// comparison cut to 16 bits would wrongly return "Big", which stands before "Standard".
TEST(TarrowJobPropertyMap, NumberedNamesAndBlobProperties)
{
    CJobPropertyMap m;
    ASSERT_TRUE(m.loadFromXmlData(R"(<config>
      <section name="capability"><entry key="Basic">1</entry><entry key="Big">65538</entry>
        <entry key="Junk">two</entry><entry key="Standard"> 2 </entry></section>
      <section name="Blob_Parameters"><entry key="faceup_exponent">2.5</entry></section>
      <section name="BlobProperty_area"><entry key="visible">0</entry><entry key="pipette_mode">1</entry></section>
      <section name="BlobPropertyDefault_area"><entry key="visible">1</entry></section>
    </config>)"));
    const QString cap = QStringLiteral("capability");
    EXPECT_EQ(m.getPropertyName(cap, 1), QStringLiteral("Basic"));
    EXPECT_EQ(m.getPropertyName(cap, 2), QStringLiteral("Standard")); // 65538 is not 2
    EXPECT_EQ(m.getPropertyName(cap, 3), QString());
    EXPECT_EQ(m.getPropertyName(QStringLiteral("none"), 1), QString());
    EXPECT_EQ(m.getPropertyValue(QStringLiteral("Blob_Parameters"), QStringLiteral("faceup_exponent")),
              QStringLiteral("2.5"));

    const QString area = QStringLiteral("area");
    EXPECT_EQ(m.getBlobPropertyValue(area, QStringLiteral("visible")), QStringLiteral("0"));
    EXPECT_EQ(m.getDefaultBlobPropertyVisibilityValue(area, QStringLiteral("visible")), QStringLiteral("1"));
    // Copies the defaults over the current values key by key: "visible" goes from 0 to 1, while
    // "pipette_mode" has no default and keeps its value.
    m.setDefaultBlobPropertyValue(area);
    EXPECT_EQ(m.getBlobPropertyValue(area, QStringLiteral("visible")), QStringLiteral("1"));
    EXPECT_EQ(m.getBlobPropertyValue(area, QStringLiteral("pipette_mode")), QStringLiteral("1"));
    m.setDefaultBlobPropertyValue(QStringLiteral("unknown")); // no defaults: nothing changes
    // Checks that not even an empty section was created for the unknown name.
    EXPECT_FALSE(m.hasSection(CJobPropertyMap::blobSection(QStringLiteral("unknown"))));
}

TEST(TarrowCapabilityParser, ModulesAndDetectorsOfFixture)
{
    CCapabilityParser c;
    ASSERT_TRUE(c.loadFromXmlData(R"(<?xml version="1.0" encoding="UTF-8"?>
      <capabilities>
        <section name="1">
          <entry key="module">QJ</entry>
          <entry key="detector">Navigatable.Detector.Brightness</entry>
        </section>
        <section name="10">
          <entry key="module">QJ</entry>
          <entry key="module"> Alignment </entry>
          <entry key="module">../../evil</entry>
          <entry key="module">.hidden</entry>
          <entry key="detector">Navigatable.Detector.Brightness</entry>
          <entry key="detector">Navigatable.Detector.Blob</entry>
          <entry key="detector"></entry>
        </section>
        <section name="2"><entry key="module">XW</entry></section>
      </capabilities>)"));
    EXPECT_EQ(c.getModules(QStringLiteral("1")), QStringList{"QJ"});
    // Of the four module entries two remain. " Alignment " is trimmed, while the name with path
    // parts and the one starting with a dot are dropped.
    EXPECT_EQ(c.getModules(QStringLiteral("10")), (QStringList{"QJ", "Alignment"}));
    // The empty detector entry is left out, not returned as an empty id.
    EXPECT_EQ(c.getDetectorIds(QStringLiteral("10")),
              (QStringList{"Navigatable.Detector.Brightness", "Navigatable.Detector.Blob"}));
    EXPECT_TRUE(c.getModules(QStringLiteral("3")).isEmpty());
    EXPECT_TRUE(c.getDetectorIds(QStringLiteral("2")).isEmpty());
    // Listed in file order, neither sorted as text nor as numbers.
    EXPECT_EQ(c.capabilities(), (QStringList{"1", "10", "2"}));
    // Compared as numbers: as text "2" would rank above "10". With no capabilities at all the
    // result is an empty string.
    EXPECT_EQ(c.highestCapability(), QStringLiteral("10"));
    EXPECT_EQ(CCapabilityParser().highestCapability(), QString());
}

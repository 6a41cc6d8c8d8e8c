/*
 * Tests the CTarrow helpers for passwords, network addresses, names and paths, together with
 * CLogger and CResolution. The password tests go from the bare key derivation to the stored text
 * and its verification; the address tests go from parsing to masks and then to whole network
 * settings. The logger tests send messages to a file in a temporary directory and read back what
 * arrived. Iteration count, current path, log file and the stderr switch are process-wide, so a
 * test that changes one must set it back before it ends.
 */
#include "CLogger.h"
#include "CResolution.h"
#include "CTarrow.h"
#include "SensorInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

TEST(TarrowPassword, KnownAnswersOfTheHash)
{
    // PBKDF2-HMAC-SHA256 of "password" with salt "salt"
    struct Case
    {
        int iterations;
        const char* hex;
    };
    // One iteration is a single HMAC round, two add the chaining of rounds, and 4096 runs the loop
    // for long. The function itself accepts such low counts; the limits apply only to stored
    // hashes.
    for (const Case& c : {Case{1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
                          Case{2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
                          Case{4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"}})
        EXPECT_EQ(CTarrow::pbkdf2Sha256("password", "salt", c.iterations).toHex(), QByteArray(c.hex)) << c.iterations;

    // A stored hash verifies only with an iteration count the program writes
    // (1000..100000): a tampered count can neither weaken nor stall the login.
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    struct Stored
    {
        int iterations;
        bool accepted;
    };
    // The counts sit on both sides of each limit: 999 and 1000, 100000 and 100001.
    for (const Stored& c : {Stored{1, false}, Stored{999, false}, Stored{1000, true}, Stored{4096, true},
                            Stored{100000, true}, Stored{100001, false}}) {
        // The stored text has four parts joined by "$": scheme, iteration count, salt and key.
        // Salt and key are in Base64, which has no "$", so splitting stays unambiguous.
        const QString stored =
            QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                .arg(c.iterations)
                .arg(salt, QString::fromLatin1(CTarrow::pbkdf2Sha256("password", "salt", c.iterations).toBase64()));
        // The key is computed with the very count that is stored, so a refusal can only come from
        // the count.
        EXPECT_EQ(CTarrow::isPasswordHash(stored), c.accepted) << c.iterations;
        EXPECT_EQ(CTarrow::verifyPassword(QStringLiteral("password"), stored), c.accepted) << c.iterations;
        // The password differs in its last letter only and must fail for accepted and refused
        // counts alike.
        EXPECT_FALSE(CTarrow::verifyPassword(QStringLiteral("passwore"), stored)) << c.iterations;
    }
    // ten million rounds would cost about 90 s per attempt: refused unread
    EXPECT_FALSE(CTarrow::isPasswordHash(QStringLiteral("pbkdf2-sha256$10000000$c2FsdA==$") + QString(43, QLatin1Char('A'))
                                         + QLatin1Char('=')));
}

TEST(TarrowPassword, HashVerifiesRejectsAndIsSalted)
{
    // Expects the default, so a test running earlier must not leave another count behind.
    EXPECT_EQ(CTarrow::passwordIterations(), 100000);
    CTarrow::setPasswordIterations(1); // clamped to the minimum; keeps the test fast
    EXPECT_EQ(CTarrow::passwordIterations(), 1000);
    // The accented letter makes the password go beyond ASCII, so it must be turned into bytes the
    // same way when hashing and verifying.
    const QString pw = QStringLiteral("s3cret \u00e9");
    const QString a = CTarrow::encrypt(pw, true);
    const QString b = CTarrow::encrypt(pw, true);
    EXPECT_NE(a, b); // fresh salt each time
    EXPECT_FALSE(a.contains(pw));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(CTarrow::verifyPassword(pw, a));
    EXPECT_TRUE(CTarrow::verifyPassword(pw, b));
    for (const QString& wrong : {QStringLiteral("s3cret"), QStringLiteral("S3cret \u00e9"), QString()})
        EXPECT_FALSE(CTarrow::verifyPassword(wrong, a)) << wrong.toStdString();

    // the empty password is a password like any other
    const QString empty = CTarrow::encrypt(QString(), true);
    // An empty password must verify against its own hash and not be rejected as missing input.
    EXPECT_TRUE(CTarrow::verifyPassword(QString(), empty));
    EXPECT_FALSE(CTarrow::verifyPassword(QStringLiteral("x"), empty));

    // stored texts that are not ours never match
    QString tampered = a;
    // Swaps one character for "A", or for "B" if it is "A" already, so the text does change. In
    // the Base64 form of a 32-byte key the last character is padding and the one before it carries
    // two unused bits; the third from the end is the last one whose change must alter the key.
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == QLatin1Char('A') ? QLatin1Char('B')
                                                                                         : QLatin1Char('A');
    // In turn: no text, the plain password itself, a changed key, a count of zero, a count above
    // the limit, another scheme, and a hash cut off after the salt. None may match, although the
    // password is the right one.
    for (const QString& stored :
         {QString(), pw, tampered, QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
          QStringLiteral("pbkdf2-sha256$999999999$AAAA$") + a.section(QLatin1Char('$'), 3),
          QStringLiteral("md5$1$x$y"), a.section(QLatin1Char('$'), 0, 2)})
        EXPECT_FALSE(CTarrow::verifyPassword(pw, stored)) << stored.toStdString();

    // a hash made with another work factor still verifies
    CTarrow::setPasswordIterations(2000);
    // Verification takes the count from the stored text: the hash was made with 1000 rounds and
    // still matches while 2000 is set. Changing the setting therefore does not lock out existing
    // users.
    EXPECT_TRUE(CTarrow::verifyPassword(pw, a));
    EXPECT_TRUE(CTarrow::encrypt(pw).startsWith(QStringLiteral("pbkdf2-sha256$2000$")));
    // Restores the default, which the start of this test expects.
    CTarrow::setPasswordIterations(100000);
}

TEST(TarrowIp, TextConversionAndMasks)
{
    bool ok = false;
    // The first number becomes the highest byte: 192 is C0, 168 is A8, 1 is 01 and 20 is 14.
    EXPECT_EQ(CTarrow::stringToIp(QStringLiteral("192.168.1.20"), &ok), 0xC0A80114u);
    EXPECT_TRUE(ok);
    // ok is still true from the good address when the first bad text is parsed, so the parser has
    // to clear the flag, not just leave it alone.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.-4", "a.b.c.d", "1..2.3", "1.2.3.4 x",
                            "1234.1.1.1"}) {
        CTarrow::stringToIp(QString::fromLatin1(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
    EXPECT_EQ(CTarrow::ipToString(0xC0A80114u), QStringLiteral("192.168.1.20"));

    // A prefix of -1 stands for text that is no mask: either no address at all or one bits with a
    // gap between them.
    struct MaskCase
    {
        const char* mask;
        int prefix;
    };
    for (const MaskCase& c : {MaskCase{"255.255.255.0", 24}, MaskCase{"255.255.0.0", 16}, MaskCase{"0.0.0.0", 0},
                              MaskCase{"255.255.255.255", 32}, MaskCase{"255.255.255.252", 30},
                              MaskCase{"255.0.255.0", -1}, MaskCase{"255.255.255.1", -1}, MaskCase{"bogus", -1}}) {
        EXPECT_EQ(CTarrow::maskToPrefixLength(QString::fromLatin1(c.mask)), c.prefix) << c.mask;
        // Only real masks can be turned back into text; the refused ones have no prefix length to
        // start from.
        if (c.prefix >= 0) {
            EXPECT_EQ(CTarrow::prefixLengthToMaskString(c.prefix), QString::fromLatin1(c.mask));
        }
    }
    // Lengths outside 0 to 32 are limited to the nearest end: -5 gives no one bits and 40 gives
    // all 32.
    EXPECT_EQ(CTarrow::prefixLengthToMask(-5), 0u);
    EXPECT_EQ(CTarrow::prefixLengthToMask(40), 0xFFFFFFFFu);
}

TEST(TarrowIp, Validation)
{
    // For kind 1 the second text is the subnet mask and may be empty, in which case only the
    // address itself is judged.
    struct Case
    {
        int kind;
        const char* text;
        const char* second;
        bool valid;
    };
    const Case cases[] = {
        {1, "192.168.1.20", "", true},          {0, "192.168.1.20", "", true},
        {1, "192.168.1.0", "255.255.255.0", false}, {1, "192.168.1.255", "255.255.255.0", false},
        {1, "192.168.1.255", "255.255.0.0", true},  {1, "0.1.2.3", "", false},
        {1, "127.0.0.1", "", false},            {1, "224.0.0.1", "", false},
        {1, "255.255.255.255", "", false},      {1, "1.2.3", "", false},
        {2, "255.255.255.0", "", true},         {2, "255.255.255.252", "", true},
        {2, "255.255.255.255", "", false},      {2, "0.0.0.0", "", false},
        {2, "255.0.255.0", "", false},          {3, "192.168.1.1", "", true},
        {3, "0.0.0.0", "", false},              {4, "192.168.1.1", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTarrow::validateIP(c.kind, QString::fromLatin1(c.text), QString::fromLatin1(c.second)), c.valid)
            << c.kind << " " << c.text << " " << c.second;

    // The host part is 5 in the first call and 0, the network itself, in the second. The third has
    // a good address but a mask with a gap.
    EXPECT_TRUE(CTarrow::validateIPWithSubnetMask(QStringLiteral("10.0.0.5"), QStringLiteral("255.0.0.0")));
    EXPECT_FALSE(CTarrow::validateIPWithSubnetMask(QStringLiteral("10.0.0.0"), QStringLiteral("255.0.0.0")));
    EXPECT_FALSE(CTarrow::validateIPWithSubnetMask(QStringLiteral("10.0.0.5"), QStringLiteral("255.0.255.0")));

    const quint32 mask = 0xFFFFFF00u;
    // The result is a code: 0 for usable settings, 1 if the address is the network or broadcast
    // address, 2 if the gateway is, and 3 if the gateway lies in another subnet.
    struct GwCase
    {
        quint32 ip, gw;
        int result;
    };
    // Under the mask, gateway 0xC0A80201 gives 0xC0A80200 while the address gives 0xC0A80100,
    // hence 3. A gateway of 0 means none is set and yields 0, although it lies outside the subnet,
    // so it must be recognised before the subnets are compared. A gateway equal to the address is
    // accepted as well.
    for (const GwCase& c : {GwCase{0xC0A80114u, 0xC0A80101u, 0}, GwCase{0xC0A80100u, 0xC0A80101u, 1},
                            GwCase{0xC0A801FFu, 0xC0A80101u, 1}, GwCase{0xC0A80114u, 0xC0A801FFu, 2},
                            GwCase{0xC0A80114u, 0xC0A80100u, 2}, GwCase{0xC0A80114u, 0xC0A80201u, 3},
                            GwCase{0xC0A80114u, 0u, 0}, GwCase{0xC0A80114u, 0xC0A80114u, 0}})
        EXPECT_EQ(CTarrow::validateIPAndMaskAndGateway(c.ip, mask, c.gw), c.result)
            << CTarrow::ipToString(c.ip).toStdString() << " gw " << CTarrow::ipToString(c.gw).toStdString();
}

TEST(TarrowIp, DuplicateAddressCheck)
{
    SensorInfo a, b;
    a.m_macAddress = 0x001A2B3C4D5Eull;
    a.m_ipAddress = 0x0A000001u;
    b.m_macAddress = 0x001A2B3C4D5Full;
    b.m_ipAddress = 0x0A000002u;
    // The list holds plain pointers to the local records, and a null entry among them must be
    // skipped.
    const QList<SensorInfo*> list{&a, nullptr, &b};
    // True means that the address is free, not that a sensor with the same one was found.
    EXPECT_TRUE(CTarrow::checkSensorWithSameIP(0x0A000003u, list));
    EXPECT_FALSE(CTarrow::checkSensorWithSameIP(0x0A000002u, list));
    EXPECT_TRUE(CTarrow::checkSensorWithSameIP(0x0A000002u, list, b.m_macAddress)); // its own address
    // Leaving out b by its MAC address must not hide the clash with a.
    EXPECT_FALSE(CTarrow::checkSensorWithSameIP(0x0A000001u, list, b.m_macAddress));

    // records copy whole, compare by value and travel in variants (queued signals)
    EXPECT_EQ(a.macText(), QStringLiteral("00-1A-2B-3C-4D-5E"));
    SensorInfo copy = a;
    EXPECT_EQ(copy, a);
    copy.m_sensorName = QStringLiteral("x");
    // The name takes part in the comparison, so two records with the same MAC address can still
    // differ.
    EXPECT_NE(copy, a);
    EXPECT_EQ(QVariant::fromValue(a).value<SensorInfo>(), a);
}

TEST(TarrowTextHelpers, VersionsMacsNamesAndGroups)
{
    // Each byte becomes one decimal number from the highest down: 01, 02, 0A and FF give
    // 1.2.10.255.
    EXPECT_EQ(CTarrow::getFirmwareVersion(0x01020AFFu), QStringLiteral("1.2.10.255"));
    EXPECT_EQ(CTarrow::getFirmwareVersion(0u), QStringLiteral("0.0.0.0"));
    // Only the low 48 bits form the address, so the leading FFFF is dropped.
    EXPECT_EQ(CTarrow::getMacAddress(0xFFFF001A2B3C4D5Eull), QStringLiteral("00-1A-2B-3C-4D-5E"));

    quint64 mac = 0;
    // Hyphens, colons or no separators are accepted, in upper or lower case, and lead to the same
    // number.
    for (const char* text : {"00-1A-2B-3C-4D-5E", "00:1a:2b:3c:4d:5e", "001A2B3C4D5E"}) {
        ASSERT_TRUE(CTarrow::parseMacAddress(QString::fromLatin1(text), mac)) << text;
        EXPECT_EQ(mac, 0x001A2B3C4D5Eull);
    }
    // These are empty, one pair short, not hexadecimal in the last digit, and one pair too long.
    for (const char* text : {"", "00-1A-2B-3C-4D", "00-1A-2B-3C-4D-5G", "00-1A-2B-3C-4D-5E-6F"})
        EXPECT_FALSE(CTarrow::parseMacAddress(QString::fromLatin1(text), mac)) << text;

    struct Case
    {
        const char* text;
        int group;
        const char* sep;
        const char* out;
    };
    // Groups are counted from the left, so "abcde" in twos leaves a single "e" at the end. No
    // separator follows the last group, and a group size of 0 returns the text unchanged.
    for (const Case& c : {Case{"001a2b3c4d5e", 2, "-", "00-1a-2b-3c-4d-5e"}, Case{"abcde", 2, ":", "ab:cd:e"},
                          Case{"ab", 2, "-", "ab"}, Case{"", 2, "-", ""}, Case{"abc", 0, "-", "abc"},
                          Case{"abcdef", 3, "--", "abc--def"}})
        EXPECT_EQ(CTarrow::formatString(QString::fromLatin1(c.text), c.group, QString::fromLatin1(c.sep)),
                  QString::fromLatin1(c.out))
            << c.text;

    for (const char* good : {"Sensor1", "my-sensor_2", "A"})
        EXPECT_TRUE(CTarrow::isKorvexNameValid(QString::fromLatin1(good))) << good;
    // The last name consists of 34 permitted characters and is refused for its length. The umlaut
    // is why these names are decoded as UTF-8.
    for (const char* bad : {"", "has space", "dot.name", "ümlaut", "0123456789012345678901234567890123"})
        EXPECT_FALSE(CTarrow::isKorvexNameValid(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(CTarrow::isWinXPOrOlder());
}

TEST(TarrowPaths, CurrentPathSetterAndLanguageFiles)
{
    QTemporaryDir dir;
    // The closing slash is removed, so callers can append "/Data" without doubling it.
    CTarrow::setCurrentPath(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(CTarrow::currentPath(), dir.path());
    // An empty path drops the override and brings back the default folder.
    CTarrow::setCurrentPath(QString());
    EXPECT_FALSE(CTarrow::currentPath().endsWith(QLatin1Char('/')));
    EXPECT_NE(CTarrow::currentPath(), dir.path());

    const QString list = dir.filePath(QStringLiteral("config.xml"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<config><section name="SupportLanguage"><entry key="Deutsch">de</entry>
      <entry key="English">en</entry><entry key="Fr">fr</entry></section></config>)");
    // Closing writes the buffered text to disk; the lookups below open the file by name.
    f.close();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("v1/Language/de")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("v1/Language/fr")));
    QFile qm(dir.filePath(QStringLiteral("v1/Language/de/Common_de.qm")));
    ASSERT_TRUE(qm.open(QIODevice::WriteOnly));
    // The translation file stays empty, as its presence is enough for the lookup.
    qm.close();
    const QString v1 = dir.filePath(QStringLiteral("v1"));
    // A language counts as available only if its code is in the list and its folder under Language
    // holds a file. Each call below breaks one of these conditions, and the last one names a list
    // that does not exist.
    EXPECT_TRUE(CTarrow::isLanguageFileAvailable(v1, QStringLiteral("de"), list));
    EXPECT_FALSE(CTarrow::isLanguageFileAvailable(v1, QStringLiteral("fr"), list)); // folder without files
    EXPECT_FALSE(CTarrow::isLanguageFileAvailable(v1, QStringLiteral("en"), list)); // no folder
    EXPECT_FALSE(CTarrow::isLanguageFileAvailable(v1, QStringLiteral("es"), list)); // not listed
    EXPECT_FALSE(CTarrow::isLanguageFileAvailable(v1, QStringLiteral("../de"), list));
    EXPECT_FALSE(CTarrow::isLanguageFileAvailable(v1, QStringLiteral("de"), dir.filePath(QStringLiteral("x.xml"))));
}

TEST(TarrowLogger, LineFormatAndFile)
{
    // The line break at the end is removed before the level is appended, so the level stays on the
    // line of its message. A break inside the text is written as a backslash and an "n".
    EXPECT_EQ(CLogger::formatLine(QStringLiteral("Execution of detector 3 succeeded.\n"), QStringLiteral("LOG_INFO")),
              QStringLiteral("Execution of detector 3 succeeded. LOG_INFO"));
    // a text from outside cannot start a line of its own
    EXPECT_EQ(CLogger::formatLine(QStringLiteral("a\nfake LOG_EXIT\r\n"), QStringLiteral("LOG_EXCEPTION")),
              QStringLiteral("a\\nfake LOG_EXIT LOG_EXCEPTION"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zento.log"));
    ASSERT_TRUE(CLogger::setLogFile(path));
    EXPECT_EQ(CLogger::logFile(), path);
    CLogger::setStderrEnabled(false);
    CLogger::displayMessage(QStringLiteral("first"), QStringLiteral("LOG_ENTER"));
    CLogger::logMessage(QStringLiteral("second \u00e9"), QStringLiteral("LOG_EXIT"));
    // A null exception must be logged with a placeholder and not be dereferenced.
    CTarrow::exception_handler(nullptr);
    CTarrow::byte4ToInt(QByteArray(), 0); // out-of-range read is logged
    CLogger::setStderrEnabled(true);
    // An empty name ends logging to the file, so nothing is added while it is read back.
    ASSERT_TRUE(CLogger::setLogFile(QString()));
    // The folder does not exist; setLogFile must report that and not create it.
    EXPECT_FALSE(CLogger::setLogFile(dir.filePath(QStringLiteral("no/such/dir/x.log"))));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each of the four calls above. The check is fatal because the lines are then
    // read by index.
    ASSERT_EQ(lines.size(), 4);
    // The leading space in the expected text shows that something precedes the message, which is
    // not compared here.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" first LOG_ENTER")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" second \u00e9 LOG_EXIT")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("<unspecified>")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("LOG_EXCEPTION")));
}

// With a log file set, stderr keeps problems: information and traces
// go to the file only, at their level.
TEST(TarrowLogger, WithALogFileStderrKeepsProblemsOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zento.log"));
    const QByteArray errPath = dir.filePath(QStringLiteral("stderr.txt")).toLocal8Bit();
    ASSERT_TRUE(CLogger::setLogFile(path));
    // Flushing first sends text still waiting in the buffer to the real stderr and not into the
    // test file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real stderr, the only way back once descriptor 2 is
    // replaced.
    const int saved = dup(2);
    const int fd = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Descriptor 2 itself is redirected, so output is caught whether it passes through stdio or is
    // written directly.
    dup2(fd, 2);
    // One message each at information, exception and trace level; only the exception may also show
    // on stderr.
    CLogger::displayMessage(QStringLiteral("Execution of detector 1 succeeded."), QStringLiteral("LOG_INFO"));
    CLogger::logMessage(QStringLiteral("job file refused"), QStringLiteral("LOG_EXCEPTION"));
    CLogger::displayMessage(QStringLiteral("onOpenImage()"), QStringLiteral("LOG_ENTER"));
    // This flush must come before descriptor 2 is restored, or buffered text would go to the real
    // stderr and be missing from the file.
    std::fflush(stderr);
    // Restored before the results are checked, so that failure messages are visible again.
    dup2(saved, 2);
    close(saved);
    close(fd);
    ASSERT_TRUE(CLogger::setLogFile(QString()));

    QFile err(QString::fromLocal8Bit(errPath));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(err.readAll());
    EXPECT_TRUE(shown.contains(QStringLiteral("job file refused LOG_EXCEPTION"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("succeeded"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("onOpenImage"))) << shown.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(f.readAll());
    // The file must hold all three messages, including the two that were kept from stderr.
    EXPECT_TRUE(logged.contains(QStringLiteral("Execution of detector 1 succeeded. LOG_INFO")));
    EXPECT_TRUE(logged.contains(QStringLiteral("job file refused LOG_EXCEPTION")));
    EXPECT_TRUE(logged.contains(QStringLiteral("onOpenImage() LOG_ENTER")));
}

TEST(TarrowResolution, CodesAndSizes)
{
    EXPECT_EQ(CResolution::getResolutionSize(0), QSize(640, 480));
    EXPECT_EQ(CResolution::getResolutionSize(2), QSize(1280, 1024));
    EXPECT_EQ(CResolution::getResolutionSize(200), QSize(640, 480)); // unknown: the default
    // getResolutionSize answers an unknown code with the same size as code 0, so only isValidCode
    // tells the two apart.
    EXPECT_FALSE(CResolution::isValidCode(200));
    // The way back works only if no two codes share a size, so adding a code with an existing size
    // fails here.
    for (uchar code : CResolution::codes())
        EXPECT_EQ(CResolution::getResolutionCode(CResolution::getResolutionSize(code)), int(code));
    // The result is an int and not a uchar so that -1 can mean that no code has this size.
    EXPECT_EQ(CResolution::getResolutionCode(QSize(1, 1)), -1);
    EXPECT_EQ(CResolution::getResolutionName(1), QStringLiteral("320 x 240"));
}

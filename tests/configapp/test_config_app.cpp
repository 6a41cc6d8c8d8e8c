/*
 * Checks the fatal error report functions inside this process and runs the configuration program
 * as a child process to judge its exit status and error output. binDir() says where the program
 * lies, and programEnvironment() gives each child its environment. The child tests wait for the
 * process to end before they read its standard error, exit status and exit code. main() creates
 * the application object before the tests run, because one of them asks it for this program's own
 * path.
 */
#include <FatalErrorReport.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An unset and an empty ZENTO_BIN_DIR count the same: both fall back to the folder fixed at build
// time.
QString binDir()
{
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
    return fromEnv.isEmpty() ? QStringLiteral(ZENTO_TEST_BIN_DIR) : fromEnv;
}

// The programs inherit the suite's sanitizer settings, leak checks included.
QProcessEnvironment programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the programs run without a display; insert() replaces a value
    // that may already be set.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// The values carry place markers of their own. Filling the text with one arg() call after another
// would put the next value into the %1 of a location such as "%5 in %1", so the expected lines
// show such markers unchanged.
TEST(FatalErrorReport, TextIsSubstitutedInOnePass)
{
    const struct
    {
        const char* location;
        const char* support;
        const char* firstLine;
        const char* secondLine;
    } cases[] = {
        {"0", "support@example.com", "Application had to be terminated with error in 0.",
         "Please contact technical support at support@example.com."},
        {"module .\\main, line: 158", "", "Application had to be terminated with error in module .\\main, line: 158.",
         "Please contact technical support at ."},
        // place markers inside values stay as they are
        {"%5 in %1", "%2@%3", "Application had to be terminated with error in %5 in %1.",
         "Please contact technical support at %2@%3."},
    };
    for (const auto& c : cases) {
        const QString text = fatalErrorReportText(QString::fromLatin1(c.location), QString::fromLatin1(c.support),
                                                  QStringLiteral("/opt/%4/ZentoConfigApp"), QStringLiteral("1.0"),
                                                  QStringLiteral("1.0.0.%1"), QStringLiteral("Linux %6"));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Nine entries, because the text ends with a line break and split() keeps the empty part
        // behind it. The size is asserted, as the indexes below must exist.
        ASSERT_EQ(lines.size(), 9) << c.location;
        EXPECT_EQ(lines[0], QString::fromLatin1(c.firstLine));
        EXPECT_EQ(lines[1], QString::fromLatin1(c.secondLine));
        EXPECT_EQ(lines[2], QStringLiteral("This information was copied to clipboard."));
        EXPECT_EQ(lines[3], QString());
        EXPECT_EQ(lines[4], QStringLiteral("/opt/%4/ZentoConfigApp"));
        EXPECT_EQ(lines[5], QStringLiteral("Product: V1.0"));
        EXPECT_EQ(lines[6], QStringLiteral("File: V1.0.0.%1"));
        EXPECT_EQ(lines[7], QStringLiteral("Windows: Linux %6"));
        EXPECT_EQ(lines[8], QString());
    }
}

TEST(FatalErrorReport, VersionStrings)
{
    const QString own = QCoreApplication::applicationFilePath();
    // The old content shows whether a call really writes its output.
    QString value = QStringLiteral("stale");
    EXPECT_EQ(readVersionString(own, QStringLiteral("FileVersion"), value), 0);
    EXPECT_FALSE(value.isEmpty());
    EXPECT_EQ(readVersionString(own, QStringLiteral("ProductVersion"), value), 0);
    EXPECT_FALSE(value.isEmpty());
    EXPECT_EQ(readVersionString(own, QStringLiteral("Comments"), value), 1);
    EXPECT_TRUE(value.isEmpty());
    // The call before has emptied the value, so it is filled again; otherwise the check for an
    // empty string would prove nothing. A missing entry is expected to give 1, a missing file 4.
    value = QStringLiteral("stale");
    EXPECT_EQ(readVersionString(QStringLiteral("/nonexistent/file"), QStringLiteral("FileVersion"), value), 4);
    EXPECT_TRUE(value.isEmpty());

    QString os;
    EXPECT_NE(windowsVersionString(os), 0);
    EXPECT_NE(os, QStringLiteral("?.?.?.?"));
}

TEST(ConfigApp, WithoutArgumentsExits255)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(binDir() + QStringLiteral("/ZentoConfigApp"), QStringList());
    ASSERT_TRUE(process.waitForFinished(60000));
    // The exit code means something only after a normal exit, so a crash is told apart first.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255);
    EXPECT_TRUE(process.readAllStandardError().contains("Usage: ZentoConfigApp"));
}

// A sensor type without data would open an empty tool list: the program says
// what is wrong and ends with a failure status instead.
TEST(ConfigApp, UnknownSensorTypeIsRefused)
{
    // A number without data, a word and a negative number must all end in the same message, which
    // quotes the given text and lists the known types.
    for (const char* type : {"9", "abc", "-1"}) {
        SCOPED_TRACE(type);
        QProcess process;
        process.setProcessEnvironment(programEnvironment());
        // Option names and their values are separate arguments: "/type=" is one entry and the
        // tested text the next.
        process.start(binDir() + QStringLiteral("/ZentoConfigApp"),
                      {"/capability=", "2", "/hardware=", "1", "/type=", QString::fromLatin1(type), "/mode=", "offline", "/brand=", "Zento"});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Unknown sensor type \"%1\"").arg(QLatin1String(type)))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("1, 2, 3, 7"))) << err.toStdString();
    }
}

// The program copied into a program folder of its own with a test framework.
TEST(ConfigApp, FrameworkStartDecidesTheExitStatus)
{
    // The message is checked both ways: it has to appear with KtFrameworkFail and must be absent
    // with KtFramework.
    const struct
    {
        const char* framework;
        int exitCode;
        bool failureLogged;
    } cases[] = {{"KtFramework", 0, false}, {"KtFrameworkFail", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framework);
        // Each case needs a new folder, since QFile::copy() does not overwrite and both libraries
        // are stored under the same name, libDalvin.so.
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::copy(binDir() + QStringLiteral("/ZentoConfigApp"), dir.filePath(QStringLiteral("ZentoConfigApp"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KT_LIB_DIR "/lib%1.so").arg(QLatin1String(c.framework)),
                                dir.filePath(QStringLiteral("libDalvin.so"))));
        QProcess process;
        QProcessEnvironment env = programEnvironment();
        // The temporary folder holds just the program and libDalvin.so, so further libraries are
        // looked for in the real program folder.
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), binDir());
        process.setProcessEnvironment(env);
        process.start(dir.filePath(QStringLiteral("ZentoConfigApp")),
                      {"/capability=", "1", "/type=", "1", "/mode=", "offline", "/brand=", "Zento"});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_EQ(err.contains(QStringLiteral("The configuration framework failed to start")), c.failureLogged)
            << err.toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The framework with the real object plug-in, when it is built: the way the
// configuration program hosts it, driven headless.
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CDetectorUI.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CMainWindow.h>
#include <CSensor.h>
#include <CSensorType.h>
#include <CTarrow.h>
#include <Detector.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Hosts the built object plug-in in the framework and measures brightness with it, first on a
// white picture including a save and reload, then on a colour sensor. The directory comes from the
// environment; without it or the library both tests skip before they touch the framework. The
// library is loaded before startHeadless, and each test destroys the shared instance at both ends.
QString binDir() { return QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR")); }
}

TEST(ObjectPlugin, BrightnessDetectorConfiguredRunSavedAndLoaded)
{
    const QString lib = binDir() + QStringLiteral("/libQJ.so");
    if (binDir().isEmpty() || !QFileInfo::exists(lib)) GTEST_SKIP() << "object plug-in not built";
    // A static setting that outlives the framework instance, so the test puts it back to empty at
    // its end.
    CTarrow::setCurrentPath(binDir());
    CDalvin::destroyInstance();
    CDalvin* fw = CDalvin::getInstance();
    const QString id = QStringLiteral("Navigatable.Detector.Brightness");
    // The two names are functions looked up in the library; the list holds the ids it is loaded
    // for.
    ASSERT_TRUE(fw->loadPluginLibrary(lib, "createQJsensorDetectorHandler", "createObjectSensorHandler",
                                      {id, QStringLiteral("Navigatable.Detector.Contrast")}));
    ASSERT_TRUE(fw->startHeadless(QStringLiteral("Sensor.1"), QSize(640, 480)));
    ASSERT_TRUE(fw->getNavigatable(id));
    CDetectorInfo* info = fw->addDetector(id, QString::fromUtf8("Helligkeit Öse"));
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->detector());
    QImage white(640, 480, QImage::Format_Grayscale8);
    white.fill(255);
    fw->setCurrentImage(white);
    EXPECT_EQ(fw->runJob(), 1);
    EXPECT_NEAR(info->detector()->m_dResult, 100.0, 0.5);
    EXPECT_TRUE(info->detector()->m_bPass);
    EXPECT_TRUE(info->csvResultString().startsWith("Detector,Name"));

    QTemporaryDir dir;
    const QString path = dir.filePath("job.zjob");
    // Saving first writes the current detector's tabs into it; a value set
    // behind the tabs' back survives only once the detector is let go.
    ASSERT_TRUE(fw->setCurrentDetector(-1));
    info->detector()->m_dResultMin = 42;
    ASSERT_TRUE(fw->saveJob(path));
    fw->newJob();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    ASSERT_EQ(fw->activeJob()->detectorCount(), 1);
    // newJob replaced the job that info belonged to, so the loaded detector is fetched anew.
    CDetectorInfo* loaded = fw->activeJob()->detectorInfoAt(0);
    EXPECT_EQ(loaded->name(), QString::fromUtf8("Helligkeit Öse"));
    EXPECT_DOUBLE_EQ(loaded->detector()->m_dResultMin, 42.0);
    fw->setCurrentImage(QImage(binDir() + QStringLiteral("/Images/bracket.png")));
    // The 1 counts detectors run, not passed; the measured value of this picture is left
    // unchecked.
    EXPECT_EQ(fw->runJob(), 1);
    // Saves a picture of the main window to the path in this variable; when it is unset, nothing
    // is written.
    if (!qEnvironmentVariableIsEmpty("ZENTO_DALVIN_SHOT")) {
        fw->mainWindow()->resize(1280, 820);
        fw->mainWindow()->grab().save(qEnvironmentVariable("ZENTO_DALVIN_SHOT"));
    }
    CDalvin::destroyInstance();
    CTarrow::setCurrentPath(QString());
}

TEST(ObjectPlugin, BrightnessOnTheAllroundSensorMeasuresTheChosenChannel)
{
    const QString lib = binDir() + QStringLiteral("/libQJ.so");
    if (binDir().isEmpty() || !QFileInfo::exists(lib)) GTEST_SKIP() << "object plug-in not built";
    CDalvin::destroyInstance();
    CDalvin* fw = CDalvin::getInstance();
    const QString id = QStringLiteral("Navigatable.Detector.Brightness");
    ASSERT_TRUE(fw->loadPluginLibrary(lib, "createQJsensorDetectorHandler", "createObjectSensorHandler", {id}));
    ASSERT_TRUE(fw->startHeadless(QStringLiteral("Sensor.7"), QSize(320, 240)));
    EXPECT_TRUE(fw->sensorType()->isColorSensor());
    QImage red(320, 240, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    fw->setCurrentImage(red);
    CDetectorInfo* info = fw->addDetector(id);
    ASSERT_TRUE(info);
    fw->runJob();
    // 100 x 76 / 255 is about 29.8, so a detector reading the red plane, with 100, would fail
    // clearly.
    EXPECT_NEAR(info->detector()->m_dResult, 100.0 * 76 / 255, 1.0); // grey of pure red
    fw->setCurrentDetector(-1); // uploads the tabs (channel grey) and lets the instance go
    // Must follow the release above, since the upload of the tabs would put the grey channel back.
    // The red plane is 255 throughout, hence 100 below.
    info->detector()->m_nChannelSingle = CHANNEL_RED;
    info->execute();
    EXPECT_NEAR(info->detector()->m_dResult, 100.0, 0.5);
    CDalvin::destroyInstance();
}

#pragma once
// Shared set-up of the alignment plug-in tests: one application object and the
// framework started headless, with the plug-in's detector handler bound from
// the built library through its descriptor's factory.
#include <CDalvin.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CLogger.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <IDetectorHandler.h>
#include <Roi.h>

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

namespace aligntest {

inline QString libraryPath() { return QStringLiteral(ALIGNMENT_TEST_BIN_DIR "/libAlignment.so"); }

inline const QString kContour = QStringLiteral("Navigatable.Detector.ContourAlignment");
inline const QString kEdge = QStringLiteral("Navigatable.Detector.EdgeAlignment");
inline const QString kPattern = QStringLiteral("Navigatable.Detector.PatternMatchingAlignment");

// Application and headless framework (grey sensor, 640 x 480) with the
// plug-in's handler; an empty active job before every test.
inline void ensureFramework()
{
    static bool done = false;
    if (!done) {
        static int argc = 1;
        static char arg0[] = "AlignmentPluginTest";
        static char* argv[] = {arg0, nullptr};
        if (!qApp)
            new QApplication(argc, argv);
        CLogger::setStderrEnabled(false);
        CDalvin* fw = CDalvin::getInstance();
        fw->startHeadless(QStringLiteral("Sensor.1"), QSize(640, 480));
        EXPECT_TRUE(fw->loadPluginLibrary(libraryPath(), QStringLiteral("createAlignmentSensorDetectorHandler"),
                                          QString(), {kContour, kEdge, kPattern}));
        done = true;
    }
    CDalvin::getInstance()->newJob();
    if (CSensor* sensor = CDalvin::getInstance()->sensor())
        sensor->setSensorMode(0);
}

// The image shown while it lives (the framework started), none by default: a
// matching alignment added meanwhile is taught from it, or stays without a
// pattern.
class ImageShown
{
public:
    explicit ImageShown(const QImage& image = QImage()) : m_before(CDalvin::getInstance()->sensor()->currentImage())
    {
        CDalvin::getInstance()->sensor()->setCurrentImage(image);
    }
    ~ImageShown() { CDalvin::getInstance()->sensor()->setCurrentImage(m_before); }
    ImageShown(const ImageShown&) = delete;
    ImageShown& operator=(const ImageShown&) = delete;

private:
    QImage m_before;
};

// An overlay region (by list index) at (row, col) with half sizes, in image pixels.
inline void placeRegion(CImageWidgetOverlay* overlay, int index, double row, double col, double halfHeight,
                        double halfWidth, double angle = 0.0)
{
    CRoiUI* roi = overlay->roiAt(index);
    ASSERT_NE(roi, nullptr);
    CRoi_Rectangle r(row, col, halfHeight, halfWidth, angle);
    r.m_nPurpose = roi->getPurpose();
    roi->setFromRoi(&r);
    roi->setROICordinates();
}

} // namespace aligntest

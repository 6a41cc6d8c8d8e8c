// Contour and pattern-matching tool entries, tab hosts, tabs and result widgets.
#include "QJTestSupport.h"
#include "../../support/ModalAnswer.h"

#include <CChannelSelectionTab.h>
#include <CContourDetectorInfo.h>
#include <CContourDetectorWidget.h>
#include <CPatternMatchingDetectorWidget.h>
#include <CSensor.h>
#include <CCapability.h>
#include <Image.h>
#include <CDetectorUI.h>
#include <CDoubleThresholdF.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CContourResultWidget.h>
#include <CCountourDetectorParamTab2.h>
#include <CMatchingAngleTab.h>
#include <CMatchingDetectorWidget.h>
#include <CMatchingInspectionTab.h>
#include <CPatternMatchingResultWidget.h>
#include <CPatternMatchingDetectorInfo.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_Correlation3.h>
#include <Dtc_ShapeMatching.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace qjtest;
using modalanswer::answering;
using modalanswer::pressing;

namespace {

const QString kContour = QStringLiteral("Navigatable.Detector.Contour");
const QString kPattern = QStringLiteral("Navigatable.Detector.PatternMatching");

CDetectorInfo* addDetector(const QString& id)
{
    ensureFramework();
    static bool registered = false;
    if (!registered) {
        CDalvin::getInstance()->registerDetectorHandler(handler(), {kContour, kPattern});
        registered = true;
    }
    return CDalvin::getInstance()->addDetector(id);
}

TEST(MatchingUi, ToolEntriesAndHosts)
{
    struct Row
    {
        QString id, name, icon, firstHelp;
        int pages;
    };
    for (const Row& row : {Row{kContour, "Contour", "Contour.png", "ZcDetectorContour.html", 3},
                           Row{kPattern, "Pattern Matching", "PatternMatching.png", "ZcDetectorPatternBasic.html", 1}}) {
        SCOPED_TRACE(row.id.toStdString());
        ensureFramework();
        std::unique_ptr<CDetectorUI> entry(handler()->createDetector(row.id));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->id(), row.id);
        EXPECT_EQ(entry->detectorName(), row.name);
        EXPECT_EQ(entry->iconFilePath(), row.icon);
        EXPECT_EQ(entry->showDetectorList(), 1);
        QWidget* host = entry->widget();
        EXPECT_EQ(entry->widget(), host);
        QWidget* result = entry->resultWidget();
        EXPECT_EQ(entry->resultWidget(), result);
        auto* tabs = static_cast<CMatchingDetectorWidget*>(host);
        EXPECT_EQ(tabs->tabWidget()->count(), row.pages); // object sensor: no channel tab
        EXPECT_EQ(tabs->minimumHeight(), 240);
        tabs->tabWidget()->setCurrentIndex(1);
        tabs->tabWidget()->setCurrentIndex(0);
        tabs->onTabChanged(); // a host of one page never changes its page
        EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), row.firstHelp);
        entry->showResultHelp();
        EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), "ZcResult.html");
        delete host;
        delete result;
    }
}

TEST(MatchingUi, TabsFillAndWriteTheCurrentDetector)
{
    auto* info = static_cast<CContourDetectorInfo*>(addDetector(kContour));
    ASSERT_NE(info, nullptr);
    auto* host = static_cast<CMatchingDetectorWidget*>(CDalvin::getInstance()->getNavigatable(kContour)->widget());
    ASSERT_EQ(host->currentInstance(), info);
    CDtc_ShapeMatching* s = info->shapeMatching();
    s->m_dMinScoreMv = 0.5;
    s->m_dAngleStep = 0.0349;
    host->updateData(info);
    auto* processing = static_cast<CMatchingAngleTab*>(host->paramTabs().at(1));
    EXPECT_FLOAT_EQ(processing->minScore()->value(), 50.0f);
    EXPECT_NEAR(processing->angleStep()->value(), 2.0, 0.01);
    processing->minScore()->setValue(37);
    processing->angleStep()->setValue(1);
    host->uploadData();
    EXPECT_NEAR(s->m_dMinScoreMv, 0.37, 1e-6);
    EXPECT_NEAR(s->m_dAngleStep, 0.017453292519943295, 1e-6);
    // The default angle range survives a fill and an upload.
    EXPECT_NEAR(s->m_dAngleStart, -0.3490658503988659, 1e-5);
    EXPECT_NEAR(s->m_dAngleExtent, 0.6981317007977318, 1e-5);
    // Processing II: a 640 x 480 job allows 2 to 10 levels; every upload asks for one match.
    auto* second = static_cast<CCountourDetectorParamTab2*>(host->paramTabs().at(2));
    EXPECT_EQ(second->levels()->minimum(), 2);
    // Its controls keep the other tabs' distance from the frame and each other.
    ASSERT_TRUE(second->layout() && processing->layout());
    EXPECT_EQ(second->layout()->contentsMargins(), processing->layout()->contentsMargins());
    EXPECT_EQ(second->layout()->spacing(), processing->layout()->spacing());
    s->m_lNumMatches = 7;
    host->uploadData();
    EXPECT_EQ(s->m_lNumMatches, 1);
    // Position control from the Inspection tab.
    host->inspectionTab()->positionControlBox()->setCurrentIndex(2);
    EXPECT_EQ(info->positionControlMode(), 2);
    EXPECT_TRUE(s->m_bPosControlActive);
    EXPECT_EQ(info->imageWidgetOverlay()->getROIs().size(), 4);
    host->inspectionTab()->positionControlBox()->setCurrentIndex(0);
    EXPECT_FALSE(s->m_bPosControlActive);
    EXPECT_EQ(info->imageWidgetOverlay()->getROIs().size(), 3);
    // A detector on Auto shown after one with its own contrasts: the boxes
    // hold their defaults, so unticking Auto never takes the other's values.
    s->m_lContrast = 7;
    s->m_lMinContrast = 3;
    host->updateData(info);
    EXPECT_EQ(host->inspectionTab()->contrast()->value(), 7);
    s->m_lContrast = 0;
    s->m_lMinContrast = 0;
    host->updateData(info);
    EXPECT_TRUE(host->inspectionTab()->contrast()->isAuto());
    EXPECT_EQ(host->inspectionTab()->contrast()->value(), 100);
    EXPECT_EQ(host->inspectionTab()->minContrast()->value(), 20);
    // Without a current instance the host does nothing.
    host->disconnectSignal();
    s->m_dMinScoreMv = 0.9;
    host->uploadData();
    EXPECT_DOUBLE_EQ(s->m_dMinScoreMv, 0.9);
}

// On a colour sensor the pattern is cut from the chosen channel: choosing
// another one teaches the pattern anew from the image in that channel. The old
// channel's model was searched in the new one, and the detector failed on the
// very image it was taught on.
TEST(MatchingUi, AnotherChannelTeachesThePatternFromIt)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    const QImage before = fw->sensor()->currentImage();
    fw->setSensorType(QStringLiteral("Sensor.7"));
    for (const QString& id : {kContour, kPattern}) {
        SCOPED_TRACE(id.toStdString());
        auto* info = qobject_cast<CMatchingDetectorInfo*>(addDetector(id));
        ASSERT_NE(info, nullptr);
        // a red square on a blue ground of about the same grey: its edges lie in the red channel
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(40, 75, 241));
        {
            QPainter painter(&image);
            // over the centres of both teach regions, two of its edges inside each
            painter.fillRect(QRect(280, 230, 140, 110), QColor(200, 40, 0));
        }
        fw->setCurrentImage(image);
        std::unique_ptr<CMatchingDetectorWidget> host;
        if (id == kContour)
            host = std::make_unique<CContourDetectorWidget>();
        else
            host = std::make_unique<CPatternMatchingDetectorWidget>();
        ASSERT_NE(host->channelTab(), nullptr);
        host->updateData(info);
        host->channelTab()->setCurrentChannel(6); // red
        EXPECT_EQ(info->detector()->m_nChannelSingle, 6);
        const CImage* pattern = *info->results().pattern;
        ASSERT_NE(pattern, nullptr);
        const int centre = (pattern->m_nRows / 2) * pattern->m_nCols + pattern->m_nCols / 2;
        EXPECT_NEAR(pattern->m_pPlane[0][centre], 200, 2); // the square's red, not its grey
        EXPECT_TRUE(info->detector()->m_bTaught);
        EXPECT_TRUE(info->detector()->m_bPass);
        host->disconnectSignal();
    }
    fw->setSensorType(QStringLiteral("Sensor.1"));
    fw->capabilityTable()->setDefaults();
    fw->setCurrentImage(before);
}

// A search that found nothing has no angle and no scale to mark: the ranges
// show no marker, where they marked -180 degrees and the smallest scale.
TEST(MatchingUi, NothingFoundLeavesNoMarkerOnTheAngleAndScaleRanges)
{
    auto* info = static_cast<CContourDetectorInfo*>(addDetector(kContour));
    ASSERT_NE(info, nullptr);
    auto* host = static_cast<CMatchingDetectorWidget*>(CDalvin::getInstance()->getNavigatable(kContour)->widget());
    host->updateData(info);
    auto* angles = static_cast<CMatchingAngleTab*>(host->paramTabs().at(1));
    auto* scales = static_cast<CCountourDetectorParamTab2*>(host->paramTabs().at(2));
    for (const int found : {1, 0}) {
        *info->results().instances = found;
        *info->results().angle = 0.1;
        info->shapeMatching()->m_dScale = found ? 1.05 : 0.0;
        angles->updateData(info, true);
        scales->updateData(info, true);
        EXPECT_EQ(angles->angleRange()->hasResult(), found == 1);
        EXPECT_EQ(scales->scaleRange()->hasResult(), found == 1);
        if (found) {
            EXPECT_FLOAT_EQ(angles->angleRange()->resultValue(), float(0.1 * 57.29577951308232));
            EXPECT_FLOAT_EQ(scales->scaleRange()->resultValue(), 1.05f);
        }
    }
    host->disconnectSignal();
}

// Under an alignment the angle range is the part's: the marker stands at the found angle
// on the part (the pose's turn taken back), where a part turned 35 degrees with the job
// and found 10 degrees further marked 45, beyond the range it passed in.
TEST(MatchingUi, AngleMarkerReadsTheFoundAngleOnThePartUnderATurnedPose)
{
    auto* info = static_cast<CContourDetectorInfo*>(addDetector(kContour));
    ASSERT_NE(info, nullptr);
    auto* host = static_cast<CMatchingDetectorWidget*>(CDalvin::getInstance()->getNavigatable(kContour)->widget());
    host->updateData(info);
    auto* angles = static_cast<CMatchingAngleTab*>(host->paramTabs().at(1));
    CJob* job = CDalvin::getInstance()->activeJob();
    ASSERT_NE(job, nullptr);
    const double kDeg = std::acos(-1.0) / 180.0;
    struct Case { double poseDeg, foundDeg, markDeg; };
    for (const Case& c : {Case{0, 12, 12}, Case{35, 45, 10}, Case{-170, 175, -15}}) {
        job->setTransformation(CTransformation(12, -7, c.poseDeg * kDeg));
        *info->results().instances = 1;
        *info->results().angle = c.foundDeg * kDeg;
        angles->updateData(info, true);
        EXPECT_NEAR(angles->angleRange()->resultValue(), c.markDeg, 1e-3) << c.poseDeg << " " << c.foundDeg;
    }
    job->setTransformation(CTransformation());
    host->disconnectSignal();
}

TEST(MatchingUi, SavingThePatternAsBmp)
{
    auto* info = addDetector(kPattern);
    ASSERT_NE(info, nullptr);
    auto* host = static_cast<CMatchingDetectorWidget*>(CDalvin::getInstance()->getNavigatable(kPattern)->widget());
    host->updateData(info);
    CMatchingInspectionTab* tab = host->inspectionTab();
    QImage pattern(40, 30, QImage::Format_Grayscale8);
    pattern.fill(90);
    tab->setPatternImage(pattern);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("pattern"));

    // A new name gets ".bmp"; no stray file under the bare name; readable and writable by its owner.
    EXPECT_TRUE(tab->savePatternAs(base));
    EXPECT_FALSE(QFile::exists(base));
    ASSERT_TRUE(QFile::exists(base + ".bmp"));
    EXPECT_FALSE(QImage(base + ".bmp", "BMP").isNull());
    EXPECT_TRUE(QFile::permissions(base + ".bmp") & QFileDevice::ReadOwner);

    // A write-protected file: "No" leaves it alone, "Yes" replaces it and keeps it readable.
    const QString locked = dir.filePath(QStringLiteral("locked.bmp"));
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    QFile::setPermissions(locked, readOnly);
    bool saved = true;
    EXPECT_EQ(answering(pressing(QMessageBox::No), [&] { saved = tab->savePatternAs(locked); }), 1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(QFileInfo(locked).size(), 3);
    EXPECT_EQ(answering(pressing(QMessageBox::Yes), [&] { saved = tab->savePatternAs(locked); }), 1);
    EXPECT_TRUE(saved);
    const QFileDevice::Permissions after = QFile::permissions(locked);
    EXPECT_EQ(after & readOnly, readOnly);
    EXPECT_TRUE(after & QFileDevice::WriteOwner);
    EXPECT_FALSE(QImage(locked, "BMP").isNull());

    // A folder that does not exist: reported, nothing left behind.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/p.bmp"));
    QString report;
    EXPECT_EQ(answering(pressing(QMessageBox::Ok, &report), [&] { saved = tab->savePatternAs(missing); }), 1);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(report.contains(QDir::toNativeSeparators(missing))) << report.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("locked.bmp"), QStringLiteral("pattern.bmp")}));
    host->disconnectSignal();
}

TEST(MatchingUi, ResultWidgets)
{
    auto* info = static_cast<CPatternMatchingDetectorInfo*>(addDetector(kPattern));
    ASSERT_NE(info, nullptr);
    CPatternMatchingResultWidget widget;
    widget.updateResultData(nullptr);
    for (QLineEdit* v : widget.valueFields()) EXPECT_EQ(v->text(), "n/a");
    CDtc_Correlation3* c = info->correlation();
    c->m_nNumInstances = 1;
    c->m_dColumn = 123.456;
    c->m_dRow = 7.04;
    c->m_dAngle = 0.5;
    widget.updateResultData(info);
    const QList<QLineEdit*> v = widget.valueFields();
    EXPECT_EQ(v.at(0)->text(), "123.5 px");
    EXPECT_EQ(v.at(1)->text(), "7.0 px");
    EXPECT_EQ(v.at(4)->text(), "Off");
    EXPECT_EQ(v.at(5)->text(), QString::fromUtf8("28.6°"));
    // Offsets that round to zero read 0.0 from either side.
    c->m_dDeltaColumn = -0.04;
    c->m_dDeltaRow = 0.04;
    c->m_dDeltaAngle = -1e-4;
    c->m_dAngle = -1e-4;
    widget.updateResultData(info);
    EXPECT_EQ(v.at(2)->text(), "0.0 px");
    EXPECT_EQ(v.at(3)->text(), "0.0 px");
    EXPECT_EQ(v.at(5)->text(), QString::fromUtf8("0.0°"));
    EXPECT_EQ(v.at(6)->text(), QString::fromUtf8("0.0°"));
    QString name = info->name();
    QList<int> ids = widget.getResultParamStrings(name);
    EXPECT_FALSE(ids.contains(9));
    QString unknown = QStringLiteral("nobody");
    EXPECT_TRUE(widget.getResultParamStrings(unknown).contains(9));
    CContourResultWidget contour;
    EXPECT_EQ(contour.valueFields().size(), 8);
}

} // namespace

// Tool entry, tab host, result view and parameter tab of the contour alignment.
#include "AlignmentTestSupport.h"

#include <Alg_ShapeMatching.h>
#include <CContourAlignment.h>
#include <CContourAlignmentInfo.h>
#include <CContourAlignmentParamTab.h>
#include <CContourAlignmentResultUI.h>
#include <CContourAlignmentWidget.h>
#include <CPatternMatchingAlignmentParamTab.h>
#include <CDoubleThresholdF.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>

#include <CRoiUI.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace aligntest;

namespace {

CContourAlignment* toolEntry()
{
    return static_cast<CContourAlignment*>(CDalvin::getInstance()->getNavigatable(kContour));
}

TEST(ContourAlignmentUi, ToolEntryAndTabHost)
{
    ensureFramework();
    CContourAlignment* entry = toolEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->widget(), entry->widget());
    EXPECT_EQ(entry->resultWidget(), entry->resultWidget());
    EXPECT_EQ(entry->detectorName(), QStringLiteral("Contour detection"));
    EXPECT_EQ(entry->showDetectorList(), 2);
    auto* host = static_cast<CContourAlignmentWidget*>(entry->widget());
    ASSERT_EQ(host->tabWidget()->count(), 1); // grey sensor: no channel tab
    host->tabWidget()->setTabText(0, QStringLiteral("x"));
    host->reloadString();
    EXPECT_EQ(host->tabWidget()->tabText(0), QCoreApplication::translate("CContourAlignment", "m_Parameters"));
    // Without an alignment in the job, activating binds nothing.
    host->disconnectSignal();
    EXPECT_TRUE(entry->activate());
    EXPECT_EQ(host->currentInstance(), nullptr);
}

// The tool entry must let go of its instance when the job deletes it: after the
// current alignment is removed or the job replaced, activating binds nothing
// (it used to bind the deleted instance and crash).
TEST(ContourAlignmentUi, EntryForgetsDeletedInstances)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    CContourAlignment* entry = toolEntry();
    ASSERT_NE(entry, nullptr);
    auto* host = static_cast<CContourAlignmentWidget*>(entry->widget());
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "removed" : "job replaced");
        CDetectorInfo* info = fw->addDetector(kContour);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(fw->currentToolEntry(), entry);
        ASSERT_EQ(entry->detectorInfo(), info);
        if (way == 0) ASSERT_TRUE(fw->removeDetector(fw->activeJob()->indexOf(info)));
        else fw->newJob();
        EXPECT_EQ(entry->detectorInfo(), nullptr);
        EXPECT_EQ(fw->currentToolEntry(), nullptr);
        EXPECT_TRUE(entry->activate());
        EXPECT_EQ(host->currentInstance(), nullptr);
    }
    // An instance deleted behind the framework's back is forgotten as well.
    auto* loose = static_cast<CDetectorInfo*>(fw->addDetector(kContour));
    ASSERT_EQ(entry->detectorInfo(), loose);
    fw->activeJob()->removeDetector(fw->activeJob()->indexOf(loose));
    EXPECT_EQ(entry->detectorInfo(), nullptr);
    fw->newJob();
}

TEST(ContourAlignmentUi, ResultViewFormats)
{
    ensureFramework();
    auto* info = static_cast<CContourAlignmentInfo*>(CDalvin::getInstance()->addDetector(kContour));
    ASSERT_NE(info, nullptr);
    CContourAlignmentResultUI view;
    CAlg_ShapeMatching* a = info->algorithm();
    a->m_bPass = true;
    a->m_nNumInstances = 0;
    view.updateResultData(info);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view.field(i)->text(), QCoreApplication::translate("CContourAlignmentResultUI", "m_n/a"));
    a->m_nNumInstances = 1;
    a->m_dCol = 123.456;
    a->m_dAngle = 0.5;
    a->m_dDeltaRow = -2.04;
    view.updateResultData(info);
    EXPECT_EQ(view.field(0)->text(), QStringLiteral("123.5 px"));
    EXPECT_EQ(view.field(3)->text(), QStringLiteral("-2.0 px"));
    EXPECT_EQ(view.field(4)->text(), QStringLiteral("28.6") + QChar(176));
    EXPECT_FALSE(view.field(0)->isReadOnly());
    EXPECT_TRUE(view.field(2)->isReadOnly());
    // Found but outside the pass range: the job takes no pose from it.
    a->m_bPass = false;
    view.updateResultData(info);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view.field(i)->text(), QCoreApplication::translate("CContourAlignmentResultUI", "m_n/a"));
    QString text;
    const QList<int> ids = view.getResultParamStrings(text);
    ASSERT_GE(ids.size(), 7);
    EXPECT_EQ(ids.mid(ids.size() - 7), QList<int>({3, 4, 5, 6, 7, 8, 9}));
}

TEST(ContourAlignmentUi, ParameterTabUploadsAndShowsResultsOnly)
{
    ensureFramework();
    auto* info = static_cast<CContourAlignmentInfo*>(CDalvin::getInstance()->addDetector(kContour));
    ASSERT_NE(info, nullptr);
    CContourAlignmentParamTab tab;
    tab.show();
    tab.updateData(info, false);
    EXPECT_FLOAT_EQ(tab.angleRange()->minimumValue(false), -20.0f);
    EXPECT_FLOAT_EQ(tab.angleRange()->maximumValue(false), 20.0f);
    EXPECT_TRUE(tab.angleStep()->isAuto());
    EXPECT_TRUE(tab.contrast()->isAuto());

    tab.angleStep()->setAuto(false);
    tab.angleStep()->setValue(1.0f);
    tab.minScore()->setValue(70.0f);
    tab.contrast()->setAuto(false);
    tab.contrast()->setValue(40);
    tab.uploadData();
    CAlg_ShapeMatching* a = info->algorithm();
    EXPECT_DOUBLE_EQ(a->m_dAngleStep, 0.017453292519943295);
    EXPECT_DOUBLE_EQ(a->m_dMinScoreHalcon, 0.7);
    EXPECT_EQ(a->m_lContrast, 40);
    EXPECT_EQ(a->m_lMinContrast, 0);
    tab.angleStep()->setAuto(true);
    tab.uploadData();
    EXPECT_EQ(a->m_dAngleStep, 0.0);

    // The angle bar marks the turn a passing search found, not a look-alike's.
    a->m_nNumInstances = 1;
    a->m_dAngle = 0.2;
    const double degrees = 0.2 * 180.0 / 3.14159265358979323846;
    for (bool pass : {true, false}) {
        a->m_bPass = pass;
        tab.updateData(info, true);
        EXPECT_NEAR(tab.angleRange()->resultValue(), pass ? degrees : tab.angleRange()->startValueRange(), 1e-3) << pass;
    }

    // A result refresh leaves what the user typed.
    tab.minScore()->setValue(33.0f);
    a->m_dMinScoreHalcon = 0.9;
    tab.updateData(info, true);
    EXPECT_FLOAT_EQ(tab.minScore()->value(), 33.0f);

    // An alignment on Auto shown after one with its own contrast: the boxes
    // hold their defaults, so unticking Auto never takes the other's 40.
    a->m_lContrast = 0;
    tab.updateData(info, false);
    EXPECT_TRUE(tab.contrast()->isAuto());
    EXPECT_EQ(tab.contrast()->value(), 100);
    EXPECT_EQ(tab.minContrast()->value(), 20);
}

TEST(ContourAlignmentUi, SavingThePatternWritesOnlyTheBitmap)
{
    ensureFramework();
    CContourAlignmentParamTab tab;
    QImage pattern(8, 6, QImage::Format_Grayscale8);
    pattern.fill(90);
    tab.setPattern(pattern);
    QTemporaryDir dir;
    for (const char* name : {"pattern", "upper.BMP", "done.bmp"}) {
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(tab.savePatternAs(path)) << name;
        const QString expected = path.endsWith(QLatin1String(".bmp")) ? path : path + QStringLiteral(".bmp");
        EXPECT_TRUE(QFile::exists(expected)) << name;
        EXPECT_EQ(QImage(expected).size(), QSize(8, 6));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pattern"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// Replacing a file, saving the teach mask beside the pattern, reporting a failure.
class SavingTab : public CContourAlignmentParamTab
{
public:
    using CContourAlignmentParamTab::CContourAlignmentParamTab;
    bool answer = true;
    QStringList failures;

protected:
    bool confirmOverwrite(const QString&) override { return answer; }
    void reportSaveFailure(const QString& text) override { failures << text; }
};

TEST(ContourAlignmentUi, SavingThePatternReplacesWholeKeepsItReadableWithItsMask)
{
    ensureFramework();
    auto* info = static_cast<CContourAlignmentInfo*>(CDalvin::getInstance()->addDetector(kContour));
    ASSERT_NE(info, nullptr);
    SavingTab tab;
    tab.updateData(info, false);
    QImage pattern(8, 6, QImage::Format_Grayscale8);
    pattern.fill(90);
    tab.setPattern(pattern);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.bmp"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a bitmap");
    }
    // What an earlier save left: writable but unreadable by anyone.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteUser | QFileDevice::WriteOwner));
    ASSERT_TRUE(tab.savePatternAs(path));
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    EXPECT_EQ(QImage(path).size(), QSize(8, 6));
    EXPECT_TRUE(tab.failures.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.bmp"}); // no temporary file left

    // A free-shape teach region: its mask goes beside the pattern.
    CRoiUI* teach = info->imageWidgetOverlay()->roiAt(1);
    ASSERT_NE(teach, nullptr);
    teach->setShape(0x30);
    const QImage mask = tab.teachMaskImage();
    ASSERT_FALSE(mask.isNull());
    ASSERT_TRUE(tab.savePatternAs(dir.filePath(QStringLiteral("masked"))));
    const QImage saved(dir.filePath(QStringLiteral("masked_mask.bmp")));
    EXPECT_EQ(saved.size(), mask.size());
    EXPECT_EQ(qGray(saved.pixel(0, 0)), 255);

    // A place that cannot be written: reported, nothing left behind.
    EXPECT_FALSE(tab.savePatternAs(dir.filePath(QStringLiteral("missing/pattern.bmp"))));
    EXPECT_EQ(tab.failures.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/pattern.bmp"))));
}

// A new alignment with no image to be taught from has no pattern yet: its page
// says how to teach one, not that the pattern is invalid; a pattern that gave no
// model is invalid. Added on an image, it is taught there and warns of nothing.
TEST(MatchingAlignmentUi, PatternWarningSaysWhatToDo)
{
    ensureFramework();
    const QString hint = QCoreApplication::translate("CMatchingAlignmentParamTab", "m_Not taught");
    const QString howTo = QCoreApplication::translate("CMatchingAlignmentParamTab", "m_Move the pattern region to teach a pattern");
    const QString invalid = QCoreApplication::translate("CMatchingAlignmentParamTab", "m_Inavalid Pattern");
    ASSERT_NE(hint, invalid);
    for (const QString& id : {kContour, kPattern}) {
        SCOPED_TRACE(id.toStdString());
        std::unique_ptr<CMatchingAlignmentParamTab> tab;
        if (id == kContour)
            tab = std::make_unique<CContourAlignmentParamTab>();
        else
            tab = std::make_unique<CPatternMatchingAlignmentParamTab>();
        tab->show();
        // An asymmetric dark part over the new regions' place, the image centre.
        QImage part(640, 480, QImage::Format_Grayscale8);
        part.fill(200);
        {
            QPainter p(&part);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 40, 40));
            p.drawPolygon(QPolygon({{290, 210}, {350, 210}, {350, 240}, {320, 240}, {320, 270}, {290, 270}}));
        }
        const ImageShown onPart(part);
        CDetectorInfo* taught = CDalvin::getInstance()->addDetector(id);
        ASSERT_NE(taught, nullptr);
        tab->updateData(taught, false);
        EXPECT_TRUE(taught->alignmentDetector()->m_bTaught);
        EXPECT_FALSE(tab->invalidPatternLabel()->isVisible());

        const ImageShown noImage;
        CDetectorInfo* info = CDalvin::getInstance()->addDetector(id);
        ASSERT_NE(info, nullptr);
        tab->updateData(info, false);
        ASSERT_FALSE(info->alignmentDetector()->m_bTaught);
        EXPECT_TRUE(tab->invalidPatternLabel()->isVisible());
        EXPECT_EQ(tab->invalidPatternLabel()->text(), hint);
        EXPECT_EQ(tab->invalidPatternLabel()->toolTip(), howTo);
        tab->reloadString();
        EXPECT_EQ(tab->invalidPatternLabel()->text(), hint);
        QImage flat(8, 6, QImage::Format_Grayscale8);
        flat.fill(90);
        tab->setPattern(flat);
        EXPECT_EQ(tab->invalidPatternLabel()->text(), invalid);
    }
}

} // namespace

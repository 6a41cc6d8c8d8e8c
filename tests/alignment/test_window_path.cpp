// A person's way through the main window: detectors and alignments added from
// the tool list, their regions dragged onto the part, Run, Save as, the window
// closed, a fresh window, Open, Run: every entry gives the verdict and the
// values it gave before saving. The shared example jobs open and run with the
// verdicts their regions call for.
#include "AlignmentJobSupport.h"
#include "../support/ModalAnswer.h"

#include <Alg_Correlation3.h>
#include <Alg_Edge2.h>
#include <Alg_ShapeMatching.h>
#include <CDetectorUI.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CThresholdBase.h>
#include <CSensor.h>
#include <Dtc_Blob.h>
#include <Dtc_Caliper.h>
#include <Dtc_Correlation3.h>
#include <Dtc_ShapeMatching.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace jobtest;

namespace {

void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Drags a region of the current detector to an image position, gripped
// `grip` image pixels right of its centre (clear of a region inside it).
void dragRegionTo(CMainWindow* win, CDetectorInfo* info, int index, double row, double col, double grip = 0)
{
    CImageWidget* w = win->imageWindow()->imageWidget();
    CRoiUI* roi = info->imageWidgetOverlay()->roiAt(index);
    ASSERT_NE(roi, nullptr);
    // display coordinates stand at the view's origin (further in beside a region before the image)
    const QPointF offset = QPointF(grip * w->zoom(), 0) + w->displayOrigin();
    const QPointF from = roi->getCenter() + offset;
    const QPointF to = QPointF((col + 0.5) * w->zoom(), (row + 0.5) * w->zoom()) + offset;
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
    // the mouse moves the region by whole screen pixels, more than one image pixel each below zoom 1
    const double reach = std::max(1.0, 1.0 / w->zoom());
    ASSERT_NEAR(roi->getROI()->GetCenterRow(), row, reach) << "region " << index << " not dragged";
    ASSERT_NEAR(roi->getROI()->GetCenterCol(), col, reach) << "region " << index << " not dragged";
}

// Picks a tool in the list and presses "Add"; the new entry is current.
CDetectorInfo* addFromToolList(CMainWindow* win, const QString& id)
{
    for (int i = 0; i < win->toolList()->count(); ++i) {
        if (win->toolList()->item(i)->data(Qt::UserRole).toString() != id)
            continue;
        win->toolList()->setCurrentRow(i);
        win->onAddDetector();
        QApplication::processEvents();
        CJob* job = CDalvin::getInstance()->activeJob();
        return job ? job->getCurrentDetector() : nullptr;
    }
    return nullptr;
}

// Runs `call` (a menu command), answering the file chooser it opens with
// `path` typed into its name field as a person does: QFileDialog::selectFile
// leaves that field alone once it has the focus, and whether the chooser is
// active when first seen depends on how fast it was built. A message box
// instead is recorded and closed; a chooser that does not take the path fails
// the test and is closed. True when a chooser took the path.
template <typename Call>
bool answeringFileChooser(const QString& path, QStringList* messages, Call call)
{
    bool taken = false;
    modalanswer::answering(
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                *messages << box->text();
                box->reject();
                return;
            }
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr) << modal->metaObject()->className();
            if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                chooser->selectFile(path);
            taken = chooser->selectedFiles() == QStringList{path};
            EXPECT_TRUE(taken) << "the chooser holds " << chooser->selectedFiles().join(',').toStdString();
            QMetaObject::invokeMethod(chooser, taken ? "accept" : "reject");
        },
        call);
    return taken;
}

bool isTransitionBox(const QComboBox* box) { return box->count() == 2 && box->itemText(1) == QStringLiteral("dark/light"); }

// Chooses "dark/light" in both transition boxes of the edge alignment's page
// (its edges seen from outside the bright part), its tab brought forward (a
// colour sensor shows the channel first); returns how many it set.
int chooseDarkToLight(CMainWindow* win)
{
    for (QTabWidget* tabs : win->findChildren<QTabWidget*>()) {
        for (int t = 0; tabs->isVisible() && t < tabs->count(); ++t) {
            const QList<QComboBox*> boxes = tabs->widget(t)->findChildren<QComboBox*>();
            if (std::any_of(boxes.begin(), boxes.end(), isTransitionBox))
                tabs->setCurrentIndex(t);
        }
    }
    QApplication::processEvents();
    int changed = 0;
    for (QComboBox* box : win->findChildren<QComboBox*>()) {
        if (!box->isVisible() || !isTransitionBox(box))
            continue;
        box->setCurrentIndex(1);
        ++changed;
    }
    QApplication::processEvents();
    return changed;
}

// The notes the current page's result view shows.
QString notesShown(CDalvin* fw)
{
    QStringList texts;
    for (QLabel* label : fw->currentToolEntry()->resultWidget()->findChildren<QLabel*>())
        if (label->isVisible() && label->wordWrap())
            texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

struct Seen
{
    QList<Outcome> entries;
    double caliper = 0;
    int blobs = 0;
    double edgeRow = 0, edgeCol = 0;
    CTransformation pose;
};

Seen seen(CJob* job)
{
    Seen s;
    s.entries = outcomes(job);
    for (CDetectorInfo* info : job->detectors()) {
        if (auto* c = dynamic_cast<CDtc_Caliper*>(info->detector()))
            s.caliper = c->m_dDistance;
        if (auto* b = dynamic_cast<CDtc_Blob*>(info->detector()))
            s.blobs = b->m_nNumBlob;
        if (auto* e = dynamic_cast<CAlg_Edge2*>(info->alignmentDetector())) {
            s.edgeRow = e->m_dPosRow;
            s.edgeCol = e->m_dPosCol;
        }
    }
    s.pose = job->transformation();
    return s;
}

} // namespace

// Every case works on the object sensor; it starts a fresh framework with its
// main window shown at a person's screen size where it needs one.
class AlignmentWindowPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!built("libQJ.so"))
            GTEST_SKIP() << "object plug-in not built";
        ensureApplication();
    }
    void TearDown() override { CDalvin::destroyInstance(); }

    // A fresh framework (the program started anew) and its main window at 1280x800.
    CMainWindow* startProgram(const SensorCase& sensor = kObjectSensor)
    {
        fw = freshFramework(sensor);
        CMainWindow* win = fw->mainWindow();
        if (win) {
            win->resize(1280, 800);
            win->show();
            QApplication::processEvents();
        }
        return win;
    }

    CDalvin* fw = nullptr;
};

// The tall blob region whole on the image, or reaching before its top: the
// view then takes in more and the regions dragged after it land between
// pixels, where the alignments still read no move on their taught image.
TEST_F(AlignmentWindowPath, VerdictsAndValuesSurviveSaveCloseAndOpen)
{
    for (double blobRow : {230.0, 180.0}) {
        SCOPED_TRACE(testing::Message() << "blob region at row " << blobRow);
        CMainWindow* win = startProgram();
        ASSERT_NE(win, nullptr);

        CDetectorInfo* brightness = addFromToolList(win, "Navigatable.Detector.Brightness");
        ASSERT_NE(brightness, nullptr);
        dragRegionTo(win, brightness, 0, 340, 232); // across the small hole's rim
        CDetectorInfo* caliper = addFromToolList(win, "Navigatable.Detector.Caliper");
        ASSERT_NE(caliper, nullptr);
        dragRegionTo(win, caliper, 0, 180, 200); // across the left round hole
        CDetectorInfo* blob = addFromToolList(win, "Navigatable.Detector.Blob");
        ASSERT_NE(blob, nullptr);
        dragRegionTo(win, blob, 0, blobRow, 320);

        // The pattern alignment is the job's: its search region over the slot, the
        // teach region dragged onto the slot teaches it.
        CDetectorInfo* pattern = addFromToolList(win, kPatternAlignment);
        ASSERT_NE(pattern, nullptr);
        dragRegionTo(win, pattern, 0, 178, 335, 60);
        dragRegionTo(win, pattern, 1, 178, 335);
        CDetectorInfo* contour = addFromToolList(win, kContourAlignment);
        ASSERT_NE(contour, nullptr);
        dragRegionTo(win, contour, 0, 178, 335, 60);
        dragRegionTo(win, contour, 1, 180, 200); // a round hole: the search region grows to hold it
        // The edge alignment's regions start across the part's left and top
        // sides: the vertical one moved along the top side, the transitions
        // chosen on its page.
        CDetectorInfo* edge = addFromToolList(win, kEdgeAlignment);
        ASSERT_NE(edge, nullptr);
        dragRegionTo(win, edge, 1, 110, 360);
        EXPECT_EQ(chooseDarkToLight(win), 2);
        CJob* job = fw->activeJob();
        ASSERT_EQ(job->alignmentDetectorInfo(), pattern);

        win->onRunJob();
        QApplication::processEvents();
        const Seen before = seen(job);
        ASSERT_EQ(before.entries.size(), 6);
        EXPECT_TRUE(pattern->alignmentDetector()->m_bPass);
        EXPECT_TRUE(contour->alignmentDetector()->m_bPass);
        EXPECT_TRUE(edge->alignmentDetector()->m_bPass);
        EXPECT_NEAR(before.edgeCol, 120.0, 1.5);
        EXPECT_NEAR(before.edgeRow, 110.0, 1.5);
        // Each alignment on its own taught image: no move.
        auto* correlation = static_cast<CAlg_Correlation3*>(pattern->alignmentDetector());
        EXPECT_NEAR(correlation->m_dDeltaRow, 0.0, 0.05);
        EXPECT_NEAR(correlation->m_dDeltaCol, 0.0, 0.05);
        auto* shape = static_cast<CAlg_ShapeMatching*>(contour->alignmentDetector());
        EXPECT_NEAR(shape->m_dDeltaRow, 0.0, 0.05);
        EXPECT_NEAR(shape->m_dDeltaCol, 0.0, 0.05);
        EXPECT_NEAR(before.pose.m_dRow, 0.0, 0.05);
        EXPECT_NEAR(before.pose.m_dCol, 0.0, 0.05);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("path.zjob"));
        QStringList messages;
        ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onSaveJobAs(); })) << messages.join(" | ").toStdString();
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(win->close());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

        win = startProgram();
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onOpenJob(); })) << messages.join(" | ").toStdString();
        win->onRunJob();
        QApplication::processEvents();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        const Seen after = seen(fw->activeJob());
        ASSERT_EQ(after.entries.size(), before.entries.size());
        for (int i = 0; i < before.entries.size(); ++i) {
            SCOPED_TRACE(before.entries.at(i).name.toStdString());
            EXPECT_EQ(after.entries.at(i).name, before.entries.at(i).name);
            EXPECT_EQ(after.entries.at(i).pass, before.entries.at(i).pass);
            EXPECT_NEAR(after.entries.at(i).result, before.entries.at(i).result, 0.01);
        }
        EXPECT_NEAR(after.caliper, before.caliper, 0.01);
        EXPECT_EQ(after.blobs, before.blobs);
        EXPECT_NEAR(after.edgeCol, before.edgeCol, 0.01);
        EXPECT_NEAR(after.edgeRow, before.edgeRow, 0.01);
        EXPECT_NEAR(after.pose.m_dRow, before.pose.m_dRow, 0.01);
        EXPECT_NEAR(after.pose.m_dCol, before.pose.m_dCol, 0.01);
    }
}

namespace {

// What a matching detector (correlation or shape) last found.
struct Match
{
    bool pass = false;
    int instances = -1;
    double row = 0, col = 0, deltaRow = 0, deltaCol = 0;
};

template <class D>
Match matchOf(const D* d)
{
    return {d->m_bPass, d->m_nNumInstances, d->m_dRow, d->m_dColumn, d->m_dDeltaRow, d->m_dDeltaColumn};
}

Match matchOf(CDetectorInfo* info)
{
    if (auto* c = dynamic_cast<CDtc_Correlation3*>(info->detector()))
        return matchOf(c);
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(info->detector()))
        return matchOf(s);
    return {};
}

} // namespace

// A matching detector's pattern region dragged onto the left round hole, out
// of its search region, takes the search region with it: the run finds the
// hole where it was taught, not the best look-alike inside the search region
// as it was (the slot, 135 px away). A second one's search region dragged off
// its pattern region is not searched and fails, and its page says why. Saved,
// closed and opened again, both give what the session gave.
TEST_F(AlignmentWindowPath, MatchingDetectorsFindThePatternWhereItWasTaught)
{
    const QString note = QStringLiteral(
        "The pattern region reaches out of the search region: not searched. Move it inside, or widen the search region.");
    auto noteShown = [this] {
        for (QLabel* label : fw->currentToolEntry()->resultWidget()->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(QStringLiteral("search region")))
                return label->text();
        return QString();
    };
    for (const QString& id :
         {QStringLiteral("Navigatable.Detector.PatternMatching"), QStringLiteral("Navigatable.Detector.Contour")}) {
        SCOPED_TRACE(id.toStdString());
        CMainWindow* win = startProgram();
        ASSERT_NE(win, nullptr);
        CDetectorInfo* held = addFromToolList(win, id);
        ASSERT_NE(held, nullptr);
        dragRegionTo(win, held, 1, 180, 200);
        CDetectorInfo* left = addFromToolList(win, id);
        ASSERT_NE(left, nullptr);
        dragRegionTo(win, left, 1, 180, 200);
        dragRegionTo(win, left, 0, 300, 420, 60);
        EXPECT_EQ(noteShown(), note);
        win->onRunJob();
        QApplication::processEvents();
        const Match found = matchOf(held), missed = matchOf(left);
        EXPECT_TRUE(found.pass);
        EXPECT_GE(found.instances, 1);
        EXPECT_NEAR(found.row, 180.0, 1.0);
        EXPECT_NEAR(found.col, 200.0, 1.0);
        EXPECT_NEAR(found.deltaRow, 0.0, 1.0);
        EXPECT_NEAR(found.deltaCol, 0.0, 1.0);
        EXPECT_FALSE(missed.pass);
        EXPECT_EQ(missed.instances, 0);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.zjob"));
        QStringList messages;
        ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onSaveJobAs(); }))
            << messages.join(" | ").toStdString();
        EXPECT_TRUE(win->close());
        win = startProgram();
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onOpenJob(); }))
            << messages.join(" | ").toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        win->onRunJob();
        QApplication::processEvents();
        CJob* job = fw->activeJob();
        ASSERT_EQ(job->detectorCount(), 2);
        const Match again = matchOf(job->detectorInfoAt(0)), missedAgain = matchOf(job->detectorInfoAt(1));
        EXPECT_EQ(again.pass, found.pass);
        EXPECT_NEAR(again.row, found.row, 0.01);
        EXPECT_NEAR(again.col, found.col, 0.01);
        EXPECT_FALSE(missedAgain.pass);
        EXPECT_EQ(missedAgain.instances, 0);
        ASSERT_TRUE(fw->setCurrentDetector(1));
        QApplication::processEvents();
        EXPECT_EQ(noteShown(), note);
    }
}

namespace {

// Which detectors' overlays draw anything while each entry of the job list is
// chosen, one line per page ("Caliper 1: Brightness 1 Caliper 1").
QStringList drawnPerPage(CMainWindow* win, CJob* job)
{
    QStringList pages;
    CImageWidget* w = win->imageWindow()->imageWidget();
    for (int page = 0; page < job->detectorCount(); ++page) {
        win->detectorList()->setCurrentRow(page);
        QApplication::processEvents();
        QString line = job->detectorInfoAt(page)->name() + QLatin1Char(':');
        for (CDetectorInfo* info : job->detectors()) {
            QImage layer(w->size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter painter(&layer);
                info->imageWidgetOverlay()->paint(&painter);
            }
            bool drawn = false;
            for (int y = 0; y < layer.height() && !drawn; ++y)
                for (int x = 0; x < layer.width() && !drawn; ++x)
                    drawn = qAlpha(layer.pixel(x, y)) != 0;
            if (drawn)
                line += QLatin1Char(' ') + info->name();
        }
        pages << line;
    }
    return pages;
}

} // namespace

// A job opened from its file shows on each page the regions it showed there
// before it was saved: the caliper and the edge alignment draw theirs on their
// own pages only, also when the job is opened with another detector chosen.
TEST_F(AlignmentWindowPath, EachPageDrawsTheSameRegionsAfterReopen)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    for (const QString& id : {QStringLiteral("Navigatable.Detector.Brightness"),
                              QStringLiteral("Navigatable.Detector.Caliper"), kEdgeAlignment})
        ASSERT_NE(addFromToolList(win, id), nullptr) << id.toStdString();
    CJob* job = fw->activeJob();
    const QStringList before = drawnPerPage(win, job);
    ASSERT_EQ(before.size(), 3);
    EXPECT_FALSE(before.at(0).contains(QStringLiteral("Caliper"))) << before.at(0).toStdString();
    EXPECT_TRUE(before.at(1).contains(QStringLiteral("Caliper"))) << before.at(1).toStdString();
    win->detectorList()->setCurrentRow(0); // saved with the brightness chosen

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.zjob"));
    QStringList messages;
    ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onSaveJobAs(); })) << messages.join(" | ").toStdString();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(win->close());

    win = startProgram();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onOpenJob(); })) << messages.join(" | ").toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    ASSERT_EQ(fw->activeJob()->detectorCount(), 3);
    EXPECT_EQ(drawnPerPage(win, fw->activeJob()).join('\n').toStdString(), before.join('\n').toStdString());
}

// The example jobs as a person left them: three alignments after seven
// detectors. The edge alignment (the job's, being first) never took a
// reference edge position; the contour and pattern alignments have their teach
// regions outside their search regions. None of them may pass or move the
// job, so the seven detectors look where they were drawn and give what the
// same job without its alignments gives; reopened and saved again, nothing
// changes.
TEST_F(AlignmentWindowPath, ExampleJobsOpenAndRunWithTheirVerdicts)
{
    for (const char* file : {"ten-detectors.zjob", "object-demo.zjob"}) {
        SCOPED_TRACE(file);
        QTemporaryDir dir;
        QString path = QStringLiteral(ALIGNMENT_TEST_JOBS_DIR "/") + file;
        QList<Outcome> first;
        for (int round = 0; round < 2; ++round) {
            fw = freshFramework(kObjectSensor);
            ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
            CJob* job = fw->activeJob();
            ASSERT_EQ(job->detectorCount(), 10);
            fw->runJob();
            const QList<Outcome> seen = outcomes(job);
            for (int i = 7; i < 10; ++i)
                EXPECT_FALSE(seen.at(i).pass) << "round " << round << ": " << seen.at(i).name.toStdString();
            EXPECT_EQ(job->transformation().m_dRow, 0.0);
            EXPECT_EQ(job->transformation().m_dCol, 0.0);
            if (round == 0)
                first = seen;
            for (int i = 0; i < 10; ++i) {
                EXPECT_EQ(seen.at(i).pass, first.at(i).pass) << seen.at(i).name.toStdString();
                EXPECT_NEAR(seen.at(i).result, first.at(i).result, 1e-3) << seen.at(i).name.toStdString();
            }
            const QString again = dir.filePath(QStringLiteral("again%1.zjob").arg(round));
            ASSERT_TRUE(fw->saveJob(again));
            // Without its alignments the job gives the same for the seven.
            for (int i = 9; i >= 7; --i)
                fw->removeDetector(i);
            fw->runJob();
            const QList<Outcome> plain = outcomes(job);
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(plain.at(i).pass, seen.at(i).pass) << seen.at(i).name.toStdString();
                EXPECT_NEAR(plain.at(i).result, seen.at(i).result, 1e-3) << seen.at(i).name.toStdString();
            }
            path = again;
        }
        for (const Outcome& o : first)
            fprintf(stderr, "%s: %s %s (%g)\n", file, qPrintable(o.name), o.pass ? "pass" : "fail", o.result);
    }
}

// Every entry of a shared job shows a verdict in the job's list after Run, the
// edge alignment (whose stored reference does not match the demo part) among
// them, and again after it is taught anew: red or green, never without one.
TEST_F(AlignmentWindowPath, EveryEntryShowsAVerdictAfterRunAndTeach)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(fw->openJob(QStringLiteral(ALIGNMENT_TEST_JOBS_DIR "/ten-detectors.zjob"))) << fw->lastError().toStdString();
    CJob* job = fw->activeJob();
    ASSERT_EQ(job->detectorCount(), 10);
    QListWidget* list = win->detectorList();
    ASSERT_EQ(list->count(), 10);
    const QColor green(0, 130, 0), red(200, 0, 0);
    auto verdictsShown = [&](const char* when) {
        const QList<Outcome> seen = outcomes(job);
        for (int i = 0; i < list->count(); ++i) {
            const QColor shown = list->item(i)->foreground().color();
            EXPECT_EQ(shown, seen.at(i).pass ? green : red) << when << ": " << seen.at(i).name.toStdString();
        }
    };
    win->onRunJob(); // the Run button
    QApplication::processEvents();
    verdictsShown("after Run");
    CDetectorInfo* edge = nullptr;
    for (CDetectorInfo* info : job->detectors())
        if (info->handlerId() == kEdgeAlignment)
            edge = info;
    ASSERT_NE(edge, nullptr);
    fw->setCurrentDetector(job->indexOf(edge));
    edge->teach();
    QApplication::processEvents();
    verdictsShown("after Teach");
}

// A run made while another detector's page is shown: choosing the alignment
// afterwards shows that run's results, not those of the last run its page saw.
TEST_F(AlignmentWindowPath, AlignmentPageShowsTheLastRun)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    CDetectorInfo* contour = addFromToolList(win, kContourAlignment);
    ASSERT_NE(contour, nullptr);
    dragRegionTo(win, contour, 0, 180, 440, 60);
    dragRegionTo(win, contour, 1, 180, 440); // the right hole
    win->onRunJob();
    QApplication::processEvents();
    ASSERT_NE(addFromToolList(win, QStringLiteral("Navigatable.Detector.Brightness")), nullptr);
    // The part shifted 30 px to the right, run from the brightness page.
    const QImage original = fw->sensor()->currentImage();
    QImage shifted(original.size(), original.format());
    shifted.fill(original.pixel(0, 0));
    {
        QPainter p(&shifted);
        p.drawImage(QPoint(30, 0), original);
    }
    fw->sensor()->setCurrentImage(shifted);
    win->onRunJob();
    QApplication::processEvents();
    auto* shape = static_cast<CAlg_ShapeMatching*>(contour->alignmentDetector());
    ASSERT_TRUE(shape->m_bPass);
    EXPECT_NEAR(shape->m_dCol, 470.0, 0.5);
    fw->setCurrentDetector(fw->activeJob()->indexOf(contour));
    QApplication::processEvents();
    CDetectorUI* page = fw->currentToolEntry();
    ASSERT_NE(page, nullptr);
    const QList<QLineEdit*> fields = page->resultWidget()->findChildren<QLineEdit*>();
    ASSERT_FALSE(fields.isEmpty());
    EXPECT_EQ(fields.first()->text(), QString::number(shape->m_dCol, 'f', 1) + QStringLiteral(" px"));
}

// The edge alignment as a person sets it up in the window: its two search
// regions (they start apart, each across the side it is for) dragged onto the
// part's top and left edges, then the transitions chosen on its page (from
// outside, dark to bright): it passes on Run.
TEST_F(AlignmentWindowPath, EdgeAlignmentSetUpOnItsPagePasses)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    CDetectorInfo* edge = addFromToolList(win, kEdgeAlignment);
    ASSERT_NE(edge, nullptr);
    dragRegionTo(win, edge, 1, 110, 330);
    dragRegionTo(win, edge, 0, 260, 120);
    EXPECT_EQ(chooseDarkToLight(win), 2);
    win->onRunJob();
    QApplication::processEvents();
    EXPECT_TRUE(edge->alignmentDetector()->m_bTaught);
    EXPECT_TRUE(edge->alignmentDetector()->m_bPass);
}

// The job's edge alignment made to miss the part by a setting on its page (a
// threshold above its edges' strength): the job runs again from the page, and
// every entry shows that run's verdict, the other detector's too (it fails
// where the part is not), not its colour from the Run before.
TEST_F(AlignmentWindowPath, EntriesFollowARunMadeFromTheAlignmentsPage)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    CDetectorInfo* edge = addFromToolList(win, kEdgeAlignment);
    ASSERT_NE(edge, nullptr);
    dragRegionTo(win, edge, 1, 110, 330);
    dragRegionTo(win, edge, 0, 260, 120);
    EXPECT_EQ(chooseDarkToLight(win), 2);
    CDetectorInfo* brightness = addFromToolList(win, QStringLiteral("Navigatable.Detector.Brightness"));
    ASSERT_NE(brightness, nullptr);
    // its range from 0 on its page: it passes on whatever it sees
    for (QDoubleSpinBox* box : win->findChildren<QDoubleSpinBox*>())
        if (box->isVisible() && box->value() == 50.0)
            box->setValue(0.0);
    QApplication::processEvents();
    ASSERT_EQ(brightness->detector()->m_dResultMin, 0.0);
    win->onRunJob();
    QApplication::processEvents();
    const QColor green(0, 130, 0), red(200, 0, 0);
    QListWidget* list = win->detectorList();
    ASSERT_EQ(list->count(), 2);
    ASSERT_TRUE(edge->alignmentDetector()->m_bPass);
    EXPECT_EQ(list->item(1)->foreground().color(), green);

    fw->setCurrentDetector(0);
    QApplication::processEvents();
    QDoubleSpinBox* threshold = nullptr;
    for (QDoubleSpinBox* box : win->findChildren<QDoubleSpinBox*>())
        if (!threshold && box->isVisible() && box->value() == 11.0)
            threshold = box;
    ASSERT_NE(threshold, nullptr) << "the horizontal threshold (11) on the edge alignment's page";
    threshold->setValue(95.0);
    QApplication::processEvents();
    ASSERT_FALSE(edge->alignmentDetector()->m_bPass);
    EXPECT_FALSE(brightness->detector()->m_bPass);
    EXPECT_EQ(list->item(0)->foreground().color(), red);
    EXPECT_EQ(list->item(1)->foreground().color(), red);
}

namespace {

// The verdict the status bar shows beside a detector's page ("Caliper 1: Pass").
QString verdictShown(CMainWindow* win, const QString& name)
{
    for (QLabel* label : win->statusBar()->findChildren<QLabel*>())
        if (label->text().startsWith(name + QStringLiteral(": ")))
            return label->text().mid(name.size() + 2);
    return QString();
}

} // namespace

// Each object detector added and its region dragged across the small hole, as
// a person places it: the verdict beside its page, its entry's colour and its
// result fields are those of the run the drag made, not of the run before.
TEST_F(AlignmentWindowPath, EachDetectorShowsTheRunItsDragMade)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    const QString pass = QCoreApplication::translate("CMainWindow", "m_Pass");
    const QString fail = QCoreApplication::translate("CMainWindow", "m_Fail");
    for (const QString& id : kObjectSensor.plugin.ids) {
        SCOPED_TRACE(id.toStdString());
        CDetectorInfo* info = addFromToolList(win, id);
        ASSERT_NE(info, nullptr);
        dragRegionTo(win, info, 0, 340, 210, 60); // gripped clear of a pattern region
        const bool passed = info->detector()->m_bPass;
        EXPECT_EQ(verdictShown(win, info->name()), passed ? pass : fail);
        const int row = fw->activeJob()->indexOf(info);
        EXPECT_EQ(win->detectorList()->item(row)->foreground().color(), passed ? QColor(0, 130, 0) : QColor(200, 0, 0));
        if (auto* caliper = dynamic_cast<CDtc_Caliper*>(info->detector())) {
            EXPECT_TRUE(passed) << "the caliper across the hole measures its width";
            const QList<QLineEdit*> fields = fw->currentToolEntry()->resultWidget()->findChildren<QLineEdit*>();
            ASSERT_FALSE(fields.isEmpty());
            EXPECT_EQ(fields.first()->text(), QString::number(caliper->m_dDistance, 'f', 1) + QStringLiteral(" px"));
        }
    }
}

// A matching alignment that is not the job's (an edge alignment comes first)
// is searched when its teach or search region is dragged, as the job's own
// is: its page shows where it found the taught place, or that it could not
// search, and the verdict beside its page agrees, before any Run.
TEST_F(AlignmentWindowPath, AlignmentTaughtBehindTheJobsOneShowsItsSearch)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    CDetectorInfo* edge = addFromToolList(win, kEdgeAlignment);
    ASSERT_NE(edge, nullptr);
    const QString pass = QCoreApplication::translate("CMainWindow", "m_Pass");
    for (const QString& id : {kContourAlignment, kPatternAlignment}) {
        SCOPED_TRACE(id.toStdString());
        CDetectorInfo* info = addFromToolList(win, id);
        ASSERT_NE(info, nullptr);
        dragRegionTo(win, info, 0, 178, 335, 60);
        dragRegionTo(win, info, 1, 178, 335); // the slot: taught there
        ASSERT_EQ(fw->activeJob()->alignmentDetectorInfo(), edge);
        const CAlignment* a = info->alignmentDetector();
        ASSERT_TRUE(a->m_bTaught);
        EXPECT_TRUE(a->m_bPass);
        EXPECT_NEAR(a->m_FoundPose.m_dRow, a->m_TeachPose.m_dRow, 0.5);
        EXPECT_NEAR(a->m_FoundPose.m_dCol, a->m_TeachPose.m_dCol, 0.5);
        EXPECT_EQ(verdictShown(win, info->name()), pass);
        const QList<QLineEdit*> fields = fw->currentToolEntry()->resultWidget()->findChildren<QLineEdit*>();
        ASSERT_FALSE(fields.isEmpty());
        EXPECT_EQ(fields.first()->text(), QString::number(a->m_FoundPose.m_dCol, 'f', 1) + QStringLiteral(" px"));
        // Its page names the alignment that moves the others; it said nothing
        // of it, as if this one did.
        EXPECT_TRUE(notesShown(fw).contains(edge->name())) << notesShown(fw).toStdString();
        // Its search region dragged off the taught place: not searched, and
        // the page and the verdict say so at once, not after the next Run.
        dragRegionTo(win, info, 0, 340, 335, 60);
        EXPECT_FALSE(a->m_bPass);
        EXPECT_EQ(verdictShown(win, info->name()), QCoreApplication::translate("CMainWindow", "m_Fail"));
        EXPECT_EQ(fields.first()->text(), QCoreApplication::translate("CMainWindow", "m_n/a"));
    }
    // The job's own alignment names none; switched off, the next one moves
    // the job, and the last names that one.
    CJob* job = fw->activeJob();
    auto show = [&](CDetectorInfo* info) {
        fw->setCurrentDetector(job->indexOf(info));
        QApplication::processEvents();
        return notesShown(fw);
    };
    EXPECT_FALSE(show(edge).contains(edge->name()));
    edge->setActiveFlag(0);
    CDetectorInfo* next = job->alignmentDetectorInfo();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, edge);
    EXPECT_FALSE(show(next).contains(next->name()));
    const QString last = show(job->detectorInfoAt(job->detectorCount() - 1));
    EXPECT_TRUE(last.contains(next->name())) << last.toStdString();
    EXPECT_FALSE(last.contains(edge->name())) << last.toStdString();
}

// Every region a person drags changes the job: its teach regions as well as
// its search regions, on the alignments' pages as on a detector's. Closing
// the window then asks whether to save it, and no drag is lost unasked.
TEST_F(AlignmentWindowPath, EveryDraggedRegionMarksTheJobChanged)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    struct Case
    {
        QString id;
        int region;
        double row, col, grip;
    };
    const Case cases[] = {
        {kEdgeAlignment, 0, 200, 110, 0},  {kEdgeAlignment, 1, 110, 360, 0},
        {kContourAlignment, 0, 178, 335, 60}, {kContourAlignment, 1, 178, 335, 0},
        {kPatternAlignment, 0, 178, 335, 60}, {kPatternAlignment, 1, 180, 200, 0},
        {QStringLiteral("Navigatable.Detector.Contour"), 1, 340, 210, 0},
    };
    QMap<QString, CDetectorInfo*> added;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " region " + std::to_string(c.region));
        CDetectorInfo* info = added.value(c.id);
        if (!info)
            info = added[c.id] = addFromToolList(win, c.id);
        ASSERT_NE(info, nullptr);
        CJob* job = fw->activeJob();
        ASSERT_TRUE(fw->setCurrentDetector(job->indexOf(info)));
        job->setChanged(false);
        dragRegionTo(win, info, c.region, c.row, c.col, c.grip);
        EXPECT_TRUE(job->isChanged());
    }
}

// Each file chooser of the File menu names the files its filter shows: a
// filter of patterns alone leaves the type box without words.
TEST_F(AlignmentWindowPath, EveryFileChooserNamesItsFiles)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    const struct
    {
        const char* command;
        void (CMainWindow::*call)();
    } commands[] = {{"open image", &CMainWindow::onOpenImage},
                    {"open job", &CMainWindow::onOpenJob},
                    {"save job as", &CMainWindow::onSaveJobAs},
                    {"export parameter blocks", &CMainWindow::onExportBlocks},
                    {"import parameter blocks", &CMainWindow::onImportBlocks}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        QStringList filters;
        modalanswer::answering(
            [&](QWidget* modal) {
                if (auto* chooser = qobject_cast<QFileDialog*>(modal))
                    filters = chooser->nameFilters();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            },
            [&] { (win->*c.call)(); });
        ASSERT_FALSE(filters.isEmpty());
        for (const QString& filter : filters)
            EXPECT_FALSE(filter.left(filter.indexOf('(')).trimmed().isEmpty()) << filter.toStdString();
    }
}

// Once a job is saved, the job choosers start beside it (saving again proposes its own
// name): they had started wherever the last chooser was, an image folder most often.
TEST_F(AlignmentWindowPath, JobChoosersStartBesideTheOpenJob)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("line3.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    const struct
    {
        const char* command;
        void (CMainWindow::*call)();
    } commands[] = {{"open job", &CMainWindow::onOpenJob},
                    {"save job as", &CMainWindow::onSaveJobAs},
                    {"export parameter blocks", &CMainWindow::onExportBlocks},
                    {"import parameter blocks", &CMainWindow::onImportBlocks}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        QString folder, chosen;
        modalanswer::answering(
            [&](QWidget* modal) {
                if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
                    folder = chooser->directory().absolutePath();
                    chosen = chooser->selectedFiles().value(0);
                }
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            },
            [&] { (win->*c.call)(); });
        EXPECT_EQ(folder.toStdString(), QDir(dir.path()).absolutePath().toStdString());
        if (c.call == &CMainWindow::onSaveJobAs) {
            EXPECT_EQ(chosen.toStdString(), path.toStdString());
        }
    }
}

// The job's pattern alignment taught on the small round hole, its teach region
// dragged to places around it: on the very image it was taught on it finds the
// hole unturned, so the job's pose turns no region of the others. A round
// feature scores alike at every turn, on that image too: the search settled
// on turns of 4 to 39 degrees.
TEST_F(AlignmentWindowPath, PatternAlignmentOnARoundHoleKeepsItsTaughtImageUnturned)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    CDetectorInfo* info = addFromToolList(win, kPatternAlignment);
    ASSERT_NE(info, nullptr);
    CJob* job = fw->activeJob();
    ASSERT_EQ(job->alignmentDetectorInfo(), info);
    const auto* a = static_cast<const CAlg_Correlation3*>(info->alignmentDetector());
    const double halfStep = 0.5 * a->m_dAngleStep;
    dragRegionTo(win, info, 1, 340, 209);
    for (auto place : {std::pair<double, double>{332.5, 210}, {332.5, 202.5}, {337.5, 220}, {345, 210}, {345, 220},
                       {350, 220}}) {
        SCOPED_TRACE(std::to_string(place.first) + "," + std::to_string(place.second));
        dragRegionTo(win, info, 1, place.first, place.second);
        ASSERT_TRUE(a->m_bPass);
        EXPECT_LT(std::abs(a->m_FoundPose.m_dAngle - a->m_TeachPose.m_dAngle), halfStep);
        EXPECT_LT(std::abs(job->transformation().m_dAngle), halfStep);
        EXPECT_NEAR(a->m_FoundPose.m_dRow, a->m_TeachPose.m_dRow, 0.5);
        EXPECT_NEAR(a->m_FoundPose.m_dCol, a->m_TeachPose.m_dCol, 0.5);
    }
}

// A result bar stands over every other detector's regions: the blob's tint,
// drawn after the brightness detector's bar, coloured its fill, so that a
// pass looked like a fail (and a fail like another red).
TEST_F(AlignmentWindowPath, ResultBarsStandOverTheOtherDetectorsTints)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    CDetectorInfo* brightness = addFromToolList(win, "Navigatable.Detector.Brightness");
    ASSERT_NE(brightness, nullptr);
    // the blob's search region, tall across the middle, holds the brightness bar
    ASSERT_NE(addFromToolList(win, "Navigatable.Detector.Blob"), nullptr);
    // the page shown is a third detector's: the two others are drawn as passive overlays
    ASSERT_NE(addFromToolList(win, "Navigatable.Detector.Contour"), nullptr);
    win->onRunJob();
    QApplication::processEvents();
    CImageWidget* w = win->imageWindow()->imageWidget();
    const QImage shot = w->grab().toImage();
    CResultBar* bar = brightness->imageWidgetOverlay()->resultBar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isResultBarShown());
    // the lowest row of the bar's fill, in the middle, where the widget shows it
    const QPoint fill = (QPointF(bar->pos() + QPoint(bar->width() / 2, bar->height() - 2)) + w->displayOrigin()).toPoint();
    ASSERT_TRUE(shot.rect().contains(fill));
    const QColor expected = bar->isPass() ? QColor(40, 190, 60) : QColor(220, 40, 40);
    EXPECT_EQ(QColor(shot.pixel(fill)).name().toStdString(), expected.name().toStdString());
}

// A matching alignment taught on the part's right round hole, its search
// region holding the left one too: its reference is the taught hole, so the
// job keeps its pose on the taught image and follows the part when it lies
// shifted. The pattern search found the left hole there (a coarse pyramid
// level scored it above the taught one) and took it as the reference: the job
// moved by 240 px wherever the search found the right hole.
TEST_F(AlignmentWindowPath, AlignmentTaughtOnOneOfTwoAlikeHolesKeepsThatOne)
{
    for (const QString& kind : {kPatternAlignment, kContourAlignment}) {
        SCOPED_TRACE(kind.toStdString());
        CMainWindow* win = startProgram();
        ASSERT_NE(win, nullptr);
        CDetectorInfo* brightness = addFromToolList(win, "Navigatable.Detector.Brightness");
        ASSERT_NE(brightness, nullptr);
        dragRegionTo(win, brightness, 0, 340, 232);
        CDetectorInfo* info = addFromToolList(win, kind);
        ASSERT_NE(info, nullptr);
        placeRegion(info, 0, CRoi_Rectangle(185, 330, 100, 160, 0));
        dragRegionTo(win, info, 1, 180, 440);
        const CAlignment* a = info->alignmentDetector();
        ASSERT_TRUE(a->m_bTaught);
        EXPECT_NEAR(a->m_TeachPose.m_dRow, 180.0, 1.0);
        EXPECT_NEAR(a->m_TeachPose.m_dCol, 440.0, 1.0);
        CJob* job = fw->activeJob();
        win->onRunJob();
        QApplication::processEvents();
        ASSERT_TRUE(a->m_bPass);
        EXPECT_NEAR(job->transformation().m_dRow, 0.0, 0.05);
        EXPECT_NEAR(job->transformation().m_dCol, 0.0, 0.05);
        const double taught = brightness->detector()->m_dResult;

        const QImage original = fw->sensor()->currentImage();
        QImage moved(original.size(), original.format());
        moved.fill(original.pixel(0, 0));
        {
            QPainter p(&moved);
            p.drawImage(QPoint(30, 15), original);
        }
        fw->sensor()->setCurrentImage(moved);
        win->onRunJob();
        QApplication::processEvents();
        ASSERT_TRUE(a->m_bPass);
        EXPECT_NEAR(job->transformation().m_dRow, 15.0, 0.5);
        EXPECT_NEAR(job->transformation().m_dCol, 30.0, 0.5);
        EXPECT_NEAR(brightness->detector()->m_dResult, taught, 1.0);
    }
}

// The edge alignment made to lose its edges: its horizontal search region
// dragged onto the background, or (colour sensor) a channel chosen in which
// the grey part shows none. It has no reference then, and the brightness
// detector looks where it was taught, in the session and after saving and
// opening the job again. The failed teach kept the reference taken before;
// the saved job read it as taught, missed the edges and failed the brightness
// detector that passed in the session.
TEST_F(AlignmentWindowPath, EdgeAlignmentThatLostItsEdgesStaysUntaughtAfterReopen)
{
    const SensorCase allRound{"Sensor.7", "bracket.png", kObjectSensor.plugin};
    struct Case
    {
        const char* name;
        const SensorCase& sensor;
        const char* channel; // chosen on the channel tab, or none: the region dragged
    };
    const Case cases[] = {{"region on the background", kObjectSensor, nullptr},
                          {"channel without edges", allRound, "Saturation"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainWindow* win = startProgram(c.sensor);
        ASSERT_NE(win, nullptr);
        CDetectorInfo* brightness = addFromToolList(win, "Navigatable.Detector.Brightness");
        ASSERT_NE(brightness, nullptr);
        dragRegionTo(win, brightness, 0, 340, 232);
        CDetectorInfo* edge = addFromToolList(win, kEdgeAlignment);
        ASSERT_NE(edge, nullptr);
        dragRegionTo(win, edge, 1, 110, 360);
        ASSERT_EQ(chooseDarkToLight(win), 2);
        win->onRunJob();
        QApplication::processEvents();
        ASSERT_TRUE(edge->alignmentDetector()->m_bPass);

        if (c.channel) {
            // on the channel tab of the edge alignment's page
            const QString channel = QString::fromLatin1(c.channel);
            auto channelBox = [&channel](const QComboBox* box) { return box->findText(channel) >= 0; };
            for (QTabWidget* tabs : win->findChildren<QTabWidget*>()) {
                for (int t = 0; tabs->isVisible() && t < tabs->count(); ++t) {
                    const QList<QComboBox*> boxes = tabs->widget(t)->findChildren<QComboBox*>();
                    if (std::any_of(boxes.begin(), boxes.end(), channelBox))
                        tabs->setCurrentIndex(t);
                }
            }
            QApplication::processEvents();
            int chosen = 0;
            for (QComboBox* box : win->findChildren<QComboBox*>()) {
                const int index = box->findText(channel);
                if (box->isVisible() && index >= 0) {
                    box->setCurrentIndex(index);
                    ++chosen;
                }
            }
            ASSERT_EQ(chosen, 1);
        } else {
            dragRegionTo(win, edge, 0, 440, 560);
        }
        win->onRunJob();
        QApplication::processEvents();
        EXPECT_FALSE(edge->alignmentDetector()->m_bTaught);
        // Its page says so: red beside the others' green, it read as a miss
        // that should have failed them.
        const QString untaught = QCoreApplication::translate(
            "CEdgeAlignmentResultUI", "m_Not taught: it moves no detector. Move its regions onto the part's edges to teach it.");
        ASSERT_EQ(fw->activeJob()->getCurrentDetector(), edge);
        EXPECT_TRUE(notesShown(fw).contains(untaught)) << notesShown(fw).toStdString();
        const QList<Outcome> session = outcomes(fw->activeJob());
        ASSERT_EQ(session.size(), 2);
        EXPECT_TRUE(session.at(0).pass);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("edge.zjob"));
        QStringList messages;
        ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onSaveJobAs(); }))
            << messages.join(" | ").toStdString();
        EXPECT_TRUE(win->close());
        win = startProgram(c.sensor);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(answeringFileChooser(path, &messages, [win] { win->onOpenJob(); }))
            << messages.join(" | ").toStdString();
        win->onRunJob();
        QApplication::processEvents();
        CJob* job = fw->activeJob();
        ASSERT_EQ(job->detectorCount(), 2);
        EXPECT_FALSE(job->detectorInfoAt(1)->alignmentDetector()->m_bTaught);
        fw->setCurrentDetector(1);
        QApplication::processEvents();
        EXPECT_TRUE(notesShown(fw).contains(untaught)) << notesShown(fw).toStdString();
        const QList<Outcome> reopened = outcomes(job);
        for (int i = 0; i < session.size(); ++i) {
            SCOPED_TRACE(session.at(i).name.toStdString());
            EXPECT_EQ(reopened.at(i).pass, session.at(i).pass);
            EXPECT_NEAR(reopened.at(i).result, session.at(i).result, 0.01);
        }
    }
}

// A contour detector whose teach fails (its teach region dragged on a blank
// image) has no pattern: its entry, the verdict beside its page and its
// result bar all say Fail, when it is chosen again, after another detector's
// run and after Run, not the pass of its run before the teach.
TEST_F(AlignmentWindowPath, FailedTeachIsAFailEverywhere)
{
    CMainWindow* win = startProgram();
    ASSERT_NE(win, nullptr);
    const QString fail = QCoreApplication::translate("CMainWindow", "m_Fail");
    CDetectorInfo* brightness = addFromToolList(win, QStringLiteral("Navigatable.Detector.Brightness"));
    ASSERT_NE(brightness, nullptr);
    CDetectorInfo* contour = addFromToolList(win, QStringLiteral("Navigatable.Detector.Contour"));
    ASSERT_NE(contour, nullptr);
    win->onRunJob();
    QApplication::processEvents();
    ASSERT_TRUE(contour->detector()->m_bPass) << "taught where it was added, it finds its pattern";

    QImage blank(fw->sensor()->currentImage().size(), QImage::Format_Grayscale8);
    blank.fill(128);
    fw->sensor()->setCurrentImage(blank);
    dragRegionTo(win, contour, 1, 250, 330);
    ASSERT_FALSE(contour->detector()->m_bTaught);
    QListWidget* list = win->detectorList();
    const QColor red(200, 0, 0);
    auto allSayFail = [&](const char* when) {
        EXPECT_EQ(list->item(1)->foreground().color().name(), red.name()) << when;
        EXPECT_FALSE(contour->imageWidgetOverlay()->lastPass()) << when;
        fw->setCurrentDetector(0);
        fw->setCurrentDetector(1);
        QApplication::processEvents();
        EXPECT_EQ(verdictShown(win, contour->name()).toStdString(), fail.toStdString()) << when;
        EXPECT_EQ(list->item(1)->foreground().color().name(), red.name()) << when;
    };
    allSayFail("after the teach");
    brightness->execute();
    QApplication::processEvents();
    allSayFail("after another detector's run");
    win->onRunJob();
    QApplication::processEvents();
    allSayFail("after Run");
}

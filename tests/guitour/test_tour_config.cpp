// GUI tour of the configuration program for one sensor type and language:
// starts it through the engine as the program does, adds every detector the
// sensor type offers, shows each of its tabs and its result, and checks every
// state (TourChecks.h); screenshots go to the given folder.
//   zento_tour_config <bin> <catalogs> <shots> <type> <language>
#include "TourChecks.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDetectorUI.h>
#include <CHelpWidget.h>
#include <CJob.h>
#include <CKanvel.h>
#include <CLogger.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CResultBar.h>
#include <CMainWindow.h>
#include <CTarrow.h>

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {

// The help page beside the current state loads and names only controls that
// the windows in `scope` show.
void checkHelpPage(CTour& tour, QWidget* window, const QString& state, const QList<QWidget*>& scope)
{
    auto* help = window->findChild<CHelpWidget*>();
    const QString page = CDalvin::getInstance()->currentHelpPage();
    if (!help || page.isEmpty()) return;
    const QString file = help->resolvePage(page);
    if (file.isEmpty()) tour.fail(state, QStringLiteral("help page \"%1\" does not load").arg(page));
    else tour.checkHelp(state, page, file, scope);
}

// The buttons of a page that open a dialog or a window of their own: each is
// pressed, and what opens is checked, saved and closed (modal dialogs by the
// tour's watch, the others here).
void openDialogs(CTour& tour, QWidget* window, QWidget* page, const QString& where)
{
    QSet<QString> texts;
    for (const char* key : {"m_Edit mask", "m_Histogram", "m_Caliper results"}) texts += tour.translationsOf(QString::fromLatin1(key));
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(window) || !b->isEnabled() || !texts.contains(b->text().trimmed())) continue;
        const QString state = where + QStringLiteral(" / ") + b->text();
        b->click();
        QCoreApplication::processEvents();
        // what the button opened (a window of another detector may reopen beside it)
        QList<QWidget*> opened{window};
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != window && t->isVisible() && !qobject_cast<QMenu*>(t) && t->metaObject()->className() != QByteArray("QTipLabel"))
                opened.append(t);
        for (QWidget* t : opened.mid(1)) {
            tour.checkWindow(t, state, opened);
            tour.shot(t, state);
        }
        checkHelpPage(tour, window, state, opened);
        for (QWidget* t : opened.mid(1)) t->close();
        QCoreApplication::processEvents();
    }
}

// The image is what a person works on: at 1280x800 the part of the image pane
// that shows it gets at least half the window's height, and at the start the
// whole image is fitted into that part; every result bar drawn lies on the
// image.
void checkImageShare(CTour& tour, QWidget* window, const QString& where)
{
    CImageWindow* pane = CDalvin::getInstance()->mainWindow()->imageWindow();
    QWidget* view = pane->imageViewport();
    if (view->height() * 2 < window->height())
        tour.fail(where, QStringLiteral("the image is shown in %1 of %2 px").arg(view->height()).arg(window->height()));
    CImageWidget* image = pane->imageWidget();
    if (pane->currentZoomIndex() != 0)
        tour.fail(where, QStringLiteral("the image is not fitted into its view (zoom choice %1)").arg(pane->currentZoomIndex()));
    else if (!image->image().isNull()) {
        // fitted: within the view, and filling it one way
        const QSize shown = image->size(), room = view->size();
        if (shown.width() > room.width() || shown.height() > room.height() ||
            (shown.width() < room.width() - 2 && shown.height() < room.height() - 2))
            tour.fail(where, QStringLiteral("the fitted image is %1x%2 in a %3x%4 view")
                                 .arg(shown.width()).arg(shown.height()).arg(room.width()).arg(room.height()));
    }
    image->grab();
    const QRect drawn(QPoint(0, 0), (QSizeF(image->image().size()) * image->zoom()).toSize());
    for (CImageWidgetOverlay* o : image->overlays())
        for (int i = 0; i < 16; ++i) {
            CResultBar* bar = o->resultBar(i);
            if (!bar) break;
            // the value under the bar belongs to it
            QRect shown = bar->geometry();
            if (bar->hasHBar()) shown.setBottom(shown.bottom() + 1 + image->fontMetrics().height());
            if (!bar->geometry().isEmpty() && !drawn.adjusted(-1, -1, 1, 1).contains(shown))
                tour.fail(where, QStringLiteral("a result bar at %1,%2 %3x%4 lies beyond the %5x%6 image")
                                     .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                     .arg(drawn.width()).arg(drawn.height()));
        }
}

// The tab page on screen is shown whole at 1280x800: a row at the pane's
// bottom edge, or a button below it, is not found by a person who does not
// scroll.
void checkTabPageWhole(CTour& tour, QWidget* window, const QString& where)
{
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("tabScroll"));
    if (!scroll || !scroll->isVisibleTo(window) || !scroll->widget()) return;
    const QScrollBar* bar = scroll->verticalScrollBar();
    if (bar->maximum() > 0)
        tour.fail(where, QStringLiteral("the tab page is cut: %1 of its %2 px shown")
                             .arg(scroll->viewport()->height()).arg(scroll->viewport()->height() + bar->maximum()));
}

// A result table wider than the pane scrolls sideways by its own bar: the pane shows
// that bar whole with the first row, or the titles and values beyond the table's edge
// cannot be reached without scrolling the pane first.
void checkResultTableBar(CTour& tour, QWidget* window, const QString& where)
{
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("resultScroll"));
    if (!scroll || !scroll->isVisibleTo(window) || !scroll->widget()) return;
    QWidget* viewport = scroll->viewport();
    for (QTableView* table : scroll->widget()->findChildren<QTableView*>()) {
        const QScrollBar* bar = table->horizontalScrollBar();
        if (!table->isVisibleTo(window) || !bar->isVisibleTo(window)) continue;
        const QRect shown(bar->mapTo(viewport, QPoint(0, 0)), bar->size());
        if (!viewport->rect().contains(shown))
            tour.fail(where, QStringLiteral("a result table's scroll bar is cut: it ends at %1 in a %2 px pane")
                                 .arg(shown.bottom() + 1).arg(viewport->height()));
    }
}

void visitTabs(CTour& tour, QWidget* window, QWidget* host, const QString& where, int depth = 0)
{
    // every tab widget of the host, every page of each, nested ones too
    for (QTabWidget* tabs : host->findChildren<QTabWidget*>()) {
        if (tabs->parentWidget() && depth == 0 && tabs->parentWidget() != host && !host->isAncestorOf(tabs)) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString state = where + QStringLiteral(" / tab ") + QString::number(i + 1) + QLatin1Char(' ') + tabs->tabText(i);
            QCoreApplication::processEvents();
            tour.checkWindow(window, state, {window});
            checkTabPageWhole(tour, window, state);
            checkResultTableBar(tour, window, state);
            checkHelpPage(tour, window, state, {window});
            tour.shot(window, state);
            openDialogs(tour, window, tabs->currentWidget(), state);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: zento_tour_config <bin> <catalogs> <shots> <type> <language>\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString bin = QString::fromLocal8Bit(argv[1]), catalogs = QString::fromLocal8Bit(argv[2]),
                  shots = QString::fromLocal8Bit(argv[3]), type = QString::fromLocal8Bit(argv[4]),
                  language = QString::fromLocal8Bit(argv[5]);
    CTarrow::setCurrentPath(bin);
    CLogger::setStderrEnabled(false);
    CCustomisationManager::getInstance()->init(QStringLiteral("Zento"), QDir(bin).filePath(QStringLiteral("../../Brand")));
    // the engine keeps a pointer to the list: it lives as long as main runs
    QList<QString> args{QStringLiteral("/capability="), QStringLiteral("2"), QStringLiteral("/hardware="), QStringLiteral("1"),
                        QStringLiteral("/type="), type, QStringLiteral("/mode="), QStringLiteral("offline"),
                        QStringLiteral("/brand="), QStringLiteral("Zento")};
    CKanvel::getInstance()->setArgs(&args);
    CTour tour(catalogs, language, shots, QStringLiteral("config_type%1_%2").arg(type, language));

    QTimer::singleShot(0, [&] {
        CDalvin* fw = CDalvin::getInstance();
        QWidget* window = fw->mainWindow();
        if (!window) {
            tour.fail(QStringLiteral("start"), QStringLiteral("no main window"));
            QCoreApplication::quit();
            return;
        }
        fw->switchLanguage(language);
        // a modal dialog's help page sits beside the dialog and its window
        tour.setModalCheck([&tour, window](QWidget* modal, const QString& where) { checkHelpPage(tour, window, where, {window, modal}); });
        tour.watchModals(window);
        QCoreApplication::processEvents();
        if (window->size() != QSize(1280, 800))
            tour.fail(QStringLiteral("main window"), QStringLiteral("opens at %1x%2, not 1280x800").arg(window->width()).arg(window->height()));
        tour.checkWindow(window, QStringLiteral("main window"), {window});
        checkImageShare(tour, window, QStringLiteral("main window"));
        tour.shot(window, QStringLiteral("main"));
        checkHelpPage(tour, window, QStringLiteral("main window"), {window});
        const QStringList ids = fw->detectorIds();
        if (ids.isEmpty()) tour.fail(QStringLiteral("tool list"), QStringLiteral("no detectors for sensor type ") + type);
        for (const QString& id : ids) {
            CDetectorInfo* info = fw->addDetector(id);
            const QString where = QStringLiteral("type %1 %2 %3").arg(type, language, id.section(QLatin1Char('.'), -1));
            if (!info) {
                tour.fail(where, QStringLiteral("cannot add the detector: ") + fw->lastError());
                continue;
            }
            fw->setCurrentDetector(fw->activeJob()->detectorCount() - 1);
            fw->runJob();
            QCoreApplication::processEvents();
            CDetectorUI* entry = fw->currentToolEntry();
            QWidget* host = entry ? entry->widget() : nullptr;
            if (!host) {
                tour.fail(where, QStringLiteral("no tab host"));
                continue;
            }
            tour.checkWindow(window, where, {window});
            // the image is what a person works on: the part that shows it (not
            // the pane with its zoom bar) gets at least half the window's height
            QCoreApplication::processEvents();
            checkImageShare(tour, window, where);
            tour.shot(window, where);
            checkHelpPage(tour, window, where, {window});
            visitTabs(tour, window, host, where);
            // a segmentation method brings its own tabs and help pages: the text
            // reader's tabs are visited again with thresholding chosen
            const QSet<QString> thresholding = tour.translationsOf(QStringLiteral("m_Thresholding"));
            for (QComboBox* box : host->findChildren<QComboBox*>()) {
                int at = -1;
                for (int i = 0; i < box->count() && at < 0; ++i)
                    if (thresholding.contains(box->itemText(i))) at = i;
                if (at < 0 || at == box->currentIndex()) continue;
                box->setCurrentIndex(at);
                QCoreApplication::processEvents();
                visitTabs(tour, window, host, where + QLatin1Char(' ') + box->itemText(at));
                break;
            }
        }
        // Closing the main window ends the program: no other top-level widget
        // (a helper a plug-in paints from, shown but never on screen) may keep
        // the program running after the window has gone.
        fw->activeJob()->setChanged(false);
        bool lastClosed = false;
        const auto watch = QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&lastClosed] { lastClosed = true; });
        window->close();
        QCoreApplication::processEvents();
        QObject::disconnect(watch);
        if (!lastClosed) {
            QStringList keeping;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t != window && t->isVisible() && !t->parentWidget() && t->testAttribute(Qt::WA_QuitOnClose))
                    keeping << QString::fromLatin1(t->metaObject()->className());
            tour.fail(QStringLiteral("quit"), QStringLiteral("the main window closed, but the program keeps running for %1").arg(keeping.join(QStringLiteral(", "))));
        }
        QStringList checked = tour.helpChecked().values();
        checked.sort();
        std::fprintf(stderr, "help pages checked: %s\n", qPrintable(checked.join(QLatin1Char(' '))));
        QCoreApplication::quit();
    });
    const int started = CKanvel::getInstance()->start();
    if (!started) tour.fail(QStringLiteral("start"), QStringLiteral("the engine did not start"));
    const int status = tour.finish();
    // shut down in the program's order
    CKanvel* engine = CKanvel::getInstance();
    engine->stop();
    engine->dispose();
    delete engine;
    return status;
}

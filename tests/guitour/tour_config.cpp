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
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CTarrow.h>

#include <QComboBox>
#include <QPushButton>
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
            tour.checkWindow(window, state, {window});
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
        tour.checkWindow(window, QStringLiteral("main window"), {window});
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
            // the image is what a person works on: at least half the window's height
            QCoreApplication::processEvents();
            const int imageHeight = fw->mainWindow()->imageWindow()->height();
            if (imageHeight * 2 < window->height())
                tour.fail(where, QStringLiteral("the image view gets %1 of %2 px").arg(imageHeight).arg(window->height()));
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

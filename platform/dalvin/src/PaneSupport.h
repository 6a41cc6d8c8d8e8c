#pragma once
// How the main window's centre shares its height: the image keeps half the
// window, the tab and result pages below scroll within what is left and are
// sized within one pass, and the wheel over a page scrolls it.
#include "CImageWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

namespace PaneSupport {
// A tab host's size is left to its layouts, which know how small its pages may
// become (some reflow, growing taller as they get narrower): a size the
// detector fixed, or one taken from the pages at one moment, would squeeze
// them later or make the area scroll sideways beside the help pane.
inline void releaseFixedSize(QWidget* w)
{
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// A scroll area that sizes its widget within one pass. The base sizes the
// widget from within the widget's own resize event; a page that changes its
// least size while being resized (a side panel going below, ranges
// reflowing) has it resized again from within that, and so on until the stack
// runs out. Here a resize within a resize only asks the outer pass to size the
// widget once more, twice at most: the chain settles without recursing.
class PageScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != widget() || e->type() != QEvent::Resize) return QScrollArea::eventFilter(watched, e);
        if (m_sizing) {
            m_again = true;
            return false;
        }
        m_sizing = true;
        bool done = QScrollArea::eventFilter(watched, e);
        for (int pass = 0; m_again && pass < 2; ++pass) {
            m_again = false;
            done = QScrollArea::eventFilter(watched, e);
        }
        m_again = false;
        m_sizing = false;
        return done;
    }

private:
    bool m_sizing = false;
    bool m_again = false;
};

// A scroll area sizes its widget when it is set and when the area resizes, not
// always when the widget's needs change (a page switched, a page reflowed
// taller): a layout request reaching the widget or the viewport is handed on to
// the area, which then sizes the widget again.
class ScrollAreaFollower : public QObject
{
public:
    explicit ScrollAreaFollower(QScrollArea* area) : QObject(area), m_area(area)
    {
        area->viewport()->installEventFilter(this);
        area->widget()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::LayoutRequest && (watched == m_area->viewport() || watched == m_area->widget()))
            QCoreApplication::postEvent(m_area, new QEvent(QEvent::LayoutRequest));
        return false;
    }

private:
    QScrollArea* m_area;
};

// The height a pane's page asks for with only the tabs on screen counted. A tab
// widget's size hint is its tallest page's, even of pages the framework has
// set aside (QTabWidget asks every page, whatever its size policy): the text
// reader's thresholding pages took the room of the short method tab shown and
// left the results a sliver. Each tab widget on screen gives back what its
// tallest page asks beyond the page it shows.
// A tab widget's hint follows its pages at once, the layout above it only when
// the tab widget tells it (a page set aside does not) and its posted layout
// request has run: measured in between, the page asked for the room of its
// tallest page as it was, less what that page gives back as it is now, and the
// results took room the page needed (the contour detector's inspection tab, cut
// for a layout pass or until the next tab was shown). The layouts above a tab
// widget that holds a stale hint of it are brought up to date first.
inline int shownHeightHint(QWidget* page)
{
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
        QLayout* above = tabs->parentWidget() ? tabs->parentWidget()->layout() : nullptr;
        const int at = above ? above->indexOf(tabs) : -1;
        if (at >= 0 && above->itemAt(at)->sizeHint() != QWidgetItem(tabs).sizeHint()) tabs->updateGeometry();
    }
    // level by level: a widget without a layout posts the next request up as it takes its own
    for (int level = 0; level < 8; ++level) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    int height = page->sizeHint().height();
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
        QWidget* current = tabs->currentWidget();
        if (!current || !tabs->isVisibleTo(page)) continue;
        int tallest = 0;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) tallest = qMax(tallest, tabs->widget(i)->sizeHint().height());
        height -= qMax(0, tallest - current->sizeHint().height());
    }
    return qMax(height, page->minimumSizeHint().height());
}

// The image is what a person works on: the part showing it (the image pane's
// viewport, below the zoom bar) keeps at least half the window's height
// whenever the splitter is laid out (a new size, a detector's pages shown);
// the tabs and results below take the rest and scroll within it.
class ImageShareKeeper : public QObject
{
public:
    ImageShareKeeper(QSplitter* splitter, QWidget* window, CImageWindow* image)
        : QObject(splitter), m_splitter(splitter), m_window(window), m_image(image)
    {
        splitter->installEventFilter(this);
        image->imageViewport()->installEventFilter(this);
        // another tab page shown asks its pane, not the splitter, for room
        for (int i = 1; i < splitter->count(); ++i) splitter->widget(i)->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const bool pane = watched == m_splitter || (watched->isWidgetType() && static_cast<QWidget*>(watched)->parentWidget() == m_splitter);
        if (pane && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
            schedule();
        // a scroll bar that comes or goes changes what the image keeps
        if (watched == m_image->imageViewport() && e->type() == QEvent::Resize) schedule();
        return false;
    }
    void schedule()
    {
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            apply();
        });
    }
    void apply()
    {
        QList<int> sizes = m_splitter->sizes();
        if (sizes.size() != 3) return;
        const int total = sizes[0] + sizes[1] + sizes[2];
        auto floor = [this](int i) {
            QWidget* w = m_splitter->widget(i);
            // a minimum set replaces the size hint's, as the splitter takes it
            return w->isHidden() ? 0 : w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height();
        };
        // what a pane's page needs to be shown without scrolling
        auto content = [this](int i) {
            QWidget* w = m_splitter->widget(i);
            if (w->isHidden()) return 0;
            auto* area = qobject_cast<QScrollArea*>(w);
            return area && area->widget() ? shownHeightHint(area->widget()) + 2 * area->frameWidth()
                                          : w->sizeHint().height();
        };
        auto need = [&content, &floor](int i) { return qMax(content(i), floor(i)); };
        // The image's share does not follow the tab shown: it leaves room for the tallest
        // tab page on show, and a shorter one leaves the rest to the tab pane under its rows
        // (sized by the tab shown, the image grew and shrank at each tab of a detector).
        auto tallestNeed = [this, &need](int i) {
            QWidget* w = m_splitter->widget(i);
            auto* area = qobject_cast<QScrollArea*>(w);
            if (w->isHidden() || !area || !area->widget()) return need(i);
            return qMax(need(i), area->widget()->sizeHint().height() + 2 * area->frameWidth());
        };
        // the pane's zoom bar and frame (and a scroll bar, when one shows) come
        // on top of the half window the image itself gets
        const int chrome = m_image->isVisible() ? qMax(0, m_image->height() - m_image->imageViewport()->height())
                                                : m_image->minimumSizeHint().height();
        const int reserved = (m_window->height() + 1) / 2 + chrome;
        // the panes below open tall enough for their pages where they can; where
        // that would take the image's half, the tab page (the controls a person
        // changes) is shown whole first, the results keep their values in view
        // (a table's first row, a form's rows) and scroll
        const int room = total - reserved;
        if (floor(1) + floor(2) > room || need(1) + need(2) > room) {
            QWidget* tabs = m_splitter->widget(1);
            QWidget* results = m_splitter->widget(2);
            const int line = results->fontMetrics().height();
            // a form's rows take what the whole tab page leaves, or half the
            // room where the tab page must scroll anyway
            const int left = room - content(1);
            const int shown = qMax(2 * line + 6, valuesBottom(results, left >= line + 4 ? left : room / 2));
            const int resultsMin = results->isHidden() ? 0 : qMax(qMin(content(2), shown), line + 4);
            results->setMinimumHeight(resultsMin);
            tabs->setMinimumHeight(qMax(qMin(content(1), room - resultsMin), tabs->minimumSizeHint().height()));
        }
        // half the window at least; more where the panes below need less
        int image = qMax(reserved, total - tallestNeed(1) - need(2));
        image = qMax(qMin(image, total - floor(1) - floor(2)), 0);
        const int rest = total - image;
        const int results = qMin(need(2), qMax(floor(2), rest - need(1)));
        const QList<int> wanted{image, rest - results, results};
        if (wanted != sizes) m_splitter->setSizes(wanted);
    }

private:
    // Where a results page's values end: for a table its header, first row
    // and the scroll bar under it (further rows scroll); for a form (label and
    // value rows) its last row, as far as formLimit (the tab page keeps the
    // rest). A verdict whose read text or measured values cannot be seen
    // without resizing is of little use.
    static int valuesBottom(QWidget* pane, int formLimit)
    {
        auto* area = qobject_cast<QScrollArea*>(pane);
        auto* stack = qobject_cast<QStackedWidget*>(area ? area->widget() : pane);
        QWidget* page = stack ? stack->currentWidget() : nullptr;
        if (!page) return 0;
        // the frame, and a scroll bar under a page wider than the pane
        int frame = area ? 2 * area->frameWidth() : 0;
        if (area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
            stack->minimumSizeHint().width() > area->viewport()->width())
            frame += area->horizontalScrollBar()->sizeHint().height();
        if (int bottom = firstRowBottom(page)) return bottom + frame;
        return qMin(page->sizeHint().expandedTo(page->minimumSizeHint()).height() + frame, formLimit);
    }
    // 0 for a page without a table.
    static int firstRowBottom(QWidget* page)
    {
        for (QTableView* table : page->findChildren<QTableView*>()) {
            if (!table->isVisibleTo(page)) continue;
            const QHeaderView* header = table->horizontalHeader();
            const int headerHeight = header->isVisibleTo(table) ? header->sizeHint().height() : 0;
            const int row = table->model() && table->model()->rowCount() > 0 ? table->rowHeight(0)
                                                                                 : table->verticalHeader()->defaultSectionSize();
            const int bar = table->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                ? 0 : table->horizontalScrollBar()->sizeHint().height();
            return table->mapTo(page, QPoint(0, 0)).y() + headerHeight + row + bar + 2 * table->frameWidth();
        }
        return 0;
    }

    QSplitter* m_splitter;
    QWidget* m_window;
    CImageWindow* m_image;
    bool m_pending = false;
};

// The side panes beside the centre (the tool column, first in the window's
// splitter, and the help pane) are as wide as the texts of the language shown
// need. A switch to longer texts widens them; one back to shorter texts puts
// them back where the window opens in that language, so that the centre's
// pages lay out alike however the language was reached (opened in German and
// switched to English, the panes kept the German widths and the text reader's
// selection ranges, a few pixels short, reflowed taller than the tab pane). A
// pane the person has moved since keeps its width, widened where its texts
// need more.
class SidePaneFitter : public QObject
{
public:
    // `helpWidth`: the help pane's width where its texts need less.
    SidePaneFitter(QMainWindow* window, QSplitter* columns, QDockWidget* help, int helpWidth)
        : QObject(window), m_window(window), m_columns(columns), m_help(help), m_helpWidth(helpWidth)
    {
        window->installEventFilter(this);
        // only the person's drag moves the splitter's handle (a larger minimum widens
        // the column, setSizes places it)
        connect(columns, &QSplitter::splitterMoved, this, [this] { m_toolsMoved = true; });
    }
    // After the panes' texts changed.
    void fit()
    {
        QWidget* content = m_help->widget();
        QWidget* tools = m_columns->widget(0);
        // the hints of layouts within theirs follow new texts only once they are laid out
        for (QWidget* w : {content, tools})
            if (QLayout* l = w->layout()) l->activate();
        const int need = content->minimumSizeHint().width();
        // the dock's own frame around its content comes on top
        const int wanted = qMax(m_helpWidth, m_help->width() - content->width() + need);
        noteMoved();
        if (m_helpMoved ? content->width() < need : m_help->width() != wanted) {
            m_window->resizeDocks({m_help}, {m_helpMoved ? m_help->width() + need - content->width() : wanted}, Qt::Horizontal);
            // laid out before the window has its size, the pane would be squeezed
            // into the default size and stay there
            if (m_window->isVisible()) m_window->layout()->activate();
        }
        // the splitter places the column by its hint when it is first shown;
        // later it only widens it to a larger minimum
        const int column = qMax(tools->sizeHint().width(), tools->minimumWidth());
        if (m_window->isVisible() && !m_toolsMoved && tools->width() != column) {
            QList<int> sizes = m_columns->sizes();
            sizes[1] += sizes[0] - column;
            sizes[0] = column;
            m_columns->setSizes(sizes);
        }
        notePlaces();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // where the panes stand once the window is laid out on screen
        if (watched == m_window && e->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] {
                noteMoved();
                notePlaces();
            });
        return false;
    }

private:
    // The help pane's width where it was put on screen (-1: not yet on screen):
    // one that differs later was dragged by the person (a window resized
    // leaves a dock's width as it is).
    void notePlaces() { m_helpPut = m_window->isVisible() ? m_help->width() : -1; }
    void noteMoved() { m_helpMoved = m_helpMoved || (m_helpPut >= 0 && m_help->width() != m_helpPut); }
    QMainWindow* m_window;
    QSplitter* m_columns;
    QDockWidget* m_help;
    int m_helpWidth;
    int m_helpPut = -1;
    bool m_helpMoved = false, m_toolsMoved = false;
};

// A person turning the wheel over a tab page means to scroll it: a choice or
// a number box under the pointer changes its value by the wheel only when it
// has the keyboard focus (a click or Tab gives it). Unfocused, the event goes
// on to the page's scroll area; the wheel never gives such a box the focus.
// On the whole application, so that the controls of every plug-in's pages
// behave alike, whenever they are made.
class PageWheelGuard : public QObject
{
public:
    PageWheelGuard(QObject* owner, QList<QScrollArea*> areas) : QObject(owner), m_areas(std::move(areas))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if ((type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::Show) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if ((!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w)) || !onPage(w)) return false;
        if (type != QEvent::Wheel) {
            if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (w->hasFocus()) return false;
        // handed on to the parents as if the box had not taken it, up to the
        // page's scroll area (or a scrolling view on the page)
        const auto* wheel = static_cast<QWheelEvent*>(e);
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            QWheelEvent up(w->mapTo(p, wheel->position().toPoint()), wheel->globalPosition(), wheel->pixelDelta(),
                           wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                           wheel->source());
            up.ignore();
            QCoreApplication::sendEvent(p, &up);
            if (up.isAccepted() || p->isWindow()) break;
        }
        e->accept();
        return true;
    }

private:
    bool onPage(const QWidget* w) const
    {
        for (const QScrollArea* area : m_areas)
            if (area->isAncestorOf(w)) return true;
        return false;
    }
    QList<QScrollArea*> m_areas;
};

} // namespace PaneSupport

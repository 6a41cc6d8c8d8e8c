#pragma once
// A page's side panel beside its main column when the page is wide enough for
// both, below it otherwise (its items in a row where they fit, else one under
// the other): a narrow tab area (a 1280 px window with the help pane open) then
// neither scrolls sideways nor squeezes controls below their size hints. The owning page calls fit() from its resizeEvent and returns
// minimumSizeHint() from its own, so its parents size it for the stacked form.
#include <QBoxLayout>
#include <QSize>
#include <QWidget>

class CSidePanelLayout
{
public:
    // `outer` holds the main item and then `side`; the side panel's items run
    // in `sideWide` beside the main column and in `sideStacked` below it.
    CSidePanelLayout(QWidget* page, QBoxLayout* outer, QBoxLayout* side,
                     QBoxLayout::Direction sideWide = QBoxLayout::TopToBottom,
                     QBoxLayout::Direction sideStacked = QBoxLayout::LeftToRight)
        : m_page(page), m_outer(outer), m_side(side), m_sideWide(sideWide), m_sideStacked(sideStacked)
    {
        apply(false);
    }

    bool isWide() const { return m_wide; }

    // Width the page needs with the side panel beside the main column.
    int wideWidth() const
    {
        const int overhead = m_page->width() - m_outer->geometry().width();
        return qMax(0, overhead) + margins(m_outer) + mainWidth() + qMax(0, m_outer->spacing()) + sideWidth(m_sideWide);
    }

    // From the page's resizeEvent.
    void fit()
    {
        const int w = m_page->width();
        const bool wide = w >= wideWidth();
        const bool row = !wide && w >= stackedWidth(m_sideStacked);
        if (wide != m_wide || row != m_stackedRow) apply(wide, row);
    }

    // The narrowest form's width (side items one under the other below the
    // main column; beside each other only where it is wider), the current
    // form's height.
    QSize minimumSizeHint() const
    {
        QLayout* l = m_page->layout();
        if (!l) return QSize();
        QSize now = l->totalMinimumSize();
        const int narrowest = stackedWidth(QBoxLayout::TopToBottom);
        now.setWidth(now.width() - qMax(0, m_outer->minimumSize().width() - narrowest));
        return now;
    }

private:
    void apply(bool wide, bool stackedRow = true)
    {
        m_wide = wide;
        m_stackedRow = stackedRow;
        m_outer->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_side->setDirection(wide ? m_sideWide : (stackedRow ? m_sideStacked : QBoxLayout::TopToBottom));
        m_page->updateGeometry();
    }
    int stackedWidth(QBoxLayout::Direction side) const { return margins(m_outer) + qMax(mainWidth(), sideWidth(side)); }

    QWidget* m_page;
    QBoxLayout* m_outer;
    QBoxLayout* m_side;
    QBoxLayout::Direction m_sideWide, m_sideStacked;
    static bool horizontal(QBoxLayout::Direction d) { return d == QBoxLayout::LeftToRight || d == QBoxLayout::RightToLeft; }
    static int margins(const QLayout* l)
    {
        const QMargins m = l->contentsMargins();
        return m.left() + m.right();
    }
    int mainWidth() const
    {
        int w = 0;
        for (int i = 0; i < m_outer->count(); ++i) {
            QLayoutItem* item = m_outer->itemAt(i);
            if (item->layout() != m_side && !item->isEmpty()) w = qMax(w, item->minimumSize().width());
        }
        return w;
    }
    int sideWidth(QBoxLayout::Direction d) const
    {
        int w = 0, items = 0;
        for (int i = 0; i < m_side->count(); ++i) {
            QLayoutItem* item = m_side->itemAt(i);
            if (item->isEmpty()) continue;
            const int iw = item->minimumSize().width();
            if (horizontal(d)) {
                w += iw;
                ++items;
            } else {
                w = qMax(w, iw);
            }
        }
        if (items > 1) w += (items - 1) * qMax(0, m_side->spacing());
        return margins(m_side) + w;
    }

    bool m_wide = true;
    bool m_stackedRow = true;
};

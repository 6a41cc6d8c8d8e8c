/*
 * Paints small result indicators: a vertical score bar with two threshold lines, a numbered colour
 * swatch and a round lamp. The bar and the swatch keep their painting in a draw method that places
 * itself at the widget's position, so a caller can also paint them with a painter that works in
 * the parent's coordinates. Their paint events undo that offset and call the same method, which
 * keeps both outputs alike. The setters that change a result store it and request a repaint.
 */
#include "CLed.h"
#include "CResultBar.h"
#include "CResultColor.h"

#include <QPainter>
#include <algorithm>

CResultBar::CResultBar(QWidget* parent) : QWidget(parent) { resize(14, 70); }

void CResultBar::setThresholdRange(int min, int max)
{
    m_min = min;
    m_max = max;
    update();
}
QPair<int, int> CResultBar::thresholdRange() const { return {m_min, m_max}; }
void CResultBar::setTotalResult(bool pass, int score)
{
    m_pass = pass;
    m_score = score;
    m_hasResult = true;
    update();
}
int CResultBar::totalResult() const { return m_score; }
bool CResultBar::isPass() const { return m_pass; }
// A flag of its own, read by draw; it is separate from the widget's visibility.
void CResultBar::showResultBar(bool show) { m_shown = show; }
bool CResultBar::isResultBarShown() const { return m_shown; }
void CResultBar::needHBar(bool need) { m_hBar = need; }
bool CResultBar::hasHBar() const { return m_hBar; }
// Transfers state and size but not the position, so the target stays where it was placed. A null
// target or the bar itself is ignored.
void CResultBar::copy(CResultBar* target) const
{
    if (!target || target == this) return;
    target->m_min = m_min;
    target->m_max = m_max;
    target->m_score = m_score;
    target->m_pass = m_pass;
    target->m_hasResult = m_hasResult;
    target->m_shown = m_shown;
    target->m_hBar = m_hBar;
    target->resize(size());
}

// Works at pos() in the painter's coordinates and restores the painter afterwards. The optional
// number lies below the widget's own rectangle, so it appears only with a painter that reaches
// beyond it.
void CResultBar::draw(QPainter* p) const
{
    if (!m_shown || !p) return;
    p->save();
    p->translate(pos());
    const int w = width(), h = height();
    // Maps 0 to 100 onto the inside of the frame, with y growing downwards. At a height of 70, 0
    // gives 69, 50 gives 35 and 100 gives 1. Values outside are clamped, so a score of -1 fills
    // nothing.
    auto yOf = [h](int v) { return h - 1 - (std::clamp(v, 0, 100) * (h - 2)) / 100; };
    p->setPen(Qt::black);
    p->setBrush(QColor(255, 255, 255, 180));
    p->drawRect(0, 0, w - 1, h - 1);
    if (m_hasResult) {
        const int y = yOf(m_score);
        p->fillRect(QRect(1, y, w - 2, h - 1 - y), m_pass ? QColor(40, 190, 60) : QColor(220, 40, 40));
    }
    p->setPen(QPen(QColor(30, 30, 200), 1, Qt::DashLine));
    p->drawLine(0, yOf(m_min), w, yOf(m_min));
    p->drawLine(0, yOf(m_max), w, yOf(m_max));
    // A negative score means nothing was found: no number is better than a raw -1.
    if (m_hBar && m_hasResult && m_score >= 0) {
        // On the pale ground of the bar's body: black digits alone vanished on
        // a dark part of the image.
        const QRect room(-10, h + 1, w + 20, p->fontMetrics().height());
        const QString value = QString::number(m_score);
        const QRect text = p->fontMetrics().boundingRect(room, Qt::AlignHCenter | Qt::AlignTop, value);
        // The ground is cut to the room, so a wide number cannot paint beyond it.
        p->fillRect(text.adjusted(-2, 0, 2, 0).intersected(room), QColor(255, 255, 255, 180));
        p->setPen(Qt::black);
        p->drawText(room, Qt::AlignHCenter | Qt::AlignTop, value);
    }
    p->restore();
}

void CResultBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Cancels the shift in draw; without it the bar would be painted off by its position in the
    // parent.
    p.translate(-pos());
    draw(&p);
}

CResultColor::CResultColor(QWidget* parent) : QWidget(parent) { resize(16, 16); }
QColor CResultColor::color() const { return m_color; }
int CResultColor::number() const { return m_number; }
void CResultColor::setResultColor(const QColor& color)
{
    m_color = color;
    update();
}
void CResultColor::setResultNumber(int number)
{
    m_number = number;
    update();
}
void CResultColor::copy(CResultColor* target) const
{
    if (!target || target == this) return;
    target->m_color = m_color;
    target->m_number = m_number;
    target->resize(size());
}
void CResultColor::draw(QPainter* p) const
{
    if (!p) return;
    p->save();
    p->translate(pos());
    p->setPen(Qt::black);
    p->setBrush(m_color);
    p->drawRect(0, 0, width() - 1, height() - 1);
    // Rows count from 1: 0 is the number of no row (an empty table), nothing to write.
    if (m_number > 0) {
        // Picks the digits' colour by contrast: dark on a light swatch, white on a dark one, with
        // the switch above a lightness of 128.
        p->setPen(m_color.lightness() > 128 ? Qt::black : Qt::white);
        p->drawText(QRect(0, 0, width(), height()), Qt::AlignCenter, QString::number(m_number));
    }
    p->restore();
}
void CResultColor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.translate(-pos());
    draw(&p);
}

CLed::CLed(QWidget* parent, bool large) : QWidget(parent), m_large(large)
{
    // Relies on m_large already being set by the initialiser list, as sizeHint reads it.
    setFixedSize(sizeHint());
}
void CLed::setResult(bool pass) { setColor(pass ? 0 : 1); }
void CLed::setColor(int code)
{
    m_code = code;
    update();
}
int CLed::colorCode() const { return m_code; }
QSize CLed::sizeHint() const { return m_large ? QSize(24, 24) : QSize(16, 16); }
void CLed::paintEvent(QPaintEvent*)
{
    static const QColor colours[] = {QColor(30, 200, 60), QColor(220, 40, 40), QColor(160, 160, 160), QColor(240, 210, 40)};
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A code outside 0 to 3 falls back to the grey entry, so it can never index past the table.
    const QColor c = colours[(m_code >= 0 && m_code < 4) ? m_code : 2];
    // The bright centre sits 2 px up and left of the middle, which makes the flat disc look like a
    // lit dome.
    QRadialGradient g(rect().center() - QPoint(2, 2), width() / 2.0);
    g.setColorAt(0, c.lighter(160));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

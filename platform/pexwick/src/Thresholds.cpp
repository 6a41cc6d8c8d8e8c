/*
 * Lets a user set one limit or a lower and upper limit, with a coloured bar that shows the
 * accepted span and the latest result. The spin boxes hold the real values; the bar keeps copies
 * for painting and sends drags back through a callback that sets a spin box. User edits pass
 * through the change slots, which update the bar and emit dataChanged, while setters block those
 * signals and update the bar themselves. The base class also rearranges its parts as the width
 * changes. The four subclasses only fix range mode and decimals and convert between int or float
 * and double.
 */
#include "CThresholdBase.h"
#include "CSingleThreshold.h"
#include "CSingleThresholdF.h"
#include "CDoubleThreshold.h"
#include "CDoubleThresholdF.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLayoutItem>
#include <QResizeEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <cmath>
#include <algorithm>
#include <functional>

// The coloured bar under the spin boxes: the selected range in green (red
// outside when inverted), the last result as a black marker. A click or
// drag moves the nearer end.
class CThresholdBar : public QWidget
{
public:
    CThresholdBar(CThresholdBase* owner, bool isRange, bool logarithmic)
        : QWidget(owner), m_isRange(isRange), m_log(logarithmic)
    {
        setMinimumHeight(14);
        setMaximumHeight(14);
    }
    // 120 px where there is room; a narrow tab area may shrink it to half
    // rather than squeeze the spin boxes beside it.
    QSize sizeHint() const override { return QSize(120, 14); }
    QSize minimumSizeHint() const override { return QSize(60, 14); }
    // Written directly by the owning widget, which has to call update() afterwards, as a plain
    // assignment does not repaint.
    double min = 0, max = 100, lower = 0, upper = 100, result = 0;
    bool hasResult = false, inverted = false, scoreDisabled = false;
    bool blueBars = false;
    bool acceptAbove = false;
    QList<double> results;
    void setLogarithmic(bool on) { m_log = on; }
    bool logarithmic() const { return m_log; }
    // Receives the value under the mouse and true for the upper end. The bar does not move its own
    // ends; the new values come back from the spin boxes.
    std::function<void(double, bool)> onDrag;
    static constexpr double kPointBand = 7;

    // Converts a value to a pixel position, leaving 1 px at the edge. At a width of 122 and a
    // range of 0 to 100, the value 25 lands at 31 on the linear scale and near 86 on the
    // logarithmic one.
    double toX(double v) const
    {
        const double w = width() - 2;
        // An empty range would divide by zero, so everything is placed at the left edge.
        if (max <= min) return 1;
        double t;
        if (m_log && min >= 0) {
            // Adding 1 before the logarithm lets the scale start at the minimum itself, where the
            // result is exactly 0. A range that starts below 0 uses the linear form even with the
            // logarithmic setting on.
            t = std::log1p(v - min) / std::log1p(max - min);
        } else {
            t = (v - min) / (max - min);
        }
        return 1 + std::clamp(t, 0.0, 1.0) * w;
    }
    // The inverse of toX, under the same condition for the logarithmic scale. Halfway along a
    // range of 0 to 100 it gives 50 on the linear scale and about 9 on the logarithmic one.
    // Positions beyond the widget are clamped, so a drag past the edge gives the minimum or
    // maximum.
    double fromX(double x) const
    {
        const double w = std::max(1, width() - 2);
        double t = std::clamp((x - 1) / w, 0.0, 1.0);
        if (m_log && min >= 0) return min + std::expm1(t * std::log1p(max - min));
        return min + t * (max - min);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(0, 2, -1, -3);
        const QColor in(60, 180, 75), out(210, 60, 60);
        // The ends of the accepted span. For a single limit of 30 in 0 to 100 that is 0 to 30, or
        // 30 to 100 when values above are accepted.
        double a = m_isRange ? toX(lower) : acceptAbove ? toX(lower) : toX(min);
        double b = m_isRange ? toX(upper) : acceptAbove ? toX(max) : toX(lower);
        if (m_isRange && b - a < kPointBand) {
            // A range of one value (a scale range of 1 to 1) is a band wide enough
            // to show beside the result marker on it, not a pixel under the marker.
            const double centre = (a + b) / 2;
            // Keeps the widened band inside the frame. For a point at the far left, centre 1 would
            // start it at -2.5, so it begins at 0 and ends at 7.
            a = std::max(double(r.left()), std::min(centre - kPointBand / 2, r.right() - kPointBand));
            b = a + kPointBand;
        }
        p.fillRect(r, inverted ? in : out);
        // Painted over the full-width ground, so inverting only swaps the two colours. The span
        // stays at least 1 px wide.
        p.fillRect(QRectF(a, r.top(), std::max(1.0, b - a), r.height()), inverted ? out : in);
        p.setPen(Qt::darkGray);
        p.drawRect(r);
        // In this mode the collected results are drawn as thin lines, and the single black marker
        // is left out.
        if (blueBars && !scoreDisabled) {
            p.setPen(QPen(QColor(0, 90, 220), 1));
            for (double v : results) {
                const double x = toX(v);
                p.drawLine(QPointF(x, 0), QPointF(x, height()));
            }
        } else if (hasResult && !scoreDisabled) {
            const double x = toX(result);
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
    }
    void mousePressEvent(QMouseEvent* e) override { drag(e->pos().x()); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton) drag(e->pos().x());
    }

private:
    void drag(double x)
    {
        if (!onDrag) return;
        const double v = fromX(x);
        // Compares distances in values, not pixels. With ends at 20 and 60, a click at 45 moves
        // the upper one, being 15 away and not 25; a tie goes to the lower. The choice is made
        // anew on each mouse move.
        const bool upperEnd = m_isRange && std::abs(v - upper) < std::abs(v - lower);
        onDrag(v, upperEnd);
    }
    bool m_isRange, m_log;
};

CThresholdBase::CThresholdBase(QWidget* parent, bool isRange, bool invertible, bool logarithmic, int autoOption, int decimals)
    : QWidget(parent), m_isRange(isRange), m_logarithmic(logarithmic)
{
    m_label = new QLabel(this);
    m_lower = new QDoubleSpinBox(this);
    m_upper = new QDoubleSpinBox(this);
    // The upper box exists even for a single limit, where it is merely hidden, so the shared code
    // can use it without a check.
    m_upper->setVisible(isRange);
    m_invert = new QCheckBox(tr("Invert"), this);
    m_invert->setVisible(invertible);
    m_auto = new QCheckBox(tr("Auto"), this);
    m_auto->setVisible(autoOption == 1);
    // Has to exist before the spin boxes are connected and set: setting the upper value below
    // already runs onSpinChanged, which writes to the bar.
    m_bar = new CThresholdBar(this, isRange, logarithmic);
    for (QDoubleSpinBox* s : {m_lower, m_upper}) {
        s->setDecimals(decimals);
        s->setRange(0, 100);
        // While a number is being typed, the change is reported once the entry is finished and not
        // after each digit.
        s->setKeyboardTracking(false);
        connect(s, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &CThresholdBase::onSpinChanged);
    }
    m_upper->setValue(100);
    m_bar->upper = 100;
    connect(m_invert, &QCheckBox::toggled, this, &CThresholdBase::onInvertToggled);
    connect(m_auto, &QCheckBox::toggled, this, &CThresholdBase::onAutoToggled);
    // Goes through the spin box, which clamps and rounds the value and then reports the change
    // like a typed one. A drag therefore needs no path of its own.
    m_bar->onDrag = [this](double v, bool upperEnd) {
        (upperEnd ? m_upper : m_lower)->setValue(v);
    };
    relayout();
}

CThresholdBase::~CThresholdBase() = default;

void CThresholdBase::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        m_invert->setText(tr("Invert"));
        // A label given by the owner is not overwritten by the translated default.
        if (!m_ownAutoLabel)
            m_auto->setText(tr("Auto"));
        fitForm();
    }
    QWidget::changeEvent(e);
}

namespace {
// What a layout gives the widget at least (its size policy and explicit minimum
// taken into account; nothing when hidden).
int minWidth(const QWidget* w)
{
    return QWidgetItem(const_cast<QWidget*>(w)).minimumSize().width();
}
// Adds the widths of the parts not hidden and the gaps between them: 50, 60 and 50 with a spacing
// of 6 make 172. It asks isHidden and not isVisible, because parts of a window not yet shown are
// not visible but still need room.
int sumWidths(std::initializer_list<const QWidget*> widgets, int spacing)
{
    int sum = 0, n = 0;
    for (const QWidget* w : widgets)
        if (!w->isHidden()) {
            sum += minWidth(w);
            ++n;
        }
    return sum + qMax(0, n - 1) * spacing;
}
constexpr int kSpacing = 6;
} // namespace

// Builds the arrangement selected by m_oneRow, m_boxesByCaption and m_boxesBeside. The old layout
// has to go first, since a widget accepts only one; deleting it leaves the child widgets alive,
// and they are placed again.
void CThresholdBase::relayout()
{
    // Box layouts: a hidden part (bar, upper value, check boxes) takes no
    // spacing, so the widths computed below are what the layout needs.
    delete layout();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* values = new QHBoxLayout();
    values->setSpacing(kSpacing);
    const bool byCaption = !m_oneRow && m_boxesByCaption;
    if (byCaption) {
        // the check boxes at the end of the caption's row, the values and the
        // bar in the row below: two rows, as in one row with the caption above
        auto* caption = new QHBoxLayout();
        caption->setSpacing(kSpacing);
        caption->addWidget(m_label);
        caption->addStretch(1);
        caption->addWidget(m_invert);
        caption->addWidget(m_auto);
        v->addLayout(caption);
        // a check box is taller than the caption: its margin is the gap
        v->setSpacing(0);
    } else if (m_oneRow && m_labelLayout != 0) {
        values->addWidget(m_label);
    } else {
        v->addWidget(m_label);
    }
    values->addWidget(m_lower);
    // Between the values the bar takes the spare width. A range in its stacked forms gets the bar
    // in a row of its own instead.
    if (m_oneRow || !m_isRange || byCaption) values->addWidget(m_bar, 1);
    values->addWidget(m_upper);
    v->addLayout(values);
    if (byCaption) return;
    if (!m_oneRow && m_isRange && m_boxesBeside) {
        // a range's two values side by side and its check boxes after them,
        // its bar across the width below: a row less
        values->addWidget(m_invert);
        values->addWidget(m_auto);
        values->addStretch(1);
        v->addWidget(m_bar);
        return;
    }
    if (!m_oneRow && m_isRange) {
        // a range's two values side by side, its bar across the width below them
        values->addStretch(1);
        v->addWidget(m_bar);
    }
    QHBoxLayout* boxes = values;
    if (!m_oneRow) {
        // the check boxes below the value and its bar
        boxes = new QHBoxLayout();
        boxes->setSpacing(kSpacing);
        v->addLayout(boxes);
    }
    boxes->addWidget(m_invert);
    boxes->addWidget(m_auto);
    if (!m_oneRow) boxes->addStretch(1);
}

// Least width for everything side by side. With label layout 0 the caption stands above, so only
// the wider of the two rows counts; otherwise it adds its width and a gap.
int CThresholdBase::oneRowWidth() const
{
    const int values = sumWidths({m_lower, m_bar, m_upper, m_invert, m_auto}, kSpacing);
    if (m_labelLayout == 0) return qMax(values, minWidth(m_label));
    return values + (m_label->isHidden() ? 0 : minWidth(m_label) + kSpacing);
}

// Least width of the most compact form, in which caption, values and check boxes lie in separate
// rows. The widest row decides.
int CThresholdBase::twoRowWidth() const
{
    const int values = m_isRange ? qMax(sumWidths({m_lower, m_upper}, kSpacing), minWidth(m_bar)) : sumWidths({m_lower, m_bar}, kSpacing);
    return qMax(qMax(minWidth(m_label), values), sumWidths({m_invert, m_auto}, kSpacing));
}

int CThresholdBase::boxesBesideValuesWidth() const
{
    return qMax(qMax(minWidth(m_label), minWidth(m_bar)), sumWidths({m_lower, m_upper, m_invert, m_auto}, kSpacing));
}

bool CThresholdBase::boxesShown() const { return !m_invert->isHidden() || !m_auto->isHidden(); }

// Least width with the check boxes at the end of the caption's row and the values with their bar
// below.
int CThresholdBase::boxesBesideCaptionWidth() const
{
    const int caption = sumWidths({m_label, m_invert, m_auto}, kSpacing);
    return qMax(caption, sumWidths({m_lower, m_bar, m_upper}, kSpacing));
}

QSize CThresholdBase::minimumSizeHint() const
{
    QSize s = QWidget::minimumSizeHint();
    // Reports no more than the compact form needs. Otherwise the present layout's minimum could
    // stop a parent from making the widget narrow enough to change form.
    s.setWidth(qMin(s.width(), twoRowWidth()));
    return s;
}

// Tries the forms from flattest to tallest: one row, boxes beside the caption, boxes beside a
// range's values, then fully stacked. Each test excludes the earlier ones, so at most one flag is
// set.
void CThresholdBase::fitForm()
{
    const bool oneRow = width() >= oneRowWidth();
    // a caption above the values has room for the check boxes at its end
    const bool byCaption = !oneRow && boxesShown() && m_labelLayout == 0 && !m_label->isHidden() &&
                           width() >= boxesBesideCaptionWidth();
    const bool beside = !oneRow && !byCaption && m_isRange && width() >= boxesBesideValuesWidth();
    // Runs on each resize, so the layout is rebuilt only when the form really changes. This also
    // ends the cycle when a new layout causes another resize.
    if (oneRow == m_oneRow && beside == m_boxesBeside && byCaption == m_boxesByCaption) return;
    m_oneRow = oneRow;
    m_boxesBeside = beside;
    m_boxesByCaption = byCaption;
    relayout();
    updateGeometry();
}

void CThresholdBase::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitForm();
}

void CThresholdBase::setLabel(const QString& text, bool show)
{
    m_label->setText(text);
    m_label->setVisible(show);
    fitForm();
}
QString CThresholdBase::label() const { return m_label->text(); }
void CThresholdBase::showLabel(bool show)
{
    m_label->setVisible(show);
    fitForm();
}
void CThresholdBase::setLabelLayout(int layout)
{
    if (layout == m_labelLayout) return;
    m_labelLayout = layout;
    // Called directly because fitForm would return early when the form stays the same, and the
    // caption would not move.
    relayout();
}
void CThresholdBase::setSuffix(const QString& suffix)
{
    m_lower->setSuffix(suffix);
    m_upper->setSuffix(suffix);
    fitSpinBoxes();
}
void CThresholdBase::setSpinBoxWidth(int width)
{
    m_spinBoxWidth = width;
    fitSpinBoxes();
}
void CThresholdBase::fitSpinBoxes()
{
    // A negative width means no fixed size; the boxes then follow their own hints.
    if (m_spinBoxWidth < 0)
        return;
    // A width in pixels is a minimum: never narrower than the box's own text
    // needs with this platform's font (a range set later may add a digit), or the
    // text is cut and the bar beside it is drawn over it.
    for (QAbstractSpinBox* box : {static_cast<QAbstractSpinBox*>(m_lower), static_cast<QAbstractSpinBox*>(m_upper)}) {
        box->setMinimumWidth(0);
        box->setMaximumWidth(QWIDGETSIZE_MAX);
        // With 50 px requested, a text that needs 64 and a size hint of 70, the box may range from
        // 64 to 70 px.
        const int w = qMax(m_spinBoxWidth, box->minimumSizeHint().width());
        box->setMinimumWidth(w);
        box->setMaximumWidth(qMax(w, box->sizeHint().width()));
    }
}
void CThresholdBase::setDecimals(int decimals)
{
    // Fewer decimals can round the values; blocking keeps that from being reported as a user's
    // change.
    const QSignalBlocker b1(m_lower), b2(m_upper);
    m_lower->setDecimals(decimals);
    m_upper->setDecimals(decimals);
    fitSpinBoxes();
}
void CThresholdBase::disableColor(bool disable) { m_bar->setVisible(!disable); }
void CThresholdBase::disableScore(bool disable)
{
    m_bar->scoreDisabled = disable;
    m_bar->update();
}
void CThresholdBase::setAcceptAbove(bool above)
{
    m_bar->acceptAbove = above;
    m_bar->update();
}
bool CThresholdBase::acceptsAbove() const { return m_bar->acceptAbove; }
void CThresholdBase::setAutoLabel(const QString& text)
{
    m_ownAutoLabel = true;
    m_auto->setText(text);
    fitForm();
}
// Offered (not hidden on purpose) and checked; a page not on screen keeps its state.
bool CThresholdBase::isAuto() const { return !m_auto->isHidden() && m_auto->isChecked(); }
// Sets the state without emitting a signal, so it has to lock the value box itself, as
// onAutoToggled does for a click.
void CThresholdBase::setAuto(bool on)
{
    const QSignalBlocker b(m_auto);
    m_auto->setChecked(on);
    m_lower->setEnabled(!on);
}
bool CThresholdBase::isInverted() const { return m_invert->isChecked(); }
void CThresholdBase::setInvert(bool invert)
{
    const QSignalBlocker b(m_invert);
    m_invert->setChecked(invert);
    // The blocked signal means onInvertToggled does not run, so the bar is told here.
    m_bar->inverted = invert;
    m_bar->update();
}
double CThresholdBase::resultValue() const { return m_bar->result; }
void CThresholdBase::clearResult()
{
    // Only the flag is cleared; resultValue still returns the last number, so check hasResult
    // first.
    m_bar->hasResult = false;
    m_bar->update();
}
bool CThresholdBase::hasResult() const { return m_bar->hasResult; }

// Changes the limits without emitting dataChanged, even if a value moves. A value of 80 becomes 50
// under a new range of 0 to 50.
void CThresholdBase::setRangeD(double min, double max)
{
    const QSignalBlocker b1(m_lower), b2(m_upper);
    m_lower->setRange(min, max);
    m_upper->setRange(min, max);
    fitSpinBoxes();
    m_bar->min = min;
    m_bar->max = max;
    // Read back after the range is set, since the spin boxes may have clamped their values.
    m_bar->lower = m_lower->value();
    m_bar->upper = m_upper->value();
    m_bar->update();
}
void CThresholdBase::setStepD(double step)
{
    m_lower->setSingleStep(step);
    m_upper->setSingleStep(step);
}
// Takes the values in the order given and does not sort them. The bar gets what the boxes
// accepted: 120 in a range of 0 to 100 is stored and drawn as 100.
void CThresholdBase::setValuesD(double lower, double upper)
{
    const QSignalBlocker b1(m_lower), b2(m_upper);
    m_lower->setValue(lower);
    m_upper->setValue(upper);
    m_bar->lower = m_lower->value();
    m_bar->upper = m_upper->value();
    m_bar->update();
}
double CThresholdBase::lowerD() const { return m_lower->value(); }
double CThresholdBase::upperD() const { return m_upper->value(); }
double CThresholdBase::rangeMinD() const { return m_lower->minimum(); }
double CThresholdBase::rangeMaxD() const { return m_lower->maximum(); }
void CThresholdBase::setResultD(double value)
{
    m_bar->result = value;
    m_bar->hasResult = true;
    // Results are collected only while the graph is enabled, and the list grows until
    // clearBlueBarGraph is called.
    if (m_bar->blueBars) m_bar->results.append(value);
    m_bar->update();
}

void CThresholdBase::setSpecialValueText(const QString& text)
{
    // Qt shows this text in place of the number when a box is at its minimum. It may be wider than
    // the digits, so the boxes are fitted again.
    m_lower->setSpecialValueText(text);
    m_upper->setSpecialValueText(text);
    fitSpinBoxes();
}

void CThresholdBase::setLogarithmicSlider(bool logarithmic)
{
    m_logarithmic = logarithmic;
    m_bar->setLogarithmic(logarithmic);
    m_bar->update();
}

bool CThresholdBase::isLogarithmicSlider() const { return m_bar->logarithmic(); }

void CThresholdBase::enableBlueBarGraph(bool enable)
{
    // Switching the graph off keeps the collected results, and switching it on again shows them.
    m_bar->blueBars = enable;
    m_bar->update();
}

void CThresholdBase::clearBlueBarGraph()
{
    m_bar->results.clear();
    m_bar->hasResult = false;
    m_bar->update();
}

QList<double> CThresholdBase::barGraphResults() const { return m_bar->results; }

void CThresholdBase::onSpinChanged()
{
    // Keep lower <= upper for a range: the other end follows.
    if (m_isRange && m_lower->value() > m_upper->value()) {
        const QSignalBlocker b1(m_lower), b2(m_upper);
        // The end that was changed wins. Raising the lower value of 20 to 60 up to 70 gives 70 to
        // 70, and the blocked signals keep dataChanged to a single emission.
        if (sender() == m_lower)
            m_upper->setValue(m_lower->value());
        else
            m_lower->setValue(m_upper->value());
    }
    m_bar->lower = m_lower->value();
    m_bar->upper = m_upper->value();
    m_bar->update();
    emit dataChanged();
}
void CThresholdBase::onInvertToggled(bool on)
{
    // The bar is updated before either signal, so receivers see the new state; rangeInverted comes
    // ahead of the general dataChanged.
    m_bar->inverted = on;
    m_bar->update();
    emit rangeInverted(on);
    emit dataChanged();
}
void CThresholdBase::onAutoToggled(bool on)
{
    m_lower->setEnabled(!on);
    emit autoChanged(on);
    emit dataChanged();
}

// --- CSingleThreshold -------------------------------------------------------
CSingleThreshold::CSingleThreshold(QWidget* parent, bool invertible, bool logarithmic, int autoOption)
    : CThresholdBase(parent, false, invertible, logarithmic, autoOption, 0) {}
void CSingleThreshold::setRange(int min, int max) { setRangeD(min, max); }
void CSingleThreshold::setSingleStep(int step) { setStepD(step); }
// The hidden upper value is passed back unchanged, as the shared setter expects both.
void CSingleThreshold::setValue(int value) { setValuesD(value, upperD()); }
int CSingleThreshold::value() const { return qRound(lowerD()); }
int CSingleThreshold::minimum() const { return qRound(rangeMinD()); }
int CSingleThreshold::maximum() const { return qRound(rangeMaxD()); }
void CSingleThreshold::setResult(int value) { setResultD(value); }

// --- CSingleThresholdF ------------------------------------------------------
CSingleThresholdF::CSingleThresholdF(QWidget* parent, bool invertible, bool logarithmic, int autoOption)
    : CThresholdBase(parent, false, invertible, logarithmic, autoOption, 2) {}
void CSingleThresholdF::setRange(float min, float max) { setRangeD(min, max); }
void CSingleThresholdF::setSingleStep(float step) { setStepD(step); }
// The boxes keep two decimals, so 0.126 reads back as 0.13.
void CSingleThresholdF::setValue(float value) { setValuesD(value, upperD()); }
float CSingleThresholdF::value() const { return float(lowerD()); }
float CSingleThresholdF::minimum() const { return float(rangeMinD()); }
float CSingleThresholdF::maximum() const { return float(rangeMaxD()); }
void CSingleThresholdF::setResult(float value) { setResultD(value); }
// Places the result relative to the range: 25 percent of 10 to 50 is 20. The range must be set
// first, as a later change does not convert the result again.
void CSingleThresholdF::setResultPercentange(float percent)
{
    setResultD(rangeMinD() + (rangeMaxD() - rangeMinD()) * percent / 100.0);
}

// --- CDoubleThreshold -------------------------------------------------------
CDoubleThreshold::CDoubleThreshold(QWidget* parent, bool invertible, bool logarithmic)
    : CThresholdBase(parent, true, invertible, logarithmic, 0, 0) {}
void CDoubleThreshold::setRange(int min, int max) { setRangeD(min, max); }
void CDoubleThreshold::setSingleStep(int step) { setStepD(step); }
void CDoubleThreshold::setValues(int lower, int upper, bool inverted)
{
    // Sorted here because the shared setter does not do it: 70 and 30 become 30 to 70.
    setValuesD(std::min(lower, upper), std::max(lower, upper));
    setInvert(inverted);
}
// The ends are swapped only if the caller asks for it and the range is inverted. For an inverted
// 30 to 70, passing true gives 70 here and 30 from maximumValue; passing false gives 30 and 70.
int CDoubleThreshold::minimumValue(bool inverted) const
{
    return qRound(inverted && isInverted() ? upperD() : lowerD());
}
int CDoubleThreshold::maximumValue(bool inverted) const
{
    return qRound(inverted && isInverted() ? lowerD() : upperD());
}
int CDoubleThreshold::rangeMinimum() const { return qRound(rangeMinD()); }
int CDoubleThreshold::rangeMaximum() const { return qRound(rangeMaxD()); }
void CDoubleThreshold::setResult(int value) { setResultD(value); }

// --- CDoubleThresholdF ------------------------------------------------------
CDoubleThresholdF::CDoubleThresholdF(QWidget* parent, bool invertible, bool logarithmic)
    : CThresholdBase(parent, true, invertible, logarithmic, 0, 2) {}
void CDoubleThresholdF::setRange(float min, float max) { setRangeD(min, max); }
void CDoubleThresholdF::setSingleStep(float step) { setStepD(step); }
// Both ends and the inverted state change without emitting a signal; the bar is repainted by the
// two calls.
void CDoubleThresholdF::setValues(float lower, float upper, bool inverted)
{
    setValuesD(std::min(lower, upper), std::max(lower, upper));
    setInvert(inverted);
}
float CDoubleThresholdF::minimumValue(bool inverted) const
{
    return float(inverted && isInverted() ? upperD() : lowerD());
}
// Mirrors minimumValue under the same two conditions, so a caller should pass the same argument to
// both to get a matching pair.
float CDoubleThresholdF::maximumValue(bool inverted) const
{
    return float(inverted && isInverted() ? lowerD() : upperD());
}
float CDoubleThresholdF::rangeMinimum() const { return float(rangeMinD()); }
float CDoubleThresholdF::rangeMaximum() const { return float(rangeMaxD()); }
float CDoubleThresholdF::startValueRange() const { return float(rangeMinD()); }
void CDoubleThresholdF::setResult(float value) { setResultD(value); }

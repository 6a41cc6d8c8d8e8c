#pragma once
#include "Pexwick_global.h"
#include <QWidget>

class QLabel;
class QDoubleSpinBox;
class QCheckBox;
class QPushButton;
class CThresholdBar;

// Shared machinery of the four threshold widgets: a caption, one or two spin
// boxes, an optional invert box and a bar that shows the range and the last
// result. The public classes fix the value type (int or float) and the form
// (single value or range). Values are held as doubles internally.
class PEXWICK_EXPORT CThresholdBase : public QWidget
{
    Q_OBJECT
public:
    ~CThresholdBase() override;

    void setLabel(const QString& text, bool show = true);
    QString label() const;
    void showLabel(bool show);
    // 0: caption above the controls, 1: caption left of them.
    void setLabelLayout(int layout);
    void setSuffix(const QString& suffix);
    void setSpinBoxWidth(int width);
    void setDecimals(int decimals);
    // Hides the coloured range bar (the spin boxes stay).
    void disableColor(bool disable);
    // Hides the result marker.
    void disableScore(bool disable);
    // A single value that is a minimum (an edge threshold a found edge reaches):
    // its bar is green from the value up. By default it is green up to the value.
    void setAcceptAbove(bool above);
    bool acceptsAbove() const;
    void setAutoLabel(const QString& text);
    bool isAuto() const;
    void setAuto(bool on);
    bool isInverted() const;
    void setInvert(bool invert);
    double resultValue() const;
    // A run that measured nothing: no marker, rather than one at the range's end.
    void clearResult();
    bool hasResult() const;
    // Text the spin boxes show at their minimum (e.g. "n/a" for no feature).
    void setSpecialValueText(const QString& text);
    void setLogarithmicSlider(bool logarithmic);
    bool isLogarithmicSlider() const;
    // With the blue bar graph on, every result is kept and drawn as a blue
    // tick (one per measured object) instead of the single result marker.
    void enableBlueBarGraph(bool enable);
    void clearBlueBarGraph();
    QList<double> barGraphResults() const;

    // At least as wide as the narrow form (caption, values, a range's bar and
    // the check boxes one under the other); in one row wherever it has the room,
    // and a range's check boxes beside its values where they fit there.
    QSize minimumSizeHint() const override;
    bool isOneRow() const { return m_oneRow; }

signals:
    // A user change of a value or the invert state.
    void dataChanged();
    void rangeInverted(bool inverted);
    void autoChanged(bool on);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    CThresholdBase(QWidget* parent, bool isRange, bool invertible, bool logarithmic, int autoOption, int decimals);
    void setRangeD(double min, double max);
    void setStepD(double step);
    void setValuesD(double lower, double upper);
    double lowerD() const;
    double upperD() const;
    double rangeMinD() const;
    double rangeMaxD() const;
    void setResultD(double value);

private slots:
    void onSpinChanged();
    void onInvertToggled(bool on);
    void onAutoToggled(bool on);

private:
    void relayout();
    void fitForm();
    int oneRowWidth() const;
    int twoRowWidth() const;
    int boxesBesideValuesWidth() const;
    int boxesBesideCaptionWidth() const;
    bool boxesShown() const;
    bool m_isRange;
    bool m_logarithmic;
    QLabel* m_label;
    QDoubleSpinBox* m_lower;
    QDoubleSpinBox* m_upper;
    QCheckBox* m_invert;
    QCheckBox* m_auto;
    CThresholdBar* m_bar;
    int m_labelLayout = 0;
    bool m_oneRow = true;
    // The width asked for with setSpinBoxWidth (-1: none), applied again whenever
    // the boxes' text can grow (range, suffix, decimals, special text).
    int m_spinBoxWidth = -1;
    void fitSpinBoxes();
    bool m_boxesBeside = false;
    bool m_boxesByCaption = false;
    // A caller's own auto caption is not ours to retranslate.
    bool m_ownAutoLabel = false;
};

#pragma once
#include "Pexwick_global.h"
#include <QPair>
#include <QWidget>

class QPainter;

// The small result bar an image overlay draws next to its region: a vertical
// bar filled to the score (0..100) in green on pass and red on fail, with the
// threshold range marked. Overlays keep it as a parentless widget, place it
// with move() and paint it with draw(); it is never shown as a window.
class PEXWICK_EXPORT CResultBar : public QWidget
{
    Q_OBJECT
public:
    explicit CResultBar(QWidget* parent = nullptr);
    void setThresholdRange(int min, int max);
    QPair<int, int> thresholdRange() const;
    void setTotalResult(bool pass, int score);
    int totalResult() const;
    bool isPass() const;
    void showResultBar(bool show);
    bool isResultBarShown() const;
    // A horizontal score bar below the vertical one (off in some sensor modes).
    void needHBar(bool need);
    bool hasHBar() const;
    // Writes this bar's state (range, result, visibility) into target.
    void copy(CResultBar* target) const;
    // Paints the bar at its position (pos(), size()) with the given painter.
    void draw(QPainter* painter) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_min = 0, m_max = 100, m_score = 0;
    bool m_pass = false, m_hasResult = false, m_shown = true, m_hBar = true;
};

#pragma once
#include "Pexwick_global.h"
#include <QColor>
#include <QWidget>

class QPainter;

// A colour swatch an overlay draws beside its region (found colour, result number).
class PEXWICK_EXPORT CResultColor : public QWidget
{
    Q_OBJECT
public:
    explicit CResultColor(QWidget* parent = nullptr);
    QColor color() const;
    int number() const;
    // Writes this swatch's state into target.
    void copy(CResultColor* target) const;
    void draw(QPainter* painter) const;

public slots:
    void setResultColor(const QColor& color);
    void setResultNumber(int number);
    void setColor(const QColor& color) { setResultColor(color); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color = Qt::gray;
    int m_number = -1;
};

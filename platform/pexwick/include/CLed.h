#pragma once
#include "Pexwick_global.h"
#include <QWidget>

// A round status lamp. setResult(true) green, false red; setColor codes:
// 0 green, 1 red, 2 grey (check switched off), 3 yellow.
class PEXWICK_EXPORT CLed : public QWidget
{
    Q_OBJECT
public:
    explicit CLed(QWidget* parent = nullptr, bool large = false);
    void setResult(bool pass);
    void setColor(int code);
    int colorCode() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_code = 2;
    bool m_large;
};

/*
 * Mouse-transparent overlay that draws a search arrow: 1 points right, 2 points left, and other
 * values draw nothing.
 */
#pragma once

#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CCaliperSearchDirectionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCaliperSearchDirectionWidget(QWidget* parent = nullptr);
    void setDirection(int direction);
    int direction() const { return m_nDirection; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nDirection = 0;
};

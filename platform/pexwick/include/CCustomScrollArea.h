#pragma once
#include "Pexwick_global.h"
#include <QScrollArea>

// Scroll area that pans with the middle mouse button and zooms with Ctrl+wheel.
class PEXWICK_EXPORT CCustomScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit CCustomScrollArea(QWidget* parent = nullptr);

signals:
    // +1 zoom in, -1 zoom out (Ctrl + wheel).
    void zoomRequested(int direction);

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPoint m_panStart;
    bool m_panning = false;
};

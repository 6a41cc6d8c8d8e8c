#pragma once
#include "Pexwick_global.h"
#include <QWidget>

class QToolButton;
class QLabel;

// Zoom control: out / in buttons and the current zoom in percent. The zoom
// steps are fixed (12.5 % to 1600 %); zoomChanged carries the factor (1.0 = 100 %).
class PEXWICK_EXPORT CZoomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CZoomWidget(QWidget* parent = nullptr);
    double currentZoom() const;
    int currentZoomIndex() const;
    static QList<double> zoomLevels();

public slots:
    void setZoom(double factor);
    void setZoomIndex(int index);
    void zoomIn();
    void zoomOut();

signals:
    void zoomChanged(double factor);

private:
    void refresh();
    int m_index;
    QToolButton* m_out;
    QToolButton* m_in;
    QLabel* m_text;
};

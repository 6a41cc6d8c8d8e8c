#pragma once

#include "CCaliperProjectionWidget.h"
#include "QJ_global.h"

#include <QList>
#include <QWidget>

class CCustomScrollArea;
class QScrollArea;

// The profile plot in its own scroll area (scrolled with the image), with the
// scale "100", "0" and "-100" painted left of it. The plot is as wide as the
// image view and as high as the area allows.
class QJ_EXPORT CCaliperResultDialogEdgeStrengthWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCaliperResultDialogEdgeStrengthWidget(QWidget* parent = nullptr);
    void setPlotWidth(float width);
    CCaliperProjectionWidget* plot() const { return m_pPlot; }
    QScrollArea* scrollArea() const;
    // Width left of the plot for the scale labels.
    int scaleRoom() const { return m_nScaleRoom; }
    // The scale labels' texts and centres (this widget's coordinates).
    QList<QPair<QString, QPoint>> scaleLabels() const;

signals:
    void sliderValueChanged(int value);

public slots:
    void setSliderValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePlotHeight();
    CCustomScrollArea* m_pArea;
    CCaliperProjectionWidget* m_pPlot;
    int m_nScaleRoom = 30;
};

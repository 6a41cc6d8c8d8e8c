#pragma once
#include "Pexwick_global.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QToolButton;
class QLabel;

// Zoom control: out / in buttons and the current zoom in percent. The zoom
// steps are fixed (12.5 % to 1600 %); zoomChanged carries the factor (1.0 = 100 %).
// A caller may give its own steps (percent with their texts, 0 for "fit"),
// then zoomPercentChanged carries the chosen step's percent.
class PEXWICK_EXPORT CZoomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CZoomWidget(QWidget* parent = nullptr);
    double currentZoom() const;
    int currentZoomIndex() const;
    static QList<double> zoomLevels();
    void setZoomLevels(const QList<QPair<int, QString>>& levels);
    int currentZoomPercent() const;
    void setZoomControlLabels(const QString& zoomIn, const QString& zoomOut);

public slots:
    void setZoom(double factor);
    void setZoomIndex(int index);
    void zoomIn();
    void zoomOut();

signals:
    void zoomChanged(double factor);
    void zoomPercentChanged(int percent);

private:
    void refresh();
    int levelCount() const;
    QList<QPair<int, QString>> m_levels;
    int m_index;
    QToolButton* m_out;
    QToolButton* m_in;
    QLabel* m_text;
};

#pragma once
// A look inside one caliper run: per probe the rectified search region with
// the edge found on every ray, the edge-strength curve of the displayed ray
// with the threshold, the search direction, and the choice of the displayed
// ray (automatic or by number), which is written into the algorithm.
#include "QJ_global.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QVector>

class CDtc_Caliper;
class CCustomScrollArea;
class CZoomWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

struct QJ_EXPORT CaliperProbeImageData
{
    QList<QPointF> rayPoints;        // x = column, y = row in the rectified image
    QImage image;
    QPointF edgePoint{-1, -1};
    QPointF selectedPoint{-1, -1};
    double bandHalfHeight = 0;
    bool pass = false;
    void reset() { *this = CaliperProbeImageData(); }
};

class QJ_EXPORT CCaliperProjectionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCaliperProjectionWidget(QWidget* parent = nullptr);
    void setData(const int* values, int count, double threshold, double edgePosition, int direction);
    const QList<int>& values() const { return m_Values; }
    double threshold() const { return m_dThreshold; }
    double edgePosition() const { return m_dEdge; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScale();
    QList<int> m_Values;
    double m_dThreshold = 0;
    double m_dEdge = -1;
    int m_nDirection = 0;
    double m_dStep = 1;
    double m_dScale = 1;
};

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

class QJ_EXPORT CCaliperResultDialogImageWidget : public QWidget
{
    Q_OBJECT
public:
    CCaliperResultDialogImageWidget(const CaliperProbeImageData& data, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CaliperProbeImageData& m_data;
};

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

class QJ_EXPORT CCaliperResultDialogProbeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCaliperResultDialogProbeWidget(QWidget* parent = nullptr);
    void setData(CDtc_Caliper* caliper, int probe);
    void setTitle(const QString& title);
    void retranslate();
    // z percent, 0 fits the image into the view.
    void fitImage(int zoom);

    const CaliperProbeImageData& imageData() const { return m_data; }
    QWidget* imageView() const { return m_pImage; }
    CCaliperProjectionWidget* profile() const;
    CCaliperResultDialogEdgeStrengthWidget* edgeStrength() const { return m_pStrength; }
    CCaliperSearchDirectionWidget* directionWidget() const { return m_pDirection; }
    QSpinBox* rayBox() const { return m_pRay; }
    QCheckBox* autoBox() const { return m_pAuto; }
    CZoomWidget* zoomWidget() const { return m_pZoom; }
    QScrollArea* imageArea() const;

signals:
    void searchRayChanged(int ray);

public slots:
    void onZoomChanged(int percent);
    void onSearchRayChanged(int value);
    void onSearchRayAuto(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentZoom() const;

    QLabel* m_pTitle;
    CCaliperSearchDirectionWidget* m_pDirection;
    CCustomScrollArea* m_pArea;
    CCaliperResultDialogImageWidget* m_pImage;
    QLabel* m_pStrengthLabel;
    CCaliperResultDialogEdgeStrengthWidget* m_pStrength;
    CZoomWidget* m_pZoom;
    QLabel* m_pRayLabel;
    QSpinBox* m_pRay;
    QCheckBox* m_pAuto;
    CaliperProbeImageData m_data;
    QVector<QRgb> m_GreyTable;
};

class QJ_EXPORT CCaliperResultDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCaliperResultDialog(QWidget* parent = nullptr);
    void setData(CDtc_Caliper* caliper, const QString& name);
    void retranslate();
    CCaliperResultDialogProbeWidget* page(int i) const { return m_pPage[i]; }

signals:
    void dataChanged();

public slots:
    void onSearchRayChanged(int ray);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setTitles();
    QString m_strName;
    QRect m_Geometry;
    int m_nProbeType = 0;
    CCaliperResultDialogProbeWidget* m_pPage[2];
    QPushButton* m_pOk;
};

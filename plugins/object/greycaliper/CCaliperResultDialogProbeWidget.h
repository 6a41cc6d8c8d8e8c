/*
 * Panel for one of a caliper's two probes, combining image, direction arrow, edge strength plot,
 * zoom and ray selection. The owner fills it with setData() and listens to searchRayChanged(); the
 * panel keeps its own copy of what the image view paints. The accessors hand out child widgets
 * that stay owned by the panel.
 */
#pragma once

#include "CaliperProbeImageData.h"
#include "CCaliperProjectionWidget.h"
#include "CCaliperResultDialogEdgeStrengthWidget.h"
#include "CCaliperResultDialogImageWidget.h"
#include "CCaliperSearchDirectionWidget.h"
#include "QJ_global.h"

#include <QVector>
#include <QWidget>

class CDtc_Caliper;
class CCustomScrollArea;
class CZoomWidget;
class QCheckBox;
class QLabel;
class QScrollArea;
class QSpinBox;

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

    // Refers to the live member, so its contents change with the next setData().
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
    // ray counts from 1; 0 asks for automatic choice.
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
    // m_pImage holds a reference to this object, so it is reset and refilled in place.
    CaliperProbeImageData m_data;
    // 256 greys, built once in the constructor and given to each probe image.
    QVector<QRgb> m_GreyTable;
};

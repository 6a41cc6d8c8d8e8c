#pragma once
// The grey-level detector's tool entry, tab host, parameter tab and image
// overlay: the range detectors' UI with a grey range, an overlay-image choice
// and an overlay that paints the selected (or unselected) pixels.
#include "CRangeDetector.h"
#include "CRangeDetectorParamTab.h"
#include "CRangeDetectorWidget.h"
#include "CRangeImageWidgetOverlay.h"

class CDoubleThreshold;
class QImage;

QJ_EXPORT const CRangeDetectorWords& greyWords();

class QJ_EXPORT CGreyImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CGreyImageWidgetOverlay(const QString& name);
    CGreyImageWidgetOverlay();

    CImageWidgetOverlay* copy() override;
    void copyLater(CImageWidgetOverlay* other) override;
    // The address of the instance's overlay-image pointer (null forgets it).
    void setImageOverlay(QImage** image);
    QImage** imageOverlay() const { return m_ppImage; }
    void drawOverlay(QPainter* painter, int& mode) override;

protected:
    CRangeImageWidgetOverlay* createEmpty() const override;

private:
    QImage** m_ppImage = nullptr;
};

class QJ_EXPORT CGreyDetectorParamTab : public CRangeDetectorParamTab
{
    Q_OBJECT
public:
    explicit CGreyDetectorParamTab(QWidget* parent = nullptr);

    // Logs the score for the result bar, then fills the range tab's widgets and the grey ones.
    void updateData(CDetectorInfo* info, bool resultOnly) override;
    // The grey widgets from the instance (signals blocked), and back.
    void updateGreyData(CDetectorInfo* info, bool resultOnly);
    void uploadGreyData();
    void reloadString() override;

    CDoubleThreshold* greyRangeWidget() const { return m_pGreyRange; }
    QComboBox* overlayList() const { return m_pOverlay; }

public slots:
    void onDataChanged();
    void onGrayRangeInverted(bool invert);
    void onGrayOverlayChanged(int index);

private:
    CDoubleThreshold* m_pGreyRange = nullptr;
    QLabel* m_pOverlayLabel = nullptr;
    QComboBox* m_pOverlay = nullptr;
};

class QJ_EXPORT CGreyDetectorWidget : public CRangeDetectorWidget
{
    Q_OBJECT
public:
    explicit CGreyDetectorWidget(QWidget* parent = nullptr);
    CGreyDetectorParamTab* greyTab() const;
};

class QJ_EXPORT CGreyDetector : public CRangeDetector
{
public:
    CGreyDetector();
    void uploadData() override;
    using CRangeDetector::updateData;
    void updateData(CDetectorInfo* info) override;
    // After a language switch the description is looked up under its key
    // with the full stop.
    QString description() override;
    void reloadString() override;

protected:
    CRangeDetectorWidget* createTabHost() override;

private:
    QString m_strReloadedDescription;
};

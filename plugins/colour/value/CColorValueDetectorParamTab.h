#pragma once
// The colour value detector's parameter tab: search region and channel ranges.

#include "ZK_global.h"
#include "ColorUiCommon.h"

#include <ITranslatable.h>
#include <Image.h>
#include <QList>
#include <QWidget>
#include <memory>

class CDetectorInfo;
class CDoubleThresholdF;
class CSidePanelLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class ZK_EXPORT CColorValueDetectorParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorValueDetectorParamTab(QWidget* parent = nullptr);
    ~CColorValueDetectorParamTab() override;

    // Fills the controls with their signals blocked; never writes back.
    void updateData(CDetectorInfo* info, bool resultsOnly);
    // Writes the controls into the current detector of the active job.
    void uploadData();
    void reloadString() override;
    // Range control i: the channel's label, its model's full range, shown and
    // enabled when active; beyond the model's channels hidden.
    void configureChannels(TColor model, const bool active[4]);

    QComboBox* shapeCombo() const { return m_pShapeCombo; }
    QCheckBox* maskOverlayCheck() const { return m_pMaskOverlayCheck; }
    QPushButton* editMaskButton() const { return m_pEditMaskButton; }
    const QList<CDoubleThresholdF*>& thresholds() const { return m_lstThresholds; }

signals:
    void dataChanged();

public slots:
    void onShapeChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZKUi::RegionControls m_Region;
    QLabel* m_pShapeLabel;
    QComboBox* m_pShapeCombo;
    QCheckBox* m_pMaskOverlayCheck;
    QPushButton* m_pEditMaskButton;
    QList<CDoubleThresholdF*> m_lstThresholds;
    CDetectorInfo* m_pDetectorInfo = nullptr;
    bool m_bFreeShapeBarred = false;
    std::unique_ptr<CSidePanelLayout> m_pSides;
};

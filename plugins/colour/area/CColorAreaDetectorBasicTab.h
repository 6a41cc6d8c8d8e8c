#pragma once
// The colour area detector's basic tab: score threshold and object size.

#include "ZK_global.h"

#include <ITranslatable.h>
#include <QWidget>

class CDetectorInfo;
class CDoubleThreshold;
class CDoubleThresholdF;
class QCheckBox;
class QLabel;

class ZK_EXPORT CColorAreaDetectorBasicTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorBasicTab(QWidget* parent = nullptr);
    ~CColorAreaDetectorBasicTab() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void updateObjectSizeRange();
    void blockAllSignals(bool block);
    void reloadString() override;

    CDoubleThresholdF* scoreThreshold() const { return m_pScoreThreshold; }
    CDoubleThreshold* objectSize() const { return m_pObjectSize; }
    QCheckBox* objectSizeCheck() const { return m_pObjectSizeCheck; }
    // Why the last run sampled nothing, when it did not (hidden otherwise).
    QLabel* notice() const { return m_pNotice; }

signals:
    void dataChanged();

public slots:
    void onObjectSizeActive(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pScoreThreshold;
    CDoubleThreshold* m_pObjectSize;
    QCheckBox* m_pObjectSizeCheck;
    QLabel* m_pNotice;
    CDetectorInfo* m_pDetectorInfo = nullptr;
    // The instance's object sizes and what the widget shows of them: a size
    // outside the widget's range (-1, no upper limit) is shown clamped and
    // written back as it was unless the user changes it.
    int m_nStoredSizeMin = 0, m_nStoredSizeMax = 0, m_nShownSizeMin = 0, m_nShownSizeMax = 0;
};

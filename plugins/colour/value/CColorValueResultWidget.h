#pragma once
// The colour value detector's result view: one row per channel mean.

#include "ZK_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>
#include <QList>
#include <QWidget>

class CChannelWidget;
class CDetectorInfo;
class QLabel;

class ZK_EXPORT CColorValueResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorValueResultWidget(QWidget* parent = nullptr);
    ~CColorValueResultWidget() override;
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    const QList<CChannelWidget*>& channelWidgets() const { return m_lstChannelWidgets; }
    // Why the last run sampled nothing, when it did not (hidden otherwise).
    QLabel* notice() const { return m_pNotice; }

private:
    QList<CChannelWidget*> m_lstChannelWidgets;
    QLabel* m_pNotice;
};

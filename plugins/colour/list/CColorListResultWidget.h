#pragma once
// The colour list detector's result view: the index found, its distance and
// one row per channel.

#include "ZK_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>
#include <QList>
#include <QWidget>

class CDetectorInfo;
class CListChannelWidget;
class QLabel;
class QLineEdit;

class ZK_EXPORT CColorListResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorListResultWidget(QWidget* parent = nullptr);
    ~CColorListResultWidget() override;
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    const QList<CListChannelWidget*>& channelWidgets() const { return m_ChannelWidgets; }
    QString indexText() const;
    QString distanceText() const;
    // Why the last run sampled nothing, when it did not (hidden otherwise).
    QLabel* notice() const { return m_pNotice; }

private:
    QList<CListChannelWidget*> m_ChannelWidgets;
    QLabel* m_pResultIndexLabel;
    QLineEdit* m_pResultIndexEdit;
    QLabel* m_pDistanceLabel;
    QLineEdit* m_pDistanceEdit;
    QLabel* m_pNotice;
};

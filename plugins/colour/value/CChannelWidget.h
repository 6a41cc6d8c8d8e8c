#pragma once

#include "ZK_global.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// One row of the result view: a channel's name and its value.
class ZK_EXPORT CChannelWidget : public QWidget
{
    Q_OBJECT
public:
    CChannelWidget();
    void setChannelName(const QString& name);
    void setChannel(int channel) { m_nChannel = channel; }
    int channel() const { return m_nChannel; }
    void setValue(float value);
    void setValueText(const QString& text);
    QString valueText() const;
    QString channelName() const;

private:
    QLabel* m_pLabel;
    QLineEdit* m_pValueEdit;
    int m_nChannel = 0;
};

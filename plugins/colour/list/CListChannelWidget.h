/*
 * Declares a caption and value pair that also remembers which channel it stands for, so its owner
 * can tell when to relabel it.
 */
#pragma once
// One channel row of the colour list's result view.

#include "ZK_global.h"

#include <QWidget>

class QLabel;
class QLineEdit;

class ZK_EXPORT CListChannelWidget : public QWidget
{
    Q_OBJECT
public:
    CListChannelWidget();
    void setLabelText(const QString& text);
    // Stores the number only; the caller has to set the matching caption through setLabelText.
    void setChannel(int channel) { m_nChannel = channel; }
    int channel() const { return m_nChannel; }
    void setValue(const float* value);
    void setValueText(const QString& text);
    QString valueText() const;

private:
    QLabel* m_pLabel;
    QLineEdit* m_pValueEdit;
    int m_nChannel = 0;
};

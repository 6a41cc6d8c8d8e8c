#pragma once

#include "ZK_global.h"

#include <Image.h>
#include <QPointF>
#include <QString>
#include <qwt_plot_zoomer.h>


namespace zk {

// Zoomer that never zooms: it shows the channel value and the count under
// the mouse and reports mouse movement.
class ZK_EXPORT MyZoomer : public QwtPlotZoomer
{
    Q_OBJECT
public:
    explicit MyZoomer(QWidget* canvas);
    void setBinRange(double min, double max);
    void setChannelEnabled(bool on) { m_bChannelEnabled = on; }
    bool channelEnabled() const { return m_bChannelEnabled; }
    void setChannel(TChannel channel) { m_eChannel = channel; }
    TChannel channel() const { return m_eChannel; }
    void setChannelLabel(const QString& label) { m_strLabel = label; }
    // Bin <-> channel value over the channel's F32 range; -1 / -2 without a channel.
    int binToValue(int bin) const;
    int valueToBin(int value) const;
    // Plot coordinates: x the bin, y the count.
    QwtText trackerTextF(const QPointF& pos) const override;

signals:
    void mouseMoved(const QPoint& globalPos);

protected:
    void widgetMouseReleaseEvent(QMouseEvent*) override {}
    void widgetMouseMoveEvent(QMouseEvent* e) override;

private:
    bool range(float& lower, float& upper) const;
    int m_nBinMin = 0;
    int m_nBinMax = 256;
    TChannel m_eChannel = CHANNEL_NONE;
    bool m_bChannelEnabled = false;
    QString m_strLabel;
};

} // namespace zk

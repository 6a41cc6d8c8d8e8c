/*
 * Converts plot positions into channel values for the tracker text and reports mouse movement as a
 * signal. Both conversions are linear between the bin limits and the channel's range, which is
 * asked for again at each call, so channel and bin limits must be set before the tracker shows
 * useful values.
 */
#include "MyZoomer.h"

#include <CColorSpecific.h>
#include <ChannelHistogram.h>
#include <Detector.h>
#include <Roi.h>
#include <Transformation.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <qwt_text.h>

namespace zk {

namespace {

QString trZoomer(const char* key) { return QCoreApplication::translate("MyZoomer", key); }

} // namespace

MyZoomer::MyZoomer(QWidget* canvas) : QwtPlotZoomer(canvas, true)
{
    setRubberBand(QwtPicker::NoRubberBand);
    setTrackerMode(QwtPicker::AlwaysOn);
}

void MyZoomer::setBinRange(double min, double max)
{
    m_nBinMin = int(min);
    m_nBinMax = int(max);
}

bool MyZoomer::range(float& lower, float& upper) const
{
    if (m_eChannel == CHANNEL_NONE) return false;
    return CColorSpecific::getChannelRange(m_eChannel, 1, lower, upper) && upper > lower;
}

// With bins 0 to 256 and a range of 0 to 255, bin 64 gives 63.75, which rounds to 64. Equal bin
// limits are refused because the scale would become zero and then be divided by.
int MyZoomer::binToValue(int bin) const
{
    float lower = 0, upper = 0;
    if (!range(lower, upper) || m_nBinMax == m_nBinMin) return -1;
    const int v = qRound(lower + (bin - m_nBinMin) / (double(m_nBinMax - m_nBinMin) / (upper - lower)));
    return qBound(qRound(lower), v, qRound(upper));
}

int MyZoomer::valueToBin(int value) const
{
    float lower = 0, upper = 0;
    if (!range(lower, upper)) return -2;
    const int b = qRound(m_nBinMin + (value - lower) * double(m_nBinMax - m_nBinMin) / (upper - lower));
    return qBound(m_nBinMin, b, m_nBinMax);
}

QwtText MyZoomer::trackerTextF(const QPointF& pos) const
{
    if (!m_bChannelEnabled) return QwtText();
    // Limited to the bin range, so a position beyond either end shows the end bin's value.
    const int bin = qBound(m_nBinMin, qRound(pos.x()), m_nBinMax);
    QwtText text(m_strLabel + QStringLiteral(":") + trZoomer("%1\n").arg(binToValue(bin))
                     + trZoomer(" %1px").arg(int(pos.y())),
                 QwtText::PlainText);
    text.setBackgroundBrush(QBrush(QColor(255, 255, 255, 200)));
    return text;
}

void MyZoomer::widgetMouseMoveEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) emit mouseMoved(e->globalPos());
    QwtPlotZoomer::widgetMouseMoveEvent(e);
}

} // namespace zk

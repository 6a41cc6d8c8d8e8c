/*
 * Adds a colour swatch with a result number to the image overlay. The setters store colour and
 * number in a CResultColor widget and emit a signal, through which overlays made by copy() follow
 * their source. drawOverlay places the swatch anew on each pass, so it keeps up with a region that
 * moves.
 */
#include "CColorListImageWidgetOverlay.h"
#include "SearchOverlay.h"

#include <CResultColor.h>
#include <CRoiUI.h>

#include <QPainter>

// The swatch is painted into the image by drawOverlay; as a widget of its own
// it must never become a window on screen.
CColorListImageWidgetOverlay::CColorListImageWidgetOverlay(QString id)
    : CColorImageWidgetOverlay(id, "Color_List.png", true), m_pResultColor(new CResultColor())
{
    m_pResultColor->setAttribute(Qt::WA_DontShowOnScreen);
    // nor keep the program running once its window has closed
    m_pResultColor->setAttribute(Qt::WA_QuitOnClose, false);
}

// createEmpty uses this constructor. It allocates a swatch of its own, so each overlay's
// destructor deletes a different one.
CColorListImageWidgetOverlay::CColorListImageWidgetOverlay()
    : CColorImageWidgetOverlay(QString(), "Color_List.png", false), m_pResultColor(new CResultColor())
{
    m_pResultColor->setAttribute(Qt::WA_DontShowOnScreen);
    // nor keep the program running once its window has closed
    m_pResultColor->setAttribute(Qt::WA_QuitOnClose, false);
}

// The swatch is created without a parent, so no Qt parent deletes it.
CColorListImageWidgetOverlay::~CColorListImageWidgetOverlay() { delete m_pResultColor; }

// Prefers the left side and changes to the right when the swatch would start at or before x = 0. A
// region with left 100, right 180 and bottom 90 gives (78, 74). With left 10 and right 60 the
// first try is -12, so x becomes 82.
QPoint CColorListImageWidgetOverlay::swatchPosition(const QRectF& rect)
{
    const int left = int(rect.left()) - 22;
    return QPoint(left > 0 ? left : int(rect.right()) + 22, int(rect.bottom()) - 16);
}

void CColorListImageWidgetOverlay::drawOverlay(QPainter* painter, int& pass)
{
    // An inactive or disabled overlay draws nothing at all, as the base drawing below is skipped
    // too.
    if (!m_bActive || !m_bEnabled)
        return;
    if (!m_ROIs.isEmpty() && m_pResultColor) {
        m_pResultColor->move(swatchPosition(m_ROIs.first()->mappedRect()));
        m_pResultColor->draw(painter);
    }
    // Calls CImageWidgetOverlay directly, passing over CColorImageWidgetOverlay. Running last, it
    // paints over the swatch where the two overlap.
    CImageWidgetOverlay::drawOverlay(painter, pass);
}

// Every value of what still goes on to the base class; 4 switches the swatch as well.
void CColorListImageWidgetOverlay::showROI(int what, bool show)
{
    if (what == 4 && m_pResultColor)
        m_pResultColor->setVisible(show);
    CColorImageWidgetOverlay::showROI(what, show);
}

CImageWidgetOverlay* CColorListImageWidgetOverlay::copy()
{
    // The cast relies on createEmpty, which this class overrides to return its own type. A
    // subclass that needs its own type copied must override it again.
    auto* other = static_cast<CColorListImageWidgetOverlay*>(CColorImageWidgetOverlay::copy());
    if (m_pResultColor && other->m_pResultColor)
        m_pResultColor->copy(other->m_pResultColor);
    // The copy above passes on the present state, these connections the later changes. They run
    // one way: a change made on the copy does not come back, so the signals cannot loop. A copy of
    // a copy is still reached, because each setter emits again.
    connect(this, &CColorListImageWidgetOverlay::updateResultColor, other, &CColorListImageWidgetOverlay::setResultColor);
    connect(this, &CColorListImageWidgetOverlay::updateResultNumber, other,
            &CColorListImageWidgetOverlay::setResultNumber);
    return other;
}

void CColorListImageWidgetOverlay::initializeROI()
{
    CColorImageWidgetOverlay::initializeROI();
    showResultColor(true);
}

void CColorListImageWidgetOverlay::showResultBar(bool show)
{
    CImageWidgetOverlay::showResultBar(show);
    if (m_pResultColor)
        m_pResultColor->setVisible(show);
}

void CColorListImageWidgetOverlay::showResultColor(bool show)
{
    if (m_pResultColor)
        m_pResultColor->setVisible(show);
}

void CColorListImageWidgetOverlay::setResultColor(QColor color)
{
    if (!m_pResultColor)
        return;
    m_pResultColor->setColor(color);
    emit updateResultColor(color);
}

void CColorListImageWidgetOverlay::setResultNumber(int number)
{
    if (!m_pResultColor)
        return;
    m_pResultColor->setResultNumber(number);
    emit updateResultNumber(number);
}

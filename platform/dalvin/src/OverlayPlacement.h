#pragma once
// Region numbers and result bars of every overlay share one image. While the
// image widget paints, each label or bar is placed after those already drawn:
// where it would cover one, it moves to the right of it. Outside that paint
// (an overlay drawn into a dialog or a test image) places are left as asked.
#include <QRectF>
#include <QVector>

namespace OverlayPlacement {

struct State
{
    bool active = false;
    QVector<QRectF> placed;
};

// One per program: painting happens in the GUI thread only.
inline State& state()
{
    static State s;
    return s;
}

inline void begin()
{
    state().active = true;
    state().placed.clear();
}

inline void end()
{
    state().active = false;
    state().placed.clear();
}

inline QRectF place(QRectF wanted, qreal gap = 3)
{
    State& s = state();
    if (!s.active) return wanted;
    for (int moves = 0; moves < 64; ++moves) {
        bool moved = false;
        for (const QRectF& other : qAsConst(s.placed))
            if (other.intersects(wanted)) {
                wanted.moveLeft(other.right() + gap);
                moved = true;
                break;
            }
        if (!moved) break;
    }
    s.placed.append(wanted);
    return wanted;
}

} // namespace OverlayPlacement

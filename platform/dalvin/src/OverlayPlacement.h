#pragma once
// Region numbers and result bars of every overlay share one image. While the
// image widget paints, each label or bar is placed after those already drawn:
// where it would cover one, it moves to the right of it, or where the image
// ends on the right, to its left, or else into the nearest row below or above
// with room. Everything stays inside the image shown and the regions beyond it
// (a bar beside a region at the right edge moves in over the region).
// Outside that paint (an overlay drawn into a dialog or a test image) places
// are left as asked. Bars drawn during the paint wait for drawDeferred(), so
// that no overlay's regions or tint drawn after them cover them.
#include <QRectF>
#include <QVector>

#include <functional>

namespace OverlayPlacement {

struct State
{
    bool active = false;
    QRectF bounds;
    QVector<QRectF> placed;
    QVector<std::function<void()>> deferred;
};

// One per program: painting happens in the GUI thread only.
inline State& state()
{
    static State s;
    return s;
}

// `bounds`: the image as shown (display pixels); empty for no bounds.
inline void begin(const QRectF& bounds = QRectF())
{
    state().active = true;
    state().bounds = bounds;
    state().placed.clear();
}

// Runs `draw` at the next drawDeferred() during a paint; false outside one.
inline bool defer(std::function<void()> draw)
{
    if (!state().active) return false;
    state().deferred.append(std::move(draw));
    return true;
}

inline void drawDeferred()
{
    const QVector<std::function<void()>> list = std::move(state().deferred);
    state().deferred.clear();
    for (const std::function<void()>& draw : list) draw();
}

inline void end()
{
    drawDeferred();
    state().active = false;
    state().placed.clear();
}

inline QRectF keepInside(QRectF r, const QRectF& b)
{
    if (b.isEmpty()) return r;
    if (r.right() > b.right()) r.moveRight(b.right());
    if (r.left() < b.left()) r.moveLeft(b.left());
    if (r.bottom() > b.bottom()) r.moveBottom(b.bottom());
    if (r.top() < b.top()) r.moveTop(b.top());
    return r;
}

inline const QRectF* firstHit(const QRectF& r)
{
    for (const QRectF& other : qAsConst(state().placed))
        if (other.intersects(r)) return &other;
    return nullptr;
}

// Slides `r` along its row past whatever it covers: to the right, then (inside
// bounds) to the left. False where the row has no room.
inline bool slide(QRectF& r, qreal gap)
{
    const QRectF& b = state().bounds;
    QRectF right = r;
    for (int moves = 0; moves < 64; ++moves) {
        const QRectF* hit = firstHit(right);
        if (!hit) {
            r = right;
            return true;
        }
        right.moveLeft(hit->right() + gap);
        if (!b.isEmpty() && right.right() > b.right()) break;
    }
    if (b.isEmpty()) {
        r = right;
        return false;
    }
    QRectF left = r;
    for (int moves = 0; moves < 64; ++moves) {
        const QRectF* hit = firstHit(left);
        if (!hit) {
            r = left;
            return true;
        }
        left.moveRight(hit->left() - gap);
        if (left.left() < b.left()) break;
    }
    return false;
}

inline QRectF place(QRectF wanted, qreal gap = 3)
{
    State& s = state();
    if (!s.active) return wanted;
    const QRectF& b = s.bounds;
    wanted = keepInside(wanted, b);
    QRectF r = wanted;
    if (!slide(r, gap) && !b.isEmpty()) {
        // the row is full: the nearest row below or above that has room
        r = wanted;
        const qreal row = wanted.height() + gap;
        for (int k = 1; k < 64; ++k) {
            bool inside = false;
            for (const int dir : {1, -1}) {
                QRectF next = wanted.translated(0, dir * k * row);
                if (next.top() < b.top() || next.bottom() > b.bottom()) continue;
                inside = true;
                if (slide(next, gap)) {
                    r = next;
                    k = 64;
                    break;
                }
            }
            if (!inside) break;
        }
    }
    s.placed.append(r);
    return r;
}

} // namespace OverlayPlacement

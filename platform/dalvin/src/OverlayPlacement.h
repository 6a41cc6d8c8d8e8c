#pragma once
// Region numbers and result bars of every overlay share one image. While the
// image widget paints, each label or bar is placed after those already drawn:
// where it would cover one, it moves to the right of it, or where the image
// ends on the right, to its left, or else into the nearest row below or above
// with room. Everything stays inside the image shown and the regions beyond it
// (a bar beside a region at the right edge moves in over the region).
// Close by, a label or bar first looks for a place off every other region shown
// (a neighbour's bar hid the image that neighbour looks at, and after a run the
// verdict colours ran together); only where none is near its own region does it
// take the place the rules above give.
// Outside that paint (an overlay drawn into a dialog or a test image) places
// are left as asked. Bars drawn during the paint wait for drawDeferred(), so
// that no overlay's regions or tint drawn after them cover them.
#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <cmath>

#include <functional>

namespace OverlayPlacement {

// A region shown: its bounding box, and its corners where it is turned.
struct Region
{
    QRectF box;
    QPolygonF corners;
};

struct State
{
    bool active = false;
    QRectF bounds;
    QVector<QRectF> placed;
    QVector<Region> regions;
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
    state().regions.clear();
}

// A region the labels and bars keep off (display pixels, as placed); `corners`
// (four, in order) for a turned one, whose bounding box holds much it does not cover.
inline void addRegion(const QRectF& box, const QPolygonF& corners = QPolygonF())
{
    if (!state().active || box.isEmpty()) return;
    state().regions.append({box, corners.size() == 4 ? corners : QPolygonF()});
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
    state().regions.clear();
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

// The regions a label or bar of the region `owner` keeps off: all but those
// holding the owner (round a search region's inner regions there is no place
// off it nearby); the owner too for a bar, which stands beside it, not for a
// number on its edge.
struct Keep
{
    QRectF owner;
    bool offOwner = false;

    bool counts(const Region& g) const
    {
        const bool holds = g.box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(owner);
        if (!holds) return true;
        return offOwner && owner.adjusted(-0.5, -0.5, 0.5, 0.5).contains(g.box);
    }
    // the owner, or a region in its very place, that a bar beside it passes
    bool isOwner(const Region& g) const
    {
        return offOwner && owner.adjusted(-0.5, -0.5, 0.5, 0.5).contains(g.box) &&
               g.box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(owner);
    }
};

// Whether `r` covers more of `g` than a strip a few pixels wide: a bar set at a
// region's fractional edge touches it, and a number's line height reaches below
// the digits.
inline bool covers(const QRectF& r, const Region& g)
{
    constexpr qreal slack = 3.0;
    if (std::min(r.right(), g.box.right()) - std::max(r.left(), g.box.left()) <= slack) return false;
    if (std::min(r.bottom(), g.box.bottom()) - std::max(r.top(), g.box.top()) <= slack) return false;
    if (g.corners.isEmpty()) return true;
    // A turned region: apart where its two edge directions part them.
    const QPointF rc[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (int e = 0; e < 2; ++e) {
        const QPointF d = g.corners[e + 1] - g.corners[e];
        const qreal len = std::hypot(d.x(), d.y());
        if (len <= 0) continue;
        const QPointF n(-d.y() / len, d.x() / len);
        qreal gLo = 1e300, gHi = -1e300, rLo = 1e300, rHi = -1e300;
        for (int i = 0; i < 4; ++i) {
            const qreal pg = QPointF::dotProduct(g.corners[i], n), pr = QPointF::dotProduct(rc[i], n);
            gLo = std::min(gLo, pg), gHi = std::max(gHi, pg), rLo = std::min(rLo, pr), rHi = std::max(rHi, pr);
        }
        if (std::min(gHi, rHi) - std::max(gLo, rLo) <= slack) return false;
    }
    return true;
}

inline const QRectF* firstHit(const QRectF& r)
{
    for (const QRectF& other : qAsConst(state().placed))
        if (other.intersects(r)) return &other;
    return nullptr;
}

// Slides `r` along its row past whatever it covers: to the right, then (inside
// `b`) to the left. False where the row has no room.
inline bool slide(QRectF& r, qreal gap, const QRectF& b)
{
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

// Moves `r` along its row (dir 1 right, -1 left) past the labels and bars placed
// and, for a bar, past its own region. False where another region stands in the
// way: slid past it, a bar would seem to belong to that region.
inline bool slideOff(QRectF& r, int dir, qreal gap, const QRectF& near, const Keep& keep)
{
    for (int moves = 0; moves < 64; ++moves) {
        if (!near.contains(r)) return false;
        const QRectF* hit = nullptr;
        for (const Region& g : qAsConst(state().regions)) {
            if (!keep.counts(g) || !covers(r, g)) continue;
            if (!keep.isOwner(g)) return false;
            hit = &g.box;
        }
        if (!hit) hit = firstHit(r);
        if (!hit) return true;
        if (dir > 0)
            r.moveLeft(hit->right() + gap);
        else
            r.moveRight(hit->left() - gap);
    }
    return false;
}

// A place off the other regions within `near`: beside the owner on the right,
// then (a bar) as far on its left, along the wanted row, else the nearest row.
inline bool placeOffRegions(QRectF& r, const QRectF& wanted, qreal gap, const QRectF& near, const Keep& keep)
{
    const qreal row = wanted.height() + gap;
    QRectF mirrored = wanted;
    if (keep.offOwner) mirrored.moveRight(keep.owner.left() + keep.owner.right() - wanted.left());
    for (int k = 0; k < 64; ++k) {
        bool inside = false;
        for (const int dir : {1, -1}) {
            const qreal dy = dir * k * row;
            QRectF right = wanted.translated(0, dy), left = mirrored.translated(0, dy);
            if (right.top() < near.top() || right.bottom() > near.bottom()) continue;
            inside = true;
            if (slideOff(right, 1, gap, near, keep)) {
                r = right;
                return true;
            }
            if (slideOff(left, -1, gap, near, keep)) {
                r = left;
                return true;
            }
            if (k == 0) break;
        }
        if (!inside) break;
    }
    return false;
}

// `owner`: the region the label or bar belongs to (display pixels); `offOwner`
// where it stands beside the region rather than on its edge.
inline QRectF place(QRectF wanted, const QRectF& owner = QRectF(), bool offOwner = false, qreal gap = 3)
{
    State& s = state();
    if (!s.active) return wanted;
    const QRectF& b = s.bounds;
    wanted = keepInside(wanted, b);
    QRectF r = wanted;
    if (!owner.isEmpty() && !s.regions.isEmpty()) {
        // Near: a bar's or label's width or two beside the owner, a row above or below it.
        const qreal mx = 2 * wanted.width() + 2 * gap, my = wanted.height() + gap;
        QRectF near = owner.adjusted(-mx, -my, mx, my);
        if (!b.isEmpty()) near &= b;
        if (!near.isEmpty() && placeOffRegions(r, wanted, gap, near, Keep{owner, offOwner})) {
            s.placed.append(r);
            return r;
        }
        r = wanted;
    }
    if (!slide(r, gap, b) && !b.isEmpty()) {
        // the row is full: the nearest row below or above that has room
        r = wanted;
        const qreal row = wanted.height() + gap;
        for (int k = 1; k < 64; ++k) {
            bool inside = false;
            for (const int dir : {1, -1}) {
                QRectF next = wanted.translated(0, dir * k * row);
                if (next.top() < b.top() || next.bottom() > b.bottom()) continue;
                inside = true;
                if (slide(next, gap, b)) {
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

/*
 * Handles pixel sets held as horizontal runs, each a row with inclusive first and last columns cb
 * and ce. The intersection, the bounding box and the point test rely on runs sorted by row, and
 * the intersection also on sorted, separate runs within a row. normalise brings an arbitrary list
 * into that state, so it must come first where runs were added out of order.
 */
#include <algorithm>

#include "element.h"

namespace mv {

Region Region::rect(int row0, int col0, int row1, int col1)
{
    Region r;
    if (row1 < row0 || col1 < col0)
        return r;
    r.runs.reserve(static_cast<std::size_t>(row1 - row0 + 1));
    for (int y = row0; y <= row1; ++y)
        r.runs.push_back({y, col0, col1});
    return r;
}

long long Region::area() const
{
    long long a = 0;
    for (const Run& run : runs)
        a += run.ce - run.cb + 1;
    return a;
}

void Region::centre(double* row, double* col) const
{
    double sr = 0, sc = 0;
    long long n = 0;
    for (const Run& run : runs) {
        const long long len = run.ce - run.cb + 1;
        n += len;
        sr += static_cast<double>(run.row) * static_cast<double>(len);
        // sum of cb..ce = len * (cb + ce) / 2
        sc += static_cast<double>(len) * (static_cast<double>(run.cb) + static_cast<double>(run.ce)) * 0.5;
    }
    *row = n ? sr / static_cast<double>(n) : 0.0;
    *col = n ? sc / static_cast<double>(n) : 0.0;
}

Region Region::intersect(const Region& other) const
{
    Region out;
    std::size_t i = 0, j = 0;
    while (i < runs.size() && j < other.runs.size()) {
        const Run& a = runs[i];
        const Run& b = other.runs[j];
        if (a.row != b.row) {
            if (a.row < b.row) ++i; else ++j;
            continue;
        }
        const int cb = std::max(a.cb, b.cb);
        const int ce = std::min(a.ce, b.ce);
        if (cb <= ce)
            out.runs.push_back({a.row, cb, ce});
        // The run that ends first can meet nothing further in the other list, so it is the one to
        // leave. With 2..5 against 4..9 the overlap is 4..5, then a advances and 4..9 stays for
        // the next run.
        if (a.ce < b.ce) ++i; else ++j;
    }
    return out;
}

bool Region::bbox(int* r0, int* c0, int* r1, int* c1) const
{
    if (runs.empty())
        return false;
    *r0 = runs.front().row;
    *r1 = runs.back().row;
    // Row order gives the first and last row directly, but the extreme columns may lie in any row,
    // so they need the full scan.
    int cmin = runs.front().cb, cmax = runs.front().ce;
    for (const Run& run : runs) {
        cmin = std::min(cmin, run.cb);
        cmax = std::max(cmax, run.ce);
    }
    *c0 = cmin;
    *c1 = cmax;
    return true;
}

bool Region::contains(int row, int col) const
{
    auto it = std::lower_bound(runs.begin(), runs.end(), row, [](const Run& r, int y) { return r.row < y; });
    for (; it != runs.end() && it->row == row; ++it)
        if (col >= it->cb && col <= it->ce)
            return true;
    return false;
}

void Region::normalise()
{
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        return a.row != b.row ? a.row < b.row : a.cb < b.cb;
    });
    std::vector<Run> merged;
    merged.reserve(runs.size());
    for (const Run& r : runs) {
        // Touching runs join as well as overlapping ones: 3..5 and 6..8 become 3..8. The max keeps
        // 2..9 whole when 4..5 follows it.
        if (!merged.empty() && merged.back().row == r.row && r.cb <= merged.back().ce + 1)
            merged.back().ce = std::max(merged.back().ce, r.ce);
        else
            merged.push_back(r);
    }
    runs.swap(merged);
}

} // namespace mv

// The run labeller of the blob analysis (CBlobLabeller) and GetBlob2.

#include "Blob.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Log.h"

// Labelling over two-row strips. Within a strip, the columns where either row
// holds foreground form maximal spans whose pixels are all 8-connected, so a
// span is the unit of the scan; a span joins a span of the strip above when a
// pixel of the upper strip's lower row touches one of its upper row's pixels.
// Provisional labels are handed out at the end of each strip in raster order of
// the new spans' first pixels (spans with a pixel in the upper row first), so
// numbering components by their smallest label numbers them in raster order of
// their first pixel, as a pixel scan does. The equivalence table keeps every
// entry pointing to a label not larger than itself. The candidate count and the
// overflow point are those of a pixel scan, counted alongside: the run starts
// with no foreground among their three upper neighbours.

namespace {

const uint64_t kForeground8 = 0x0808080808080808ULL;

inline uint64_t Load8(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline bool Fg(unsigned char v)
{
    return (v & BLOB_BIT_FOREGROUND) != 0;
}

// The lanes 0..n-1 of an eight-column word (n >= 1).
inline uint64_t Lanes(int n)
{
    return n >= 8 ? ~0ULL : (1ULL << (8 * n)) - 1;
}

// Whether a pixel scan opens a label at column c of line (above: the row before).
inline bool Opens(const unsigned char* line, const unsigned char* above, int columns, int c)
{
    return Fg(line[c]) && !(c > 0 && Fg(line[c - 1])) &&
           !(Fg(above[c]) || (c > 0 && Fg(above[c - 1])) || (c + 1 < columns && Fg(above[c + 1])));
}

// Whether a pixel of the upper strip's lower row (above) at a column lo..hi
// touches a pixel of the span a..b in the row below it (top). Columns a - 1 and
// b + 1 hold no foreground in that row (the span is maximal).
bool Touches(const unsigned char* above, const unsigned char* top, int columns, int lo, int hi, int a, int b)
{
    if (lo == a - 1) {
        if (Fg(above[lo]) && Fg(top[a]))
            return true;
        ++lo;
    }
    if (hi == b + 1) {
        if (Fg(above[hi]) && Fg(top[b]))
            return true;
        --hi;
    }
    int x = lo;
    if (x == 0 && x <= hi) {
        if (Fg(above[0]) && (Fg(top[0]) || (columns > 1 && Fg(top[1]))))
            return true;
        x = 1;
    }
    for (; x + 8 <= hi + 1 && x + 9 <= columns; x += 8)
        if (Load8(above + x) & (Load8(top + x - 1) | Load8(top + x) | Load8(top + x + 1)) & kForeground8)
            return true;
    for (; x <= hi; ++x)
        if (Fg(above[x]) && (Fg(top[x - 1]) || Fg(top[x]) || (x + 1 < columns && Fg(top[x + 1]))))
            return true;
    return false;
}

// Zeroes labels from..to-1; short gaps without a call.
inline void ClearGap(int* labels, int from, int to)
{
    if (to - from > 16) {
        std::memset(labels + from, 0, sizeof(int) * (std::size_t)(to - from));
    } else {
        for (int x = from; x < to; ++x)
            labels[x] = 0;
    }
}

inline void ClearStats(BlobLabelStats& s)
{
    s.area = 0;
    s.firstColumn = s.minRow = s.minColumn = s.maxRow = s.maxColumn = -1;
    s.sumRow = s.sumColumn = 0;
}

// The labels a pixel scan opens in span a..b of the strip at row (rows row and
// row + 1; above: row - 1), and, when s is given, the span's pixels added to a
// label's statistics and, when m is given, its moments (spans arrive strip by
// strip, left to right).
int ScanSpan(BlobLabelStats* s, BlobLabelMoments* m, int row, const unsigned char* above, const unsigned char* top,
             const unsigned char* bottom, int columns, int a, int b)
{
    const bool moments = m != nullptr;
    // without moments sumTop may hold the lower row's column sum as well
    int64_t nTop = 0, nBottom = 0, sumTop = 0, sumBottom = 0, sumSquares = 0;
    uint64_t opened = 0;
    // Eight columns at a time: the foreground bits as 0/1 bytes, their count and
    // their lane-weighted sums by one multiplication each (no byte carries: the
    // sums stay below 256).
    const uint64_t kOnes = 0x0101010101010101ULL, kLane = 0x0001020304050607ULL, kLane2 = 0x0001040910192431ULL;
    int c = a;
    if (c == 0) { // no left neighbours: the first column on its own
        const int64_t t = Fg(top[0]), u = Fg(bottom[0]);
        opened += Opens(top, above, columns, 0) + Opens(bottom, top, columns, 0);
        nTop += t;
        nBottom += u;
        c = 1;
    }
    for (; c <= b && c + 9 <= columns; c += 8) {
        const uint64_t lanes = Lanes(b - c + 1);
        const uint64_t T = Load8(top + c), B = Load8(bottom + c), Tl = Load8(top + c - 1);
        const uint64_t openTop = T & ~Tl & ~(Load8(above + c - 1) | Load8(above + c) | Load8(above + c + 1));
        const uint64_t openBottom = B & ~Load8(bottom + c - 1) & ~(Tl | T | Load8(top + c + 1));
        // the opening lanes of both rows as 0/1 bytes, summed by one multiplication
        // (cheaper than a population count where the build has no instruction for it)
        const uint64_t opens = ((openTop & lanes) >> 3 & kOnes) + ((openBottom & lanes) >> 3 & kOnes);
        opened += (opens * kOnes) >> 56;
        if (!s)
            continue;
        const uint64_t t = (T >> 3) & kOnes & lanes, u = (B >> 3) & kOnes & lanes;
        if (!moments) {
            // the rows' column sums are only needed together: one sum over both
            // rows' 0/1 bytes (at most 2 a lane, so still no carries)
            const uint64_t tu = t + u;
            const int64_t cn = (int64_t)((tu * kOnes) >> 56), cb = (int64_t)((u * kOnes) >> 56);
            nTop += cn - cb;
            nBottom += cb;
            sumTop += c * cn + (int64_t)((tu * kLane) >> 56);
            continue;
        }
        const int64_t ct = (int64_t)((t * kOnes) >> 56), cb = (int64_t)((u * kOnes) >> 56);
        const int64_t it = (int64_t)((t * kLane) >> 56), ib = (int64_t)((u * kLane) >> 56);
        nTop += ct;
        nBottom += cb;
        sumTop += c * ct + it;
        sumBottom += c * cb + ib;
        sumSquares += (int64_t)c * c * (ct + cb) + 2 * (int64_t)c * (it + ib) +
                      (int64_t)(((t * kLane2) >> 56) + ((u * kLane2) >> 56));
    }
    for (; c <= b; ++c) { // the last columns of the row
        const int64_t t = Fg(top[c]), u = Fg(bottom[c]);
        opened += Opens(top, above, columns, c) + Opens(bottom, top, columns, c);
        nTop += t;
        nBottom += u;
        sumTop += c * t;
        sumBottom += c * u;
        sumSquares += (int64_t)c * c * (t + u);
    }
    if (!s)
        return (int)opened;
    const int firstRow = nTop ? row : row + 1;
    const int lastRow = nBottom ? row + 1 : row;
    auto firstColumn = [&] {
        if (!nTop)
            return a; // column a holds foreground in one of the rows
        int x = a;
        while (!Fg(top[x]))
            ++x;
        return x;
    };
    if (s->area == 0) {
        s->minRow = firstRow;
        s->firstColumn = firstColumn();
        s->maxRow = lastRow;
        s->minColumn = a;
        s->maxColumn = b;
    } else {
        if (firstRow < s->minRow) { // an upper-row pixel right of a lower-row-only span of the same strip
            s->minRow = firstRow;
            s->firstColumn = firstColumn();
        }
        s->maxRow = std::max(s->maxRow, lastRow);
        s->minColumn = std::min(s->minColumn, a);
        s->maxColumn = std::max(s->maxColumn, b);
    }
    s->area += (int)(nTop + nBottom);
    s->sumRow += (int64_t)row * (nTop + nBottom) + nBottom;
    s->sumColumn += sumTop + sumBottom;
    if (moments) {
        m->sumRowRow += (int64_t)row * row * nTop + (int64_t)(row + 1) * (row + 1) * nBottom;
        m->sumColumnColumn += sumSquares;
        m->sumRowColumn += (int64_t)row * sumTop + (int64_t)(row + 1) * sumBottom;
    }
    return (int)opened;
}


inline int FindRoot(int* parent, int x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// The next span of a strip from column c on: columns a..b, c just past it;
// false when no foreground remains.
inline bool NextSpan(const unsigned char* top, const unsigned char* bottom, int columns, int& c, int& a, int& b)
{
    // skip background quickly, eight columns at a time
    while (c + 8 <= columns) {
        const uint64_t w = (Load8(top + c) | Load8(bottom + c)) & kForeground8;
        if (w) {
            c += __builtin_ctzll(w) >> 3;
            break;
        }
        c += 8;
    }
    while (c < columns && !Fg(top[c] | bottom[c]))
        ++c;
    if (c >= columns)
        return false;
    a = c;
    while (c + 8 <= columns) {
        const uint64_t w = ~(Load8(top + c) | Load8(bottom + c)) & kForeground8;
        if (w) {
            c += __builtin_ctzll(w) >> 3;
            break;
        }
        c += 8;
    }
    while (c < columns && Fg(top[c] | bottom[c]))
        ++c;
    b = c - 1;
    return true;
}

// The label of span a..b from the runs of the strip above it touches, their
// components joined (0: it touches none). k: the first run above that may
// still touch; runs ending left of the span are passed for the next ones.
template <class RunT>
inline int JoinAbove(const RunT* runs, int& k, int prevEnd, const unsigned char* above, const unsigned char* top,
                     int columns, int a, int b, int* parent)
{
    int label = 0;
    while (k < prevEnd && runs[k].last < a - 1)
        ++k;
    for (int j = k; j < prevEnd && runs[j].first <= b + 1; ++j) {
        if (!Touches(above, top, columns, std::max(runs[j].first, a - 1), std::min(runs[j].last, b + 1), a, b))
            continue;
        const int root = FindRoot(parent, runs[j].label);
        if (label == 0) {
            label = root;
        } else if (root != label) {
            const int own = FindRoot(parent, label);
            if (own != root) {
                const int lo = std::min(own, root), hi = std::max(own, root);
                parent[hi] = lo;
                label = lo;
            } else {
                label = own;
            }
        }
    }
    return label;
}

// The spans of one strip appended to runs from index numRuns on, each joined
// with the strip above (above: its lower row, or null for the first strip);
// the spans touching nothing are listed in fresh, marked -1 when their first
// pixel lies in the upper row and -2 when in the lower one. Returns the new
// run count.
template <class RunT>
inline int ScanStrip(RunT* runs, int numRuns, int k, const unsigned char* above, const unsigned char* top,
                     const unsigned char* bottom, int columns, int* parent, std::vector<int>& fresh)
{
    const int prevEnd = numRuns;
    int c = 0, a = 0, b = 0;
    while (NextSpan(top, bottom, columns, c, a, b)) {
        int label = above ? JoinAbove(runs, k, prevEnd, above, top, columns, a, b, parent) : 0;
        if (label == 0) {
            label = -2;
            for (int x = a; x <= b; ++x)
                if (Fg(top[x])) {
                    label = -1;
                    break;
                }
            fresh.push_back(numRuns);
        }
        runs[numRuns++] = RunT{a, b, label};
    }
    return numRuns;
}

// New labels for a strip's fresh spans: those starting in the upper row first.
template <class RunT>
inline void NumberFresh(RunT* runs, const std::vector<int>& fresh, int* parent, int& next)
{
    for (int pass = -1; pass >= -2; --pass)
        for (int i : fresh)
            if (runs[i].label == pass) {
                runs[i].label = ++next;
                parent[next] = next;
            }
}

// Every provisional label replaced by its final one, in place: a parent lies
// below its child, so ascending, a child's parent already holds the final
// label of their component. Components are numbered in ascending order of
// their smallest label. Returns the component count.
inline int ResolveLabels(int* parent, int next)
{
    int n = 0;
    for (int j = 1; j <= next; ++j)
        parent[j] = parent[j] == j ? ++n : parent[parent[j]];
    return n;
}

// What a full pixel scan would need: the labels it opens over the image.
long long PixelScanOpens(const unsigned char* binary, int rows, int columns, const unsigned char* zeros)
{
    long long needed = 0;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* line = binary + (std::size_t)r * columns;
        for (int c = 0; c < columns; ++c)
            needed += Opens(line, r > 0 ? line - columns : zeros, columns, c);
    }
    return needed;
}

// Second pass over the runs from..to-1 of strip s: their final labels, its rows
// of the label image (labels may be null), the statistics (st may be null),
// the moments (mo may be null; only with st) and the labels the pixel scan
// opens there, returned.
template <class RunT>
inline long long LabelStrip(RunT* runs, int from, int to, const int* fin, const unsigned char* binary, int rows,
                            int columns, int s, const unsigned char* zeros, int* labels, BlobLabelStats* st,
                            BlobLabelMoments* mo)
{
    const unsigned char* top = binary + (std::size_t)2 * s * columns;
    const bool twoRows = 2 * s + 1 < rows;
    const unsigned char* bottom = twoRows ? top + columns : zeros;
    const unsigned char* above = s > 0 ? top - columns : zeros;
    int* upper = labels ? labels + (std::size_t)2 * s * columns : nullptr;
    int* lower = labels && twoRows ? upper + columns : nullptr;
    long long needed = 0;
    int c = 0;
    for (int k = from; k < to; ++k) {
        const int a = runs[k].first, b = runs[k].last, L = fin[runs[k].label];
        runs[k].label = L;
        if (upper) {
            ClearGap(upper, c, a);
            for (int x = a; x <= b; ++x)
                upper[x] = Fg(top[x]) ? L : 0;
            if (lower) {
                ClearGap(lower, c, a);
                for (int x = a; x <= b; ++x)
                    lower[x] = Fg(bottom[x]) ? L : 0;
            }
        }
        needed += ScanSpan(st ? st + L : nullptr, mo ? mo + L : nullptr, 2 * s, above, top, bottom, columns, a, b);
        c = b + 1;
    }
    if (upper) {
        std::fill(upper + c, upper + columns, 0);
        if (lower)
            std::fill(lower + c, lower + columns, 0);
    }
    return needed;
}

// Bit 3 of the n <= 64 bytes from p, byte i in bit i. wide: the 64 bytes from
// p may be read.
inline uint64_t ForegroundBits(const unsigned char* p, int n, bool wide)
{
    const uint64_t lanes = n >= 64 ? ~0ULL : (1ULL << n) - 1;
#if defined(__SSE2__)
    if (wide) {
        // bit 3 of each byte moved to its top bit
        auto bits = [p](int at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            return (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_slli_epi16(v, 4));
        };
        return (bits(0) | bits(16) << 16 | bits(32) << 32 | bits(48) << 48) & lanes;
    }
#else
    (void)wide;
#endif
    uint64_t m = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) // the eight 0/1 bytes gathered by one multiplication (no carries)
        m |= ((((Load8(p + i) >> 3) & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56) << i;
    for (; i < n; ++i)
        m |= (uint64_t)((p[i] >> 3) & 1) << i;
    return m & lanes;
}

// The number of foreground runs of a line within first..last (column first - 1
// holds no foreground). end: the end of the readable bytes.
inline int CountRowRuns(const unsigned char* line, int first, int last, const unsigned char* end)
{
    int count = 0;
    uint64_t before = 0; // the foreground bit of the column before the chunk
    for (int x = first; x <= last; x += 64) {
        const uint64_t m = ForegroundBits(line + x, std::min(64, last - x + 1), line + x + 64 <= end);
        count += __builtin_popcountll(m & ~((m << 1) | before));
        before = m >> 63;
    }
    return count;
}

// f(a, b) for every foreground run a..b of a line within first..last (column
// first - 1 holds no foreground), left to right.
template <class F>
inline void SplitRow(const unsigned char* line, int first, int last, const unsigned char* end, F f)
{
    int start = -1; // the open run's first column
    for (int x = first; x <= last; x += 64) {
        const int n = std::min(64, last - x + 1);
        const uint64_t m = ForegroundBits(line + x, n, line + x + 64 <= end);
        int p = 0;
        while (p < n) {
            // lanes past n read as background, so a run open at a short chunk's end closes at last
            const uint64_t rest = (start < 0 ? m : ~m) >> p;
            if (!rest)
                break;
            p += __builtin_ctzll(rest);
            if (start < 0) {
                start = x + p;
            } else {
                f(start, x + p - 1);
                start = -1;
            }
        }
    }
    if (start >= 0)
        f(start, last);
}

} // namespace

void CBlobLabeller::SetCandidateLimit(int limit, const char* name, int shown)
{
    m_nCandidateLimit = std::max(1, std::min(limit, MAX_NUM_BLOB_CANDIDATE + 1));
    m_pszLimitName = name ? name : "MAX_NUM_BLOB_CANDIDATE";
    m_nLimitShown = shown;
}

// The run table has room for need runs (the runs in use kept); false after logging.
bool CBlobLabeller::ReserveRuns(std::size_t need)
{
    if (m_runCapacity >= need)
        return true;
    const std::size_t capacity = std::max(need, m_runCapacity + m_runCapacity / 2);
    std::unique_ptr<Run[]> grown(new (std::nothrow) Run[capacity]);
    if (!grown) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return false;
    }
    if (m_runBuffer)
        std::memcpy(grown.get(), m_runBuffer.get(), sizeof(Run) * m_runUsed);
    m_runBuffer = std::move(grown);
    m_runCapacity = capacity;
    return true;
}

// First pass, strip by strip of two rows: the runs, linked to the runs above,
// and their provisional labels (*nextOut of them); *overflow when the labels
// pass the candidate limit. The count of runs, or -1 after logging.
int CBlobLabeller::LinkStrips(const unsigned char* binary, int rows, int columns, int* nextOut, bool* overflow)
{
    // The run table grows strip by strip: room for the most runs one strip can
    // hold before each strip, so no run needs a check of its own.
    const int strips = (rows + 1) / 2;
    const std::size_t stripRuns = ((std::size_t)columns + 1) / 2;
    m_runUsed = 0;
    if (!ReserveRuns(stripRuns))
        return -1;
    Run* runs = m_runBuffer.get();
    int numRuns = 0;
    try {
        m_stripStart.assign((std::size_t)strips + 1, 0);
        if (m_zeros.size() < (std::size_t)columns)
            m_zeros.assign((std::size_t)columns, 0);
        if (m_parent.empty())
            m_parent.resize(1);
    } catch (...) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return -1;
    }
    const unsigned char* zeros = m_zeros.data();
    m_parent[0] = 0;
    int next = 0; // provisional labels in use
    int* parent = m_parent.data();
    for (int s = 0; s < strips; ++s) {
        const unsigned char* top = binary + (std::size_t)2 * s * columns;
        const unsigned char* bottom = 2 * s + 1 < rows ? top + columns : zeros;
        const unsigned char* above = s > 0 ? top - columns : nullptr;
        m_stripStart[s] = numRuns;
        m_runUsed = (std::size_t)numRuns;
        if (!ReserveRuns((std::size_t)numRuns + stripRuns))
            return -1;
        runs = m_runBuffer.get();
        m_fresh.clear();
        const int firstAbove = s > 0 ? m_stripStart[s - 1] : 0;
        numRuns = ScanStrip(runs, numRuns, firstAbove, above, top, bottom, columns, parent, m_fresh);
        // Each new label of a strip holds a label the pixel scan opens: beyond
        // the limit here, the pixel scan is beyond it too.
        const std::size_t labelsNeeded = (std::size_t)next + m_fresh.size() + 1;
        if (labelsNeeded > (std::size_t)m_nCandidateLimit) {
            *overflow = true;
            break;
        }
        if (m_parent.size() < labelsNeeded) {
            try {
                m_parent.resize(std::max(labelsNeeded, std::min<std::size_t>(m_parent.size() * 2,
                                                                             (std::size_t)m_nCandidateLimit)));
            } catch (...) {
                LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
                return -1;
            }
            parent = m_parent.data();
        }
        NumberFresh(runs, m_fresh, parent, next);
    }
    *nextOut = next;
    return numRuns;
}

int CBlobLabeller::Label(const unsigned char* binary, int rows, int columns, int* labels, int* count,
                         int* candidates, std::vector<BlobLabelStats>* stats, std::vector<BlobLabelMoments>* moments)
{
    if (!stats)
        moments = nullptr;
    *count = 0;
    m_nRows = m_nCount = 0;
    if (candidates)
        *candidates = 0;
    if (stats)
        stats->clear();
    if (moments)
        moments->clear();
    if (rows <= 0 || columns <= 0)
        return 0;

    const int strips = (rows + 1) / 2;
    int next = 0; // provisional labels in use
    bool overflow = false;
    const int numRuns = LinkStrips(binary, rows, columns, &next, &overflow);
    if (numRuns < 0)
        return -1;
    Run* runs = m_runBuffer.get();
    int* parent = m_parent.data();
    const unsigned char* zeros = m_zeros.data();
    auto fail = [&](long long needed) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of blob candidates exceeds %s = %d\n", m_pszLimitName,
                   m_nLimitShown);
        if (candidates)
            *candidates = (int)std::min<long long>(needed, 0x7fffffff);
        if (labels)
            std::memset(labels, 0, sizeof(int) * (std::size_t)rows * columns);
        if (stats)
            stats->clear();
        if (moments)
            moments->clear();
        return -1;
    };
    if (overflow)
        return fail(PixelScanOpens(binary, rows, columns, zeros));
    m_stripStart[strips] = numRuns;

    const int n = ResolveLabels(parent, next);

    // Second pass over the spans: the label image, the statistics and the
    // labels the pixel scan opens.
    BlobLabelStats* st = nullptr;
    if (stats) {
        stats->resize((std::size_t)n + 1);
        st = stats->data();
        for (int L = 0; L <= n; ++L)
            ClearStats(st[L]);
    }
    BlobLabelMoments* mo = nullptr;
    if (moments) {
        moments->assign((std::size_t)n + 1, BlobLabelMoments{0, 0, 0});
        mo = moments->data();
    }
    long long needed = 0;
    const int* fin = parent;
    for (int s = 0; s < strips; ++s)
        needed += LabelStrip(runs, m_stripStart[s], m_stripStart[s + 1], fin, binary, rows, columns, s, zeros, labels,
                             st, mo);
    if (needed >= m_nCandidateLimit)
        return fail(needed);
    if (candidates)
        *candidates = (int)std::min<long long>(needed, 0x7fffffff);
    *count = n;
    m_pBinary = binary;
    m_nRows = rows;
    m_nColumns = columns;
    m_nCount = n;
    return 0;
}

void CBlobLabeller::RunsByBlob(std::vector<int>& start, std::vector<BlobRunSpan>& spans) const
{
    const int n = m_nCount;
    const Run* runs = m_runBuffer.get();
    const unsigned char* end = m_pBinary + (std::size_t)m_nRows * m_nColumns;
    start.assign((std::size_t)n + 2, 0);
    // every row's runs within its strip's spans: counted, then placed
    for (int r = 0; r < m_nRows; ++r) {
        const unsigned char* line = m_pBinary + (std::size_t)r * m_nColumns;
        for (int k = m_stripStart[r >> 1]; k < m_stripStart[(r >> 1) + 1]; ++k)
            start[(std::size_t)runs[k].label + 1] += CountRowRuns(line, runs[k].first, runs[k].last, end);
    }
    for (int L = 1; L <= n + 1; ++L)
        start[L] += start[L - 1];
    spans.resize((std::size_t)start[(std::size_t)n + 1]);
    // start[L] walks through blob L's slots and ends at start[L + 1]; shift back after
    for (int r = 0; r < m_nRows; ++r) {
        const unsigned char* line = m_pBinary + (std::size_t)r * m_nColumns;
        for (int k = m_stripStart[r >> 1]; k < m_stripStart[(r >> 1) + 1]; ++k) {
            int& slot = start[(std::size_t)runs[k].label];
            SplitRow(line, runs[k].first, runs[k].last, end,
                     [&](int a, int b) { spans[(std::size_t)slot++] = BlobRunSpan{r, a, b}; });
        }
    }
    for (int L = n + 1; L > 0; --L)
        start[L] = start[L - 1];
    start[0] = 0;
}

int CBlobLabeller::LabelAt(int row, int column) const
{
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns ||
        !Fg(m_pBinary[(std::size_t)row * m_nColumns + column]))
        return 0;
    const Run* runs = m_runBuffer.get();
    // the last span of the strip that starts at or before the column holds the pixel
    int lo = m_stripStart[row >> 1], hi = m_stripStart[(row >> 1) + 1];
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (runs[mid].first <= column)
            lo = mid + 1;
        else
            hi = mid;
    }
    return runs[lo - 1].label;
}

int GetBlob2(const unsigned char* binary, int rows, int columns, int* count, int* labels, int* candidates)
{
    CBlobLabeller labeller;
    return labeller.Label(binary, rows, columns, labels, count, candidates, nullptr);
}

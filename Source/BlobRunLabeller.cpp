// The run labeller of the blob analysis (CBlobLabeller) and GetBlob2.

#include "Blob.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Log.h"

// Labelling over runs of foreground pixels. A run takes a new provisional label
// exactly when the pixel-by-pixel scan would (its first pixel has no foreground
// neighbour above), so the candidate count and overflow point are those of a
// pixel scan; the equivalence table keeps every entry pointing to a label not
// larger than itself, and components are numbered by their smallest label, i.e.
// in raster order of their first pixel.

namespace {

inline void ClearStats(BlobLabelStats& s)
{
    s.area = 0;
    s.firstRow = s.firstColumn = s.minRow = s.minColumn = s.maxRow = s.maxColumn = -1;
    s.sumRow = s.sumColumn = s.sumRowRow = s.sumColumnColumn = s.sumRowColumn = 0;
}

inline int64_t SumOfSquares(int64_t x)
{
    return x * (x + 1) * (2 * x + 1) / 6;
}

// Adds a run to a label's statistics; runs arrive in raster order.
inline void AddRun(BlobLabelStats& s, int row, int first, int last, bool moments)
{
    const int64_t len = last - first + 1;
    const int64_t sumC = (int64_t)(first + last) * len / 2;
    if (s.area == 0) {
        s.firstRow = s.minRow = s.maxRow = row;
        s.firstColumn = s.minColumn = first;
        s.maxColumn = last;
    } else {
        s.maxRow = row;
        if (first < s.minColumn)
            s.minColumn = first;
        if (last > s.maxColumn)
            s.maxColumn = last;
    }
    s.area += (int)len;
    s.sumRow += len * row;
    s.sumColumn += sumC;
    if (moments) {
        s.sumRowRow += len * row * row;
        s.sumColumnColumn += SumOfSquares(last) - (first > 0 ? SumOfSquares(first - 1) : 0);
        s.sumRowColumn += sumC * row;
    }
}

} // namespace

void CBlobLabeller::SetCandidateLimit(int limit, const char* name, int shown)
{
    m_nCandidateLimit = std::max(1, std::min(limit, MAX_NUM_BLOB_CANDIDATE + 1));
    m_pszLimitName = name ? name : "MAX_NUM_BLOB_CANDIDATE";
    m_nLimitShown = shown;
}

int CBlobLabeller::Label(const unsigned char* binary, int rows, int columns, int* labels, bool moments,
                         int* count, int* candidates, std::vector<BlobLabelStats>* stats)
{
    *count = 0;
    m_nRows = m_nCount = 0;
    if (candidates)
        *candidates = 0;
    if (stats)
        stats->clear();
    if (rows <= 0 || columns <= 0)
        return 0;

    // The run table grows row by row: room for the most runs one row can hold
    // before each row, so no run needs a check of its own.
    const std::size_t rowRuns = ((std::size_t)columns + 1) / 2;
    auto reserveRuns = [this](std::size_t need) {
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
    };
    m_runUsed = 0;
    if (!reserveRuns(rowRuns))
        return -1;
    Run* runs = m_runBuffer.get();
    int numRuns = 0;
    m_rowStart.assign((std::size_t)rows + 1, 0);
    // The equivalence table grows row by row too: a row opens at most rowRuns
    // provisional labels, and there are never more than the limit.
    if (m_parent.empty())
        m_parent.resize(1);
    m_parent[0] = 0;
    int next = 0; // provisional labels in use
    bool overflow = false;
    long long needed = 0;

    int* parent = m_parent.data();
    auto find = [&parent](int x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    };

    for (int r = 0; r < rows; ++r) {
        m_rowStart[r] = numRuns;
        m_runUsed = (std::size_t)numRuns;
        if (!reserveRuns((std::size_t)numRuns + rowRuns))
            return -1;
        runs = m_runBuffer.get();
        const std::size_t labelsNeeded =
            std::min<std::size_t>((std::size_t)next + rowRuns + 1, (std::size_t)m_nCandidateLimit);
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
        const unsigned char* line = binary + (std::size_t)r * columns;
        const unsigned char* above = r > 0 ? line - columns : nullptr;
        const int prevBegin = r > 0 ? m_rowStart[r - 1] : 0;
        const int prevEnd = m_rowStart[r];
        int k = prevBegin; // first run above that may still touch
        int c = 0;
        while (c < columns) {
            // skip background quickly, eight bytes at a time
            while (c + 8 <= columns) {
                uint64_t w;
                std::memcpy(&w, line + c, 8);
                if (w & 0x0808080808080808ULL)
                    break;
                c += 8;
            }
            while (c < columns && !(line[c] & BLOB_BIT_FOREGROUND))
                ++c;
            if (c >= columns)
                break;
            const int first = c;
            while (c < columns && (line[c] & BLOB_BIT_FOREGROUND))
                ++c;
            const int last = c - 1;

            // Would the pixel scan open a new label at the run's first pixel?
            bool newLabel = true;
            if (above) {
                const bool ul = first > 0 && (above[first - 1] & BLOB_BIT_FOREGROUND);
                const bool ur = first + 1 < columns && (above[first + 1] & BLOB_BIT_FOREGROUND);
                newLabel = !(ul || ur || (above[first] & BLOB_BIT_FOREGROUND));
            }
            int label = 0;
            if (newLabel) {
                ++needed;
                if (!overflow) {
                    if (next + 1 >= m_nCandidateLimit) {
                        LogMessage(LOG_LEVEL_ERROR, "Error: No. of blob candidates exceeds %s = %d\n", m_pszLimitName,
                                   m_nLimitShown);
                        overflow = true;
                    } else {
                        label = ++next;
                        parent[label] = label;
                    }
                }
            }
            if (overflow)
                continue; // keep counting what a full scan would need
            // 8-connected runs above: columns first-1 .. last+1
            while (k < prevEnd && runs[k].last < first - 1)
                ++k;
            for (int j = k; j < prevEnd && runs[j].first <= last + 1; ++j) {
                const int root = find(runs[j].label);
                if (label == 0) {
                    label = root;
                } else if (root != label) {
                    const int own = find(label);
                    if (own != root) {
                        const int lo = std::min(own, root), hi = std::max(own, root);
                        parent[hi] = lo;
                        label = lo;
                    } else {
                        label = own;
                    }
                }
            }
            runs[numRuns++] = Run{first, last, label};
        }
        if (overflow) {
            for (++r; r < rows; ++r) {
                const unsigned char* ln = binary + (std::size_t)r * columns;
                const unsigned char* ab = ln - columns;
                for (int cc = 0; cc < columns; ++cc) {
                    if (!(ln[cc] & BLOB_BIT_FOREGROUND) || (cc > 0 && (ln[cc - 1] & BLOB_BIT_FOREGROUND)))
                        continue;
                    bool up = false;
                    for (int x = cc - 1; x <= cc + 1; ++x)
                        if (x >= 0 && x < columns && (ab[x] & BLOB_BIT_FOREGROUND))
                            up = true;
                    if (!up)
                        ++needed;
                }
            }
            break;
        }
    }
    if (candidates)
        *candidates = (int)std::min<long long>(needed, 0x7fffffff);
    if (overflow) {
        if (labels)
            std::memset(labels, 0, sizeof(int) * (std::size_t)rows * columns);
        return -1;
    }
    m_rowStart[rows] = numRuns;

    // Resolve: ascending, each entry to the root of its (already resolved) parent;
    // components are numbered in ascending order of their smallest label.
    m_final.assign((std::size_t)next + 1, 0);
    int n = 0;
    for (int j = 1; j <= next; ++j) {
        parent[j] = parent[parent[j]];
        m_final[j] = parent[j] == j ? ++n : m_final[parent[j]];
    }
    *count = n;

    if (labels) {
        const int* fin = m_final.data();
        for (int r = 0; r < rows; ++r) {
            int* dst = labels + (std::size_t)r * columns;
            int c = 0;
            for (int k = m_rowStart[r]; k < m_rowStart[r + 1]; ++k) {
                const Run& run = runs[k];
                if (run.first - c > 16) {
                    std::memset(dst + c, 0, sizeof(int) * (std::size_t)(run.first - c));
                } else {
                    for (int x = c; x < run.first; ++x) // short gaps: no call per run
                        dst[x] = 0;
                }
                const int v = fin[run.label];
                for (int x = run.first; x <= run.last; ++x)
                    dst[x] = v;
                c = run.last + 1;
            }
            if (c < columns)
                std::memset(dst + c, 0, sizeof(int) * (std::size_t)(columns - c));
        }
    }

    m_nRows = rows;
    m_nCount = n;
    if (stats) {
        stats->resize((std::size_t)n + 1);
        BlobLabelStats* st = stats->data();
        for (int L = 0; L <= n; ++L)
            ClearStats(st[L]);
        // Runs in raster order: a blob's first run gives its first pixel.
        const int* fin = m_final.data();
        for (int r = 0; r < rows; ++r)
            for (int k = m_rowStart[r]; k < m_rowStart[r + 1]; ++k)
                AddRun(st[fin[runs[k].label]], r, runs[k].first, runs[k].last, moments);
    }
    return 0;
}

void CBlobLabeller::RunsByBlob(std::vector<int>& start, std::vector<BlobRunSpan>& spans) const
{
    const int n = m_nCount;
    start.assign((std::size_t)n + 2, 0);
    const Run* runs = m_runBuffer.get();
    const int total = m_nRows > 0 ? m_rowStart[m_nRows] : 0;
    for (int k = 0; k < total; ++k)
        ++start[m_final[runs[k].label] + 1];
    for (int L = 1; L <= n + 1; ++L)
        start[L] += start[L - 1];
    spans.resize((std::size_t)total);
    // start[L] walks through blob L's slots and ends at start[L + 1]; shift back after
    for (int r = 0; r < m_nRows; ++r)
        for (int k = m_rowStart[r]; k < m_rowStart[r + 1]; ++k) {
            const int L = m_final[runs[k].label];
            spans[(std::size_t)start[L]++] = BlobRunSpan{r, runs[k].first, runs[k].last};
        }
    for (int L = n + 1; L > 0; --L)
        start[L] = start[L - 1];
    start[0] = 0;
}

int CBlobLabeller::LabelAt(int row, int column) const
{
    if (row < 0 || row >= m_nRows)
        return 0;
    const Run* runs = m_runBuffer.get();
    // the last run of the row that starts at or before the column
    int lo = m_rowStart[row], hi = m_rowStart[row + 1];
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (runs[mid].first <= column)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == m_rowStart[row] || runs[lo - 1].last < column)
        return 0;
    return m_final[runs[lo - 1].label];
}

int GetBlob2(const unsigned char* binary, int rows, int columns, int* count, int* labels, int* candidates)
{
    CBlobLabeller labeller;
    return labeller.Label(binary, rows, columns, labels, false, count, candidates, nullptr);
}


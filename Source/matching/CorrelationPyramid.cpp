/*
 * Builds and frees the image pyramid used by the correlation search. The build reduces the pattern
 * levels first, then the mask levels, then packs the masked pixels, and last sizes the workspace
 * and computes the statistics. CorrelationPyramid holds references, so although it is passed by
 * value, both functions write into the caller's own fields.
 */
#include "CorrelationPyramid.h"

#include "Correlation3B.h"
#include "Image.h"
#include "Log.h"
#include "Roi.h"

#include <new>

// Null pointers and length 0 make a second call harmless, so the build can release before it
// allocates. masks is null for a pyramid built without a mask, hence the tests inside the loop.
void ReleaseCorrelationPyramid(CorrelationPyramid p)
{
    for (int k = 0; k < p.length; ++k) {
        if (p.patterns)
            delete p.patterns[k];
        if (p.masks)
            delete p.masks[k];
    }
    delete[] p.patterns;
    delete[] p.masks;
    delete[] p.workspace;
    delete[] p.means;
    delete[] p.variances;
    p.patterns = nullptr;
    p.masks = nullptr;
    p.workspace = nullptr;
    p.means = nullptr;
    p.variances = nullptr;
    p.length = 0;
}

int BuildCorrelationPyramid(CorrelationPyramid p, const CImage* pattern, CRoi_RectangleMask* mask, int levels)
{
    // This return comes before the release, so an existing pyramid stays as it is; a null pattern
    // instead leaves an empty one.
    if (levels < 1) {
        LogMessage(1, "Warning: Nothing to be allocated because number of levels smaller than 1!\n");
        return 0;
    }
    ReleaseCorrelationPyramid(p);
    if (!pattern)
        return 0;

    auto fail = [&](const char* message) {
        LogMessage(1, "%s", message);
        ReleaseCorrelationPyramid(p);
        return -1;
    };

    p.patterns = new (std::nothrow) CImage*[levels]();
    if (!p.patterns)
        return fail("Error: new() failed!\n");
    // The length is set as soon as the zeroed array exists, so a later failure frees the levels
    // made so far and skips the null rest.
    p.length = levels;
    const int rows = pattern->m_nRows;
    const int cols = pattern->m_nCols;
    if (mask) {
        p.patterns[0] = new (std::nothrow) CImage(rows, cols, COLOR_SINGLE);
        if (!p.patterns[0] || (rows > 0 && cols > 0 && !p.patterns[0]->m_pPlane[0]))
            return fail("Error: Initialize() failed!\n");
        p.patterns[0]->CopyPlanes(pattern->m_pPlane[0], rows, cols);
    } else {
        p.patterns[0] = new (std::nothrow) CImage(pattern->m_pPlane[0], rows, cols);
        if (!p.patterns[0])
            return fail("Error: new() failed!\n");
    }
    // All levels are reduced while still two-dimensional, because the packing below turns them
    // into single rows.
    for (int k = 1; k < levels; ++k)
        ReduceSubimage(p.patterns[k - 1], nullptr, &p.patterns[k], false);

    if (mask) {
        p.masks = new (std::nothrow) CImage*[levels]();
        if (!p.masks)
            return fail("Error: new() failed!\n");
        p.masks[0] = new (std::nothrow) CImage(mask->m_pMask, mask->m_nMaskRows, mask->m_nMaskCols);
        if (!p.masks[0])
            return fail("Error: new() failed!\n");
        for (int k = 1; k < levels; ++k)
            ReduceSubimage(p.masks[k - 1], nullptr, &p.masks[k], true);
        // Keep only the pattern pixels under mask cells 3, as one row.
        for (int k = 0; k < levels; ++k) {
            CImage* level = p.patterns[k];
            const CImage* cells = p.masks[k];
            if (!level || !cells)
                continue;
            // Example: a 2 x 3 level with inside cells at indices 0, 2 and 5 gives count 3 and a 1
            // x 3 image of those pixels. If the sizes differ, count stays 0 and the level becomes
            // an empty row.
            const int n = level->m_nRows * level->m_nCols;
            int count = 0;
            const bool sameSize = cells->m_nRows == level->m_nRows && cells->m_nCols == level->m_nCols;
            if (sameSize && cells->m_pPlane[0])
                for (int j = 0; j < n; ++j)
                    count += cells->m_pPlane[0][j] == ROI_MASK_INSIDE;
            CImage* packed = new (std::nothrow) CImage(1, count, COLOR_SINGLE);
            if (!packed)
                return fail("Error: new() failed!\n");
            if (count > 0 && !packed->m_pPlane[0]) {
                delete packed;
                return fail("Error: Initialize() failed!\n");
            }
            for (int j = 0, i = 0; sameSize && i < count && j < n; ++j)
                if (cells->m_pPlane[0][j] == ROI_MASK_INSIDE)
                    packed->m_pPlane[0][i++] = level->m_pPlane[0][j];
            delete level;
            p.patterns[k] = packed;
        }
    }

    const CImage* top = p.patterns[0];
    // Level 0 may be packed by now: a 40 x 50 pattern needs 2000 ints without a mask, but 1200
    // with 1200 inside cells.
    const int pixels = (top && top->m_nRows > 0 && top->m_nCols > 0) ? top->m_nRows * top->m_nCols : 0;
    p.workspace = new (std::nothrow) int[pixels > 0 ? pixels : 1];
    p.means = new (std::nothrow) float[levels];
    p.variances = new (std::nothrow) float[levels];
    if (!p.workspace || !p.means || !p.variances)
        return fail("Error: new() failed!\n");
    for (int k = 0; k < levels; ++k)
        Correlation3B_PatternStatistics(p.patterns[k], &p.means[k], &p.variances[k]);
    return 0;
}

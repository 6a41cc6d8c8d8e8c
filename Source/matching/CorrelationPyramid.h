#pragma once
// The pattern pyramid that Correlation3B_Find searches, with its per-level
// statistics, as the correlation detectors build it at teach time.
//
// Level 0 is the pattern itself (a view of its plane without a mask, a copy
// with one); each further level halves the previous one. With a mask, mask
// level 0 borrows the teach region's cells, and every pattern level becomes
// one row of the pixels under mask cells 3. The arrays belong to the caller's
// object and are freed by ReleaseCorrelationPyramid.

#include <cstdint>

class CImage;
class CRoi_RectangleMask;

struct CorrelationPyramid
{
    CImage**& patterns;
    CImage**& masks;
    int*& workspace;
    float*& means;
    float*& variances;
    int32_t& length;
};

// Frees every level and array and sets length to 0.
void ReleaseCorrelationPyramid(CorrelationPyramid pyramid);

// Builds `levels` levels of the pattern (mask may be null). Levels below 1 only
// log a warning. 0, or -1 after an error line when an allocation failed (the
// pyramid is released then).
int BuildCorrelationPyramid(CorrelationPyramid pyramid, const CImage* pattern, CRoi_RectangleMask* mask, int levels);

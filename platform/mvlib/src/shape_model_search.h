#pragma once
// What the stages of a shape model search share: its checked request, its deadline and
// the candidates of the top-level scan.

#include <cstdint>
#include <vector>

#include "shape_model_internal.h"

namespace mv {
namespace shape {

struct Deadline {
    bool active = false;
    Clock::time_point end;
    bool expired() const { return active && Clock::now() >= end; }
};

// The checked arguments of one search, with the angle and scale range clipped to the model's.
struct Request {
    double minScore = 0, overlap = 0, greed = 0;
    long long numMatches = 0;
    int refineIters = 0, lsIters = 0; // pattern search rounds, least-squares iterations
    int levels = 1;                   // pyramid levels used
    double aS = 0, aE = 0;            // angle range
    bool searchFull = false;          // the whole circle
    double sMin = 1, sMax = 1;        // scale range
    double originR = 0, originC = 0;  // the model's origin offset at the time of the search
    double wideMergeAngle = 0;        // the model's bench-only merge rule (0: none)

    // A range of no extent: the search keeps that one angle and refines position and scale.
    bool angleHeld() const { return !searchFull && aE <= 0; }

    // Whether the angles within `half` of a meet the range (a range narrower than that
    // may lie between a and its ends).
    bool angleNear(double a, double half) const
    {
        if (searchFull) return true;
        double x = std::fmod(a - half - aS, 2 * M_PI);
        if (x < 0) x += 2 * M_PI;
        return x <= aE + 1e-9 || x + 2 * half >= 2 * M_PI - 1e-9;
    }
};

struct Cand {
    double r, c, a, s, score;
    std::uint32_t seq; // order of collection: equal scores go by it
};

// Candidates of the exhaustive top-level scan, at most a few per neighbourhood, best
// first. H_ERR_TIMEOUT when the deadline passes; `emptyDomain` when the domain has no
// pixel at the top level.
Herror findTopCandidates(const ShapeModel& m, const Request& q, const TopSet& top, const cv::Mat& topImg,
                         const cv::Mat& tmask, const Deadline& dl, std::vector<Cand>& kept, bool& emptyDomain);

} // namespace shape
} // namespace mv

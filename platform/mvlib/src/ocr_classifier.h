#pragma once

// OCR classifiers inside the library: the classifier state behind a handle,
// the glyph features and the ranking of classes. The file format is described
// in mvlib/ocr.h.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "element.h"
#include "handle_table.h"
#include "mvlib/ocr.h"

namespace mv {
namespace ocrclass {

using detail::Element;

// Version 1 files: every sample, 8 x 12 stretched glyphs plus the aspect ratio,
// classified by the nearest sample.
constexpr int kV1Cols = 8;
constexpr int kV1Rows = 12;
constexpr int kV1Features = kV1Cols * kV1Rows + 1;

constexpr int kFeatures = ocrtrain::kFeatureCount;
constexpr int kMaxClasses = 1024;
constexpr int kMaxLayers = 4;
constexpr int kMaxLayerSize = 4096;
constexpr int kMaxSamples = 1000000;
constexpr std::int32_t kMaxOrigin = 8192;

struct Network {
    std::vector<int> sizes;                 // input, hidden..., output
    std::vector<std::vector<float>> layers; // (in + 1) x out each, bias row last
    std::vector<float> inScale, inShift, outScale, outShift;
};

struct Classifier {
    int kind = 2; // 1 mlp, 2 knn
    int version = 2;
    std::string origin;
    std::vector<std::string> classes; // characters; label classes.size() is "no character"
    // Sample-based (version 1 of either kind, version 2 k-NN).
    std::vector<int> labels;
    std::vector<std::vector<float>> samples;
    int neighbours = 5;
    float maxDistance = std::numeric_limits<float>::infinity();
    // Version 2 MLP.
    Network net;
    float temperature = 1.0f;
    // Training (create_ocr_class / append_ocr_sample) keeps version 1 samples.
};

// Every classifier read or created, by handle.
HandleTable<Classifier>& classifiers();

// --- glyph features (ocr_features.cpp) -------------------------------------------------------------

// Version 1: the glyph stretched to 8 x 12 and the aspect ratio.
bool glyphFeaturesV1(const Region& reg, const Element& img, std::vector<float>* out);

// The glyph in a box of the grid's proportions (its own aspect kept, centred),
// ink grey stretched to 0..1 with the ground at 1; then the aspect ratio, the
// height against the line's reference height and the vertical offset of its
// centre from the line's, in reference heights.
bool glyphFeatures(const Region& reg, const Element& img, double refHeight, double refCentre, double refWidth,
                   std::vector<float>* out);

// The reference of a character's text line (ocrregion::textLines): the line's
// height and width (the medians of its tall characters) and its centre row at
// the character's column, on a line through the tall characters' centres, so
// a slightly turned line keeps its reference.
struct LineRef {
    double height = 0, centre = 0, width = 0;
};
std::vector<LineRef> lineReferences(const std::vector<Region>& chars);

// The features a classifier reads of one character, given its line's reference.
bool featuresOf(const Classifier& c, const Region& r, const Element& img, double refHeight, double refCentre,
                double refWidth, std::vector<float>* f);

// --- ranking (ocr_ranking.cpp) ------------------------------------------------------------------------

struct Ranking {
    std::vector<std::pair<double, int>> classes; // probability, class; best first; no "no character"
    bool rejected = false;
};

// `neighbours` above 0 replaces the k-NN classifier's own count.
Ranking rank(const Classifier& c, const std::vector<float>& f, int neighbours = 0);

} // namespace ocrclass
} // namespace mv

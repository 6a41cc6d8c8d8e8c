/*
 * Keeps shape models in one handle table and carries out the operators that take a handle. These
 * turn the handle into a shared pointer and check the arguments before they touch the model, so a
 * refused call leaves it as it was. The setters write under the table's mutex. Creation and search
 * are passed on to createModel and findModel, the unscaled variants with the scale fixed at 1.
 */
#include "mvlib/shape_model.h"

// Shape models: the handle table and the operators on models; creation and search live in
// shape_model_create.cpp and shape_model_find.cpp.
#include <algorithm>
#include <cmath>
#include <map>

#include <opencv2/imgproc.hpp>

#include "element.h"
#include "shape_model_baseline.h"
#include "shape_model_internal.h"

namespace mv {
namespace shape {

// The table is built on the first call, which the language guarantees to happen once even with
// concurrent callers. Its mutex is also the one the setters below hold while they write to a
// model.
HandleTable<ShapeModel>& models()
{
    static HandleTable<ShapeModel> table;
    return table;
}

// Callers test the result for null and answer H_ERR_HANDLE before they use the model.
std::shared_ptr<ShapeModel> lookup(const Tuple& id) { return models().get(id); }

// Signed float derivatives, gr down the rows and gc along the columns. The 3x3 Sobel weights on
// either side add up to 4, so the factor 0.25 makes a vertical edge from 0 to 100 give gc = 100
// beside it. Replicated borders keep the image frame from adding an edge of its own.
void gradients(const cv::Mat& img, cv::Mat& gr, cv::Mat& gc)
{
    cv::Sobel(img, gc, CV_32F, 1, 0, 3, 0.25, 0, cv::BORDER_REPLICATE);
    cv::Sobel(img, gr, CV_32F, 0, 1, 3, 0.25, 0, cv::BORDER_REPLICATE);
}

namespace {

// Chains of 8-connected edge pixels, each followed from one end.
std::vector<std::vector<cv::Point>> chainEdges(const std::vector<cv::Point>& edges)
{
    // Finds a pixel's list index by row and column, so neighbours need no scan of the list. Of
    // duplicate points the last index wins.
    std::map<std::pair<int, int>, int> index;
    for (std::size_t i = 0; i < edges.size(); ++i)
        index[{edges[i].y, edges[i].x}] = static_cast<int>(i);
    std::vector<bool> used(edges.size(), false);
    auto next = [&](const cv::Point& p) -> int {
        // Straight neighbours are tried before diagonal ones, so at a corner the chain takes the
        // corner pixel instead of cutting past it and leaving it behind.
        static const int order[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& d : order) {
            auto it = index.find({p.y + d[0], p.x + d[1]});
            if (it != index.end() && !used[static_cast<std::size_t>(it->second)])
                return it->second;
        }
        return -1;
    };
    std::vector<std::vector<cv::Point>> chains;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        std::vector<cv::Point> fwd{edges[i]};
        for (int j = next(edges[i]); j >= 0; j = next(edges[static_cast<std::size_t>(j)])) {
            used[static_cast<std::size_t>(j)] = true;
            fwd.push_back(edges[static_cast<std::size_t>(j)]);
        }
        // The seed may lie in the middle of a line. The forward walk has marked its pixels as
        // used, so a second walk from the seed can only take what is left. Reversed and put in
        // front, it completes the chain: for A-B-C seeded at B with C taken first, fwd is B, C and
        // back is A, which gives A, B, C with the seed in it once.
        std::vector<cv::Point> back;
        for (int j = next(edges[i]); j >= 0; j = next(edges[static_cast<std::size_t>(j)])) {
            used[static_cast<std::size_t>(j)] = true;
            back.push_back(edges[static_cast<std::size_t>(j)]);
        }
        std::reverse(back.begin(), back.end());
        back.insert(back.end(), fwd.begin(), fwd.end());
        chains.push_back(std::move(back));
    }
    return chains;
}

} // namespace
} // namespace shape

using namespace shape;

Herror create_scaled_shape_model(const Object& templ, const Tuple& numLevels, const Tuple& angleStart,
                                 const Tuple& angleExtent, const Tuple& angleStep, const Tuple& scaleMin,
                                 const Tuple& scaleMax, const Tuple& scaleStep, const Tuple& optimization,
                                 const Tuple& metric, const Tuple& contrast, const Tuple& minContrast,
                                 Tuple* modelID)
{
    return createModel(templ, numLevels, angleStart, angleExtent, angleStep, scaleMin, scaleMax, scaleStep,
                       optimization, metric, contrast, minContrast, modelID);
}

Herror create_shape_model(const Object& templ, const Tuple& numLevels, const Tuple& angleStart,
                          const Tuple& angleExtent, const Tuple& angleStep, const Tuple& optimization,
                          const Tuple& metric, const Tuple& contrast, const Tuple& minContrast, Tuple* modelID)
{
    return createModel(templ, numLevels, angleStart, angleExtent, angleStep, 1.0, 1.0, "auto", optimization, metric,
                       contrast, minContrast, modelID);
}

Herror set_shape_model_param(const Tuple& modelID, const Tuple& genParamName, const Tuple& genParamValue)
{
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    if (genParamName.Length() != 1 || genParamName.type(0) != TupleValue::String)
        return H_ERR_WPT;
    if (genParamName.S() != "timeout")
        return H_ERR_WPV;
    if (!isNum(genParamValue))
        return H_ERR_WPT;
    const double v = genParamValue.D();
    if (!std::isfinite(v))
        return H_ERR_WPV;
    std::lock_guard<std::mutex> lock(models().mutex());
    // Zero and negative values are both stored as -1, so get_shape_model_param returns -1 after 0
    // was set.
    m->timeoutMs = v > 0 ? v : -1;
    return H_MSG_TRUE;
}

Herror get_shape_model_param(const Tuple& modelID, const Tuple& genParamName, Tuple* genParamValue)
{
    if (!genParamValue)
        return H_ERR_NULL_OUT;
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    if (genParamName.Length() != 1 || genParamName.type(0) != TupleValue::String)
        return H_ERR_WPT;
    std::lock_guard<std::mutex> lock(models().mutex());
    // The timeout is returned as stored, while rotation_symmetric is worked out at each query from
    // turnInfo and its threshold, and has no counterpart in the setter.
    if (genParamName.S() == "timeout")
        *genParamValue = Tuple(m->timeoutMs);
    else if (genParamName.S() == "rotation_symmetric")
        *genParamValue = Tuple(m->turnInfo < kSymmetricTurnInfo ? 1 : 0);
    else
        return H_ERR_WPV;
    return H_MSG_TRUE;
}

namespace shape {

Herror setWideCandidateMerge(const Tuple& modelID, bool on)
{
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    std::lock_guard<std::mutex> lock(models().mutex());
    m->wideMergeAngle = on ? 0.35 : 0.0;
    return H_MSG_TRUE;
}

} // namespace shape

Herror set_shape_model_origin(const Tuple& modelID, const Tuple& row, const Tuple& column)
{
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    if (!isNum(row) || !isNum(column))
        return H_ERR_WPT;
    // The bound of 1e6 alone would let NaN through, since comparisons with NaN are false, hence
    // the isfinite tests. Exactly 1e6 in either direction is accepted.
    if (!std::isfinite(row.D()) || !std::isfinite(column.D()) || std::abs(row.D()) > 1e6 || std::abs(column.D()) > 1e6)
        return H_ERR_WPV;
    std::lock_guard<std::mutex> lock(models().mutex());
    m->originR = row.D();
    m->originC = column.D();
    return H_MSG_TRUE;
}

Herror get_shape_model_contours(Object* modelContours, const Tuple& modelID, const Tuple& level)
{
    if (!modelContours)
        return H_ERR_NULL_OUT;
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    if (!isNum(level))
        return H_ERR_WPT;
    // Levels count from 1 for the caller but from 0 in the vector, hence l - 1 below.
    const long long l = level.I();
    if (l < 1 || l > m->numLevels)
        return H_ERR_WPV;
    const Level& L = m->levels[static_cast<std::size_t>(l - 1)];
    // The factor back to level 1 pixels doubles with each level: 1 for level 1, 4 for level 3.
    // There, a pixel at row 10 with refR 4 and originR 2 gives (10 - 4) * 4 - 2 = 22.
    const double f = std::ldexp(1.0, static_cast<int>(l - 1));
    Object out;
    for (const auto& chain : chainEdges(L.edges)) {
        detail::Element e;
        e.kind = detail::Element::Contour;
        for (const cv::Point& p : chain) {
            e.rows.push_back((p.y - L.refR) * f - m->originR);
            e.cols.push_back((p.x - L.refC) * f - m->originC);
        }
        out.elements().push_back(makeElement(std::move(e)));
    }
    *modelContours = std::move(out);
    return H_MSG_TRUE;
}

Herror find_scaled_shape_model(const Object& image, const Tuple& modelID, const Tuple& angleStart,
                               const Tuple& angleExtent, const Tuple& scaleMin, const Tuple& scaleMax,
                               const Tuple& minScore, const Tuple& numMatches, const Tuple& maxOverlap,
                               const Tuple& subPixel, const Tuple& numLevels, const Tuple& greediness, Tuple* row,
                               Tuple* column, Tuple* angle, Tuple* scale, Tuple* score)
{
    return findModel(image, modelID, angleStart, angleExtent, scaleMin, scaleMax, minScore, numMatches, maxOverlap,
                     subPixel, numLevels, greediness, row, column, angle, scale, score);
}

Herror find_shape_model(const Object& image, const Tuple& modelID, const Tuple& angleStart, const Tuple& angleExtent,
                        const Tuple& minScore, const Tuple& numMatches, const Tuple& maxOverlap,
                        const Tuple& subPixel, const Tuple& numLevels, const Tuple& greediness, Tuple* row,
                        Tuple* column, Tuple* angle, Tuple* score)
{
    // The scale range is the single value 1.0, and as this operator has no scale output, null goes
    // in its place.
    return findModel(image, modelID, angleStart, angleExtent, 1.0, 1.0, minScore, numMatches, maxOverlap, subPixel,
                     numLevels, greediness, row, column, angle, nullptr, score);
}

Herror clear_shape_model(const Tuple& modelID)
{
    // An operator that already holds the model's shared pointer keeps it alive until it returns,
    // even when the handle is removed meanwhile.
    return models().remove(modelID) ? H_MSG_TRUE : H_ERR_HANDLE;
}

} // namespace mv

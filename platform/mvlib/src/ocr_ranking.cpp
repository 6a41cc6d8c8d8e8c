// Ranking the classes of a character's features: the nearest samples of a
// version 1 file, the multilayer perceptron and the k nearest neighbours.

#include "ocr_classifier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace mv {
namespace ocrclass {

namespace {

// Leaves out the root, since the neighbour search only orders by the value and weights with it;
// rank takes the root where a plain distance is needed. With unequal lengths the surplus
// components are ignored, not read past the end.
float distanceSq(const std::vector<float>& a, const std::vector<float>& b)
{
    float s = 0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

// Scaled symmetric sigmoid of the trained network.
inline double activation(double x) { return 1.7159 * std::tanh(x / 3.0); }

// Returns the network's scaled outputs, not yet probabilities; rank turns them into shares. The
// first entry of net.sizes must equal f.size(), and inScale and inShift need an entry per feature.
std::vector<double> forward(const Network& net, const std::vector<float>& f)
{
    std::vector<double> x(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        x[i] = f[i] * net.inScale[i] + net.inShift[i];
    for (std::size_t l = 0; l < net.layers.size(); ++l) {
        const int in = net.sizes[l], out = net.sizes[l + 1];
        const std::vector<float>& w = net.layers[l];
        std::vector<double> y(static_cast<std::size_t>(out));
        // Weights are grouped by input: row i holds the weights leaving input i, and one extra row
        // after the last input holds the biases that y starts from. With in = 3 and out = 2 the
        // biases are w[6] and w[7].
        for (int j = 0; j < out; ++j)
            y[static_cast<std::size_t>(j)] = w[static_cast<std::size_t>(in) * out + j];
        for (int i = 0; i < in; ++i) {
            const double xi = x[static_cast<std::size_t>(i)];
            const float* row = &w[static_cast<std::size_t>(i) * out];
            for (int j = 0; j < out; ++j)
                y[static_cast<std::size_t>(j)] += xi * row[j];
        }
        // The last layer goes through the sigmoid too, so its values stay within 1.7159 of zero
        // until outScale and outShift stretch them.
        for (double& v : y)
            v = activation(v);
        x.swap(y);
    }
    for (std::size_t j = 0; j < x.size(); ++j)
        x[j] = x[j] * net.outScale[j] + net.outShift[j];
    return x;
}

} // namespace

Ranking rank(const Classifier& c, const std::vector<float>& f, int neighbours)
{
    Ranking r;
    const int n = static_cast<int>(c.classes.size());
    if (c.version == 1) {
        // Nearest sample per class; confidence 1 - d1 / d2.
        std::vector<float> d(c.classes.size(), std::numeric_limits<float>::infinity());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            const auto l = static_cast<std::size_t>(c.labels[i]);
            d[l] = std::min(d[l], std::sqrt(distanceSq(c.samples[i], f)));
        }
        std::vector<std::pair<float, int>> order;
        for (int k = 0; k < n; ++k)
            order.emplace_back(d[static_cast<std::size_t>(k)], k);
        std::sort(order.begin(), order.end());
        // The list stays in order of distance, so confidences need not fall from entry to entry.
        // Distances 2 and 8 give the first class 1 - 2 / 8 = 0.75. If the next distance is zero,
        // or infinite because that class has no samples, the confidence is 0.
        for (std::size_t i = 0; i < order.size(); ++i) {
            double cf = 0;
            if (i + 1 < order.size() && order[i + 1].first > 0 && std::isfinite(order[i + 1].first))
                cf = std::clamp(1.0 - order[i].first / order[i + 1].first, 0.0, 1.0);
            else if (i + 1 == order.size())
                cf = order.size() == 1 ? 1.0 : 0.0;
            r.classes.emplace_back(cf, order[i].second);
        }
        return r;
    }
    // Slot n, behind the real classes, collects the share that speaks for rejection.
    std::vector<double> p(static_cast<std::size_t>(n + 1), 0.0);
    if (c.kind == 1) {
        const std::vector<double> o = forward(c.net, f);
        // Subtracting the largest scaled output makes the biggest exponent 0, so exp cannot
        // overflow and the sum is at least 1 for finite outputs.
        double top = -std::numeric_limits<double>::infinity();
        for (double v : o)
            top = std::max(top, v / c.temperature);
        double sum = 0;
        for (std::size_t j = 0; j < o.size() && j < p.size(); ++j)
            sum += p[j] = std::exp(o[j] / c.temperature - top);
        for (double& v : p)
            v /= sum;
    } else {
        std::vector<std::pair<float, int>> nearest;
        nearest.reserve(c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            nearest.emplace_back(distanceSq(c.samples[i], f), c.labels[i]);
        const std::size_t k =
            std::min<std::size_t>(nearest.size(), static_cast<std::size_t>(neighbours > 0 ? neighbours : c.neighbours));
        std::partial_sort(nearest.begin(), nearest.begin() + static_cast<long>(k), nearest.end());
        // The root brings the squared distance to the units of maxDistance. Testing k first keeps
        // nearest[0] from being read when there are no samples.
        if (k == 0 || std::sqrt(nearest[0].first) > c.maxDistance) {
            r.rejected = true;
        }
        double sum = 0;
        for (std::size_t i = 0; i < k; ++i) {
            // Weights are relative to the nearest sample, which gets 1, so they cannot all
            // underflow to zero. Squared distances 4 and 6 at temperature 2 weigh 1 and 0.37,
            // giving shares of 0.73 and 0.27.
            const double w = std::exp(-(nearest[i].first - nearest[0].first) / c.temperature);
            p[static_cast<std::size_t>(nearest[i].second)] += w;
            sum += w;
        }
        for (double& v : p)
            v = sum > 0 ? v / sum : 0.0;
    }
    // max_element returns the first maximum, so a real class that ties with the rejection slot
    // wins.
    const auto best = std::max_element(p.begin(), p.end());
    if (best - p.begin() == n)
        r.rejected = true;
    // The rejection share is left out of the list, so the confidences can add up to less than 1.
    for (int k = 0; k < n; ++k)
        r.classes.emplace_back(p[static_cast<std::size_t>(k)], k);
    std::stable_sort(r.classes.begin(), r.classes.end(),
                     [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first > b.first; });
    return r;
}

} // namespace ocrclass

namespace ocrtrain {

using namespace ocrclass;

Herror classify_features(const Tuple& ocrHandle, const std::vector<float>& features,
                         std::vector<std::pair<double, int>>* ranked, bool* rejected)
{
    auto c = classifiers().get(ocrHandle);
    if (!c)
        return H_ERR_HANDLE;
    if (c->version != 2 || features.size() != std::size_t(kFeatures))
        return H_ERR_WPV;
    // Rejection is not an error: the ranking is still handed over and the call succeeds, so
    // callers have to look at the flag.
    Ranking r = rank(*c, features);
    if (ranked)
        *ranked = r.classes;
    if (rejected)
        *rejected = r.rejected;
    return H_MSG_TRUE;
}

} // namespace ocrtrain

} // namespace mv

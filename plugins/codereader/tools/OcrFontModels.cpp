/*
 * Prepares labelled feature vectors for an OpenCV multilayer perceptron, trains it further on
 * samples it separates poorly and copies its weights into the library's own network model. Samples
 * become matrix rows in list order, so row i of a prediction belongs to sample i. A label serves
 * directly as the index of its output, so it must be below the number of outputs, and a feature
 * vector must fill exactly one row. The model export expects a network with a single hidden layer.
 */
#include "OcrFontModels.h"

#include <cstdio>

namespace ocrfonts {

std::vector<double> softmax(const std::vector<double>& o, double t)
{
    std::vector<double> p(o.size());
    // Subtracting the largest output makes the greatest exponent 0, so a small t cannot overflow
    // exp. Outputs 1 and -1 at t = 0.5 give exponents 0 and -4, thus about 0.98 and 0.02. The list
    // must not be empty.
    const double top = *std::max_element(o.begin(), o.end());
    double sum = 0;
    for (std::size_t i = 0; i < o.size(); ++i)
        sum += p[i] = std::exp((o[i] - top) / t);
    for (double& v : p)
        v /= sum;
    return p;
}

void balance(std::vector<Sample>* train, int classes)
{
    // The extra bucket takes samples labelled `classes`; they are neither counted for the median
    // nor repeated.
    std::vector<std::vector<std::size_t>> of(static_cast<std::size_t>(classes + 1));
    for (std::size_t i = 0; i < train->size(); ++i)
        of[static_cast<std::size_t>((*train)[i].label)].push_back(i);
    std::vector<std::size_t> counts;
    for (int k = 0; k < classes; ++k)
        counts.push_back(of[static_cast<std::size_t>(k)].size());
    // With an even number of classes this is the upper middle: 2, 5, 9, 20 gives 9.
    std::nth_element(counts.begin(), counts.begin() + static_cast<long>(counts.size() / 2), counts.end());
    const std::size_t median = counts[counts.size() / 2];
    for (int k = 0; k < classes; ++k) {
        const auto& idx = of[static_cast<std::size_t>(k)];
        // Starting at the class's own size repeats its samples from the first: 3 samples and a
        // median of 8 add numbers 0, 1, 2, 0, 1.
        for (std::size_t i = idx.size(); !idx.empty() && i < median; ++i)
            train->push_back((*train)[idx[i % idx.size()]]);
    }
}

cv::Ptr<cv::ml::TrainData> trainData(const std::vector<Sample>& train, int outputs)
{
    const int F = mv::ocrtrain::kFeatureCount;
    cv::Mat x(static_cast<int>(train.size()), F, CV_32F), y(static_cast<int>(train.size()), outputs, CV_32F, cv::Scalar(-1));
    for (std::size_t i = 0; i < train.size(); ++i) {
        std::copy(train[i].features.begin(), train[i].features.end(), x.ptr<float>(static_cast<int>(i)));
        y.at<float>(static_cast<int>(i), train[i].label) = 1;
    }
    return cv::ml::TrainData::create(x, cv::ml::ROW_SAMPLE, y);
}

cv::Mat featureMatrix(const std::vector<Sample>& samples)
{
    cv::Mat x(static_cast<int>(samples.size()), mv::ocrtrain::kFeatureCount, CV_32F);
    for (std::size_t i = 0; i < samples.size(); ++i)
        std::copy(samples[i].features.begin(), samples[i].features.end(), x.ptr<float>(static_cast<int>(i)));
    return x;
}

bool trainOnHardExamples(cv::ml::ANN_MLP& mlp, const char* file, const std::vector<Sample>& train, int outputs,
                         std::mt19937& rng)
{
    cv::Mat ty;
    mlp.predict(featureMatrix(train), ty);
    std::vector<Sample> hard;
    for (std::size_t i = 0; i < train.size(); ++i) {
        const float* o = ty.ptr<float>(static_cast<int>(i));
        const float own = o[train[i].label];
        float other = -1e9f;
        for (int j = 0; j < outputs; ++j)
            if (j != train[i].label)
                other = std::max(other, o[j]);
        // The targets are +1 and -1, so an ideal margin is 2. Outputs 0.7 and 0.2 leave 0.5 and
        // count as hard; a wrong answer has a negative margin.
        if (own - other < 0.6f)
            for (int r = 0; r < 3; ++r)
                hard.push_back(train[i]);
    }
    std::printf("%-24s hard examples %zu of %zu\n", file, hard.size() / 3, train.size());
    if (!hard.empty()) {
        // The full set stays in, so a hard sample weighs four times an easy one.
        std::vector<Sample> again = train;
        again.insert(again.end(), hard.begin(), hard.end());
        std::shuffle(again.begin(), again.end(), rng);
        mlp.setTermCriteria(cv::TermCriteria(cv::TermCriteria::MAX_ITER + cv::TermCriteria::EPS, 60, 1e-6));
        if (!mlp.train(trainData(again, outputs), cv::ml::ANN_MLP::UPDATE_WEIGHTS)) {
            std::fprintf(stderr, "training %s failed\n", file);
            return false;
        }
    }
    return true;
}

mv::ocrtrain::NetworkModel networkModel(const std::string& origin, const std::string& charset, const cv::ml::ANN_MLP& mlp,
                                        const std::vector<int>& sizes)
{
    mv::ocrtrain::NetworkModel model;
    const int F = sizes[0], outputs = sizes[2];
    model.origin = origin;
    for (char ch : charset)
        model.classes.emplace_back(1, ch);
    model.sizes = sizes;
    // For three layers OpenCV keeps the input scaling at index 0 and the output scaling at index
    // 3, as pairs of scale and shift.
    const cv::Mat in = mlp.getWeights(0), out = mlp.getWeights(3);
    for (int i = 0; i < F; ++i) {
        model.inScale.push_back(static_cast<float>(in.at<double>(2 * i)));
        model.inShift.push_back(static_cast<float>(in.at<double>(2 * i + 1)));
    }
    for (int j = 0; j < outputs; ++j) {
        model.outScale.push_back(static_cast<float>(out.at<double>(2 * j)));
        model.outShift.push_back(static_cast<float>(out.at<double>(2 * j + 1)));
    }
    for (int l = 1; l <= 2; ++l) {
        const cv::Mat w = mlp.getWeights(l);
        std::vector<float> v;
        // Row by row; the last row holds the biases.
        for (int r = 0; r < w.rows; ++r)
            for (int c = 0; c < w.cols; ++c)
                v.push_back(static_cast<float>(w.at<double>(r, c)));
        model.weights.push_back(v);
    }
    return model;
}

} // namespace ocrfonts

// The network side of the OCR font generator: training samples, the
// class balance, OpenCV training data, the second pass over the hard
// examples, the network's file model and the temperature calibration.
#pragma once

#include <mvlib/mvlib.h>

#include <opencv2/ml.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace ocrfonts {

struct Sample {
    std::vector<float> features;
    int label = 0;
};

// Negative log-likelihood of held-out samples at a temperature.
template <typename Probs>
double calibrate(const std::vector<Sample>& held, Probs probsAt, double* accuracy)
{
    double bestT = 1.0, bestNll = 1e300;
    for (double t = 0.02; t <= 4.0; t *= 1.15) {
        double nll = 0;
        int right = 0;
        for (const Sample& s : held) {
            const std::vector<double> p = probsAt(s, t);
            nll -= std::log(std::max(1e-9, p[static_cast<std::size_t>(s.label)]));
            right += std::max_element(p.begin(), p.end()) - p.begin() == s.label;
        }
        if (nll < bestNll) {
            bestNll = nll;
            bestT = t;
            *accuracy = static_cast<double>(right) / std::max<std::size_t>(1, held.size());
        }
    }
    return bestT;
}

// The softmax of the outputs at temperature t.
std::vector<double> softmax(const std::vector<double>& o, double t);

// Every character class at least as often as the median one (the line
// segmentation loses more samples of some, such as wide letters that touch
// their neighbours), by repeating its samples in turn; look-alike classes
// keep their larger share.
void balance(std::vector<Sample>* train, int classes);

// Training data with one output per class, +1 for the sample's class and -1 else.
cv::Ptr<cv::ml::TrainData> trainData(const std::vector<Sample>& train, int outputs);

// The samples' features, one row each.
cv::Mat featureMatrix(const std::vector<Sample>& samples);

// Hard examples: the training samples the network still gets wrong or
// barely right come again three times more, and training goes on from
// the weights it has; false when training fails.
bool trainOnHardExamples(cv::ml::ANN_MLP& mlp, const char* file, const std::vector<Sample>& train, int outputs,
                         std::mt19937& rng);

// The network's file model: its origin, classes, layer sizes, input and
// output scaling and weights.
mv::ocrtrain::NetworkModel networkModel(const std::string& origin, const std::string& charset, const cv::ml::ANN_MLP& mlp,
                                        const std::vector<int>& sizes);

} // namespace ocrfonts

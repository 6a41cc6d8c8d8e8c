#pragma once

// Helpers shared by the linear-code and the 2-D-code readers: cropping an image's
// domain, the decoder's view of it, result records, model parameters and time-outs.

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <opencv2/core.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "element.h"
#include "handle_table.h"
#include "mvlib/code_reading.h"

namespace mv {
namespace codereading {

using Clock = std::chrono::steady_clock;

const detail::Element* firstImage(const Object& o);

// UTF-8 text of the decoder as 8-bit Latin-1; characters beyond it become '?'.
std::string toLatin1(const std::string& utf8);

// The pixels of the image's domain bounding box; pixels outside the domain take
// the fill value, so that the decoder sees only what lies inside it. A rectangular
// domain is not copied: the pixels are then the image's own (borrowed), valid
// only while the image lives and never written.
struct Crop {
    cv::Mat pixels;
    int row0 = 0, col0 = 0;
    bool borrowed = false;
};

bool cropDomain(const detail::Element& img, Crop* crop, unsigned char fill);

struct Found {
    std::string text;
    double rows[4] = {0, 0, 0, 0};
    double cols[4] = {0, 0, 0, 0};
    bool mirrored = false;
    bool inverted = false;
    bool gs1 = false;
    int contrast = 0;
    double moduleWidth = 0, moduleHeight = 0;
    double orientation = 0;
    double scanX = 1, scanY = 0;   // direction of the decoder's scan lines (linear codes)
    std::vector<long long> grades; // print-quality grades (linear codes, persistent models)
    double centreRow() const { return (rows[0] + rows[1] + rows[2] + rows[3]) / 4; }
    double centreCol() const { return (cols[0] + cols[1] + cols[2] + cols[3]) / 4; }
};

Found toFound(const ZXing::Result& r, int row0, int col0);

ZXing::Results decode(const cv::Mat& m, const ZXing::DecodeHints& hints);

// The pixels inside a polygon, as a region.
Region polygonRegion(const double* rows, const double* cols, int n);

double paramReal(const std::map<std::string, TupleValue>& p, const char* name, double def);
std::string paramWord(const std::map<std::string, TupleValue>& p, const char* name, const char* def);
bool timedOut(Clock::time_point start, double timeoutMs);

// Every name/value pair through set; a model changes only when all are taken.
template <typename Model>
Herror setModelParams(Model* model, const Tuple& names, const Tuple& values,
                      Herror (*set)(Model*, const TupleValue&, const TupleValue&))
{
    if (names.Length() != values.Length())
        return H_ERR_WPC;
    Model copy = *model;
    for (std::size_t i = 0; i < names.Length(); ++i) {
        const Herror e = set(&copy, names[i], values[i]);
        if (e != H_MSG_TRUE)
            return e;
    }
    model->params = copy.params;
    return H_MSG_TRUE;
}

template <typename Model>
Herror setModelParams(HandleTable<Model>& table, const Tuple& handle, const Tuple& names, const Tuple& values,
                      Herror (*set)(Model*, const TupleValue&, const TupleValue&))
{
    auto model = table.get(handle);
    if (!model)
        return H_ERR_HANDLE;
    std::lock_guard<std::mutex> lock(table.mutex());
    return setModelParams(model.get(), names, values, set);
}

} // namespace codereading
} // namespace mv

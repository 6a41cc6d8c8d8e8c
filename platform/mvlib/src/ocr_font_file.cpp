// Font files: reading classifiers of either kind and version, writing version 1
// sample files and the version 2 files of the font generator.

#include "ocr_classifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace mv {

using namespace ocrclass;

namespace {

// Little-endian integers and floats of a file, each read checked.
struct FileIn {
    std::ifstream in;
    // Builds the value from single bytes, so the file reads the same on a host of either byte
    // order. Widening to unsigned before the shifts keeps the top byte from overflowing a signed
    // int: FF FF FF FF becomes -1. A short read returns false and leaves *v as it was.
    bool readInt(std::int32_t* v)
    {
        unsigned char b[4];
        if (!in.read(reinterpret_cast<char*>(b), 4))
            return false;
        *v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                       (static_cast<std::uint32_t>(b[2]) << 16) |
                                       (static_cast<std::uint32_t>(b[3]) << 24));
        return true;
    }
    // Takes the bits through readInt and refuses NaN and infinity, so the range checks made on
    // floats later compare finite numbers. After a refusal *v may already hold the non-finite
    // value.
    bool readFloat(float* v)
    {
        std::int32_t bits;
        if (!readInt(&bits))
            return false;
        std::memcpy(v, &bits, 4);
        return std::isfinite(*v);
    }
    // Allocates before reading anything, so n has to be bounded by the caller: here it is a
    // constant or comes from layer sizes already checked against their limits.
    bool readFloats(std::vector<float>* v, std::size_t n)
    {
        v->resize(n);
        for (float& x : *v)
            if (!readFloat(&x))
                return false;
        return true;
    }
    // The stored length is checked before the string is sized, so a damaged count cannot ask for a
    // huge buffer. Length 0 succeeds with an empty string; readClasses has to turn that down
    // itself.
    bool readText(std::string* s, std::int32_t maxLength)
    {
        std::int32_t len = 0;
        if (!readInt(&len) || len < 0 || len > maxLength)
            return false;
        s->assign(static_cast<std::size_t>(len), '\0');
        return len == 0 || static_cast<bool>(in.read(&(*s)[0], len));
    }
};

// Mirror of FileIn. No call reports its own result: an output stream that has failed stays failed,
// so the writers test the stream once after their last write.
struct FileOut {
    std::ofstream out;
    void writeInt(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        out.write(reinterpret_cast<const char*>(b), 4);
    }
    void writeFloat(float v)
    {
        std::int32_t bits;
        std::memcpy(&bits, &v, 4);
        writeInt(bits);
    }
    void writeFloats(const std::vector<float>& v)
    {
        for (float x : v)
            writeFloat(x);
    }
    void writeText(const std::string& s)
    {
        writeInt(static_cast<std::int32_t>(s.size()));
        out.write(s.data(), static_cast<std::streamsize>(s.size()));
    }
};

// A name's position in the list is its label, so the order of the file is kept. This has to run
// before readSamples and readNetwork, whose limits derive from the number of classes.
bool readClasses(FileIn& f, Classifier* c)
{
    std::int32_t count = 0;
    if (!f.readInt(&count) || count <= 0 || count > kMaxClasses)
        return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        // A NUL inside a name would end the decoded text early.
        if (!f.readText(&name, 64) || name.empty() || name.find('\0') != std::string::npos)
            return false;
        c->classes.push_back(name);
    }
    return true;
}

// Version 1 and version 2 k-NN samples; labels up to `labelLimit` inclusive.
bool readSamples(FileIn& f, Classifier* c, int features, int labelLimit, bool quantised)
{
    std::int32_t n = 0;
    if (!f.readInt(&n) || n <= 0 || n > kMaxSamples)
        return false;
    std::vector<float> lo, span;
    // Quantised samples share one lower bound and one span per feature, stored ahead of the first
    // sample.
    if (quantised && (!f.readFloats(&lo, static_cast<std::size_t>(features)) ||
                      !f.readFloats(&span, static_cast<std::size_t>(features))))
        return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(features));
    for (int s = 0; s < n; ++s) {
        std::int32_t label = 0;
        // Version 1 passes the last class index as the limit, version 2 the class count itself.
        // With three names, version 1 takes labels 0 to 2 and version 2 also takes 3, so a version
        // 2 label may lie one past the end of the class list.
        if (!f.readInt(&label) || label < 0 || label > labelLimit)
            return false;
        std::vector<float> v;
        if (quantised) {
            if (!f.in.read(reinterpret_cast<char*>(bytes.data()), features))
                return false;
            v.resize(static_cast<std::size_t>(features));
            // Byte 0 stands for the lower bound and 255 for lower bound plus span. With a bound of
            // -1 and a span of 4, byte 51 gives -1 + 4 * 51 / 255 = -0.2.
            for (int i = 0; i < features; ++i)
                v[static_cast<std::size_t>(i)] = lo[static_cast<std::size_t>(i)] +
                                                 span[static_cast<std::size_t>(i)] * bytes[static_cast<std::size_t>(i)] / 255.0f;
        } else if (!f.readFloats(&v, static_cast<std::size_t>(features))) {
            return false;
        }
        // Both lists grow together, so labels[i] belongs to samples[i].
        c->labels.push_back(label);
        c->samples.push_back(std::move(v));
    }
    return true;
}

bool readNetwork(FileIn& f, Classifier* c)
{
    std::int32_t layers = 0;
    // The count includes the input and the output layer, hence at least two.
    if (!f.readInt(&layers) || layers < 2 || layers > kMaxLayers)
        return false;
    Network& net = c->net;
    for (int l = 0; l < layers; ++l) {
        std::int32_t size = 0;
        if (!f.readInt(&size) || size <= 0 || size > kMaxLayerSize)
            return false;
        net.sizes.push_back(size);
    }
    // The output layer has one unit more than there are classes: ten names need eleven outputs.
    // The loop above read at least two sizes, so front and back exist.
    if (net.sizes.front() != kFeatures || net.sizes.back() != static_cast<int>(c->classes.size()) + 1)
        return false;
    if (!f.readFloats(&net.inScale, kFeatures) || !f.readFloats(&net.inShift, kFeatures))
        return false;
    for (int l = 0; l + 1 < layers; ++l) {
        std::vector<float> w;
        // Each target unit has one weight more than there are source units. Layers of 3 and 2
        // units take (3 + 1) * 2 = 8 floats. The file stores no count of its own, so a wrong size
        // would shift everything read after it.
        const std::size_t n = static_cast<std::size_t>(net.sizes[static_cast<std::size_t>(l)] + 1) *
                              static_cast<std::size_t>(net.sizes[static_cast<std::size_t>(l) + 1]);
        if (!f.readFloats(&w, n))
            return false;
        net.layers.push_back(std::move(w));
    }
    const auto out = static_cast<std::size_t>(net.sizes.back());
    return f.readFloats(&net.outScale, out) && f.readFloats(&net.outShift, out);
}

// Shared by both read operators. The classifier is filled privately and registered only once all
// of it has been read, so a failure leaves *handle untouched and the partial object is dropped.
Herror readClassifier(const Tuple& fileName, int kind, Tuple* handle)
{
    if (!handle)
        return H_ERR_NULL_OUT;
    if (fileName.Length() != 1 || fileName.type(0) != TupleValue::String)
        return H_ERR_WPT;
    FileIn f;
    f.in.open(fileName.S(0), std::ios::binary);
    if (!f.in)
        return H_ERR_FILE;
    char magic[4];
    std::int32_t version = 0, fileKind = 0;
    // The conditions run left to right and each read moves the stream on, so their order is the
    // file's layout. A file that ends early counts as a format error, not a file error.
    if (!f.in.read(magic, 4) || std::memcmp(magic, "ZOCR", 4) != 0 || !f.readInt(&version) ||
        (version != 1 && version != 2) || !f.readInt(&fileKind) || fileKind != kind)
        return H_ERR_FILE_FORMAT;
    auto c = std::make_shared<Classifier>();
    c->kind = kind;
    c->version = version;
    if (version == 1) {
        std::int32_t features = 0;
        // The label limit is worked out only after readClasses has succeeded, because || stops at
        // the first failure; by then the class list is full. Version 1 holds plain float samples
        // whichever kind the file names.
        if (!readClasses(f, c.get()) || !f.readInt(&features) || features != kV1Features ||
            !readSamples(f, c.get(), kV1Features, static_cast<int>(c->classes.size()) - 1, false))
            return H_ERR_FILE_FORMAT;
    } else {
        std::int32_t features = 0;
        if (!f.readText(&c->origin, kMaxOrigin) || !readClasses(f, c.get()) || !f.readInt(&features) ||
            features != kFeatures || !f.readFloat(&c->temperature) || c->temperature <= 0)
            return H_ERR_FILE_FORMAT;
        if (kind == 1) {
            if (!readNetwork(f, c.get()))
                return H_ERR_FILE_FORMAT;
        } else {
            std::int32_t k = 0;
            // The range 1 to 64 and the positive distance are the same conditions
            // write_ocr_samples sets before it writes.
            if (!f.readInt(&k) || k < 1 || k > 64 || !f.readFloat(&c->maxDistance) || c->maxDistance <= 0 ||
                !readSamples(f, c.get(), kFeatures, static_cast<int>(c->classes.size()), true))
                return H_ERR_FILE_FORMAT;
            c->neighbours = k;
        }
    }
    *handle = Tuple(classifiers().add(c));
    return H_MSG_TRUE;
}

// Writes the part common to both version 2 kinds, in the order readClassifier takes it. The limits
// on the origin, the class count and the names are those of the reader.
bool writeHeader(FileOut& f, int kind, const std::string& origin, const std::vector<std::string>& classes,
                        float temperature)
{
    if (classes.empty() || static_cast<int>(classes.size()) > kMaxClasses || origin.size() > kMaxOrigin)
        return false;
    f.out.write("ZOCR", 4);
    f.writeInt(2);
    f.writeInt(kind);
    f.writeText(origin);
    f.writeInt(static_cast<std::int32_t>(classes.size()));
    for (const std::string& s : classes) {
        if (s.empty() || s.size() > 64 || s.find('\0') != std::string::npos)
            return false;
        f.writeText(s);
    }
    f.writeInt(kFeatures);
    f.writeFloat(temperature);
    return true;
}

} // namespace

// --- classifiers ----------------------------------------------------------------------------------------

Herror read_ocr_class_mlp(const Tuple& fileName, Tuple* ocrHandle) { return readClassifier(fileName, 1, ocrHandle); }
Herror read_ocr_class_knn(const Tuple& fileName, Tuple* ocrHandle) { return readClassifier(fileName, 2, ocrHandle); }

Herror write_ocr_class(const Tuple& ocrHandle, const Tuple& fileName)
{
    auto c = classifiers().get(ocrHandle);
    // A version 2 classifier is answered like an unknown handle, since the layout below has no
    // place for its origin, temperature or network.
    if (!c || c->version != 1)
        return H_ERR_HANDLE;
    if (fileName.Length() != 1 || fileName.type(0) != TupleValue::String)
        return H_ERR_WPT;
    FileOut f;
    // Opening truncates an existing file, so the handle and the name are checked first.
    f.out.open(fileName.S(0), std::ios::binary | std::ios::trunc);
    if (!f.out)
        return H_ERR_FILE;
    f.out.write("ZOCR", 4);
    f.writeInt(1);
    // Storing the kind lets the same operator that made the handle read the file again.
    f.writeInt(c->kind);
    f.writeInt(static_cast<std::int32_t>(c->classes.size()));
    for (const std::string& s : c->classes)
        f.writeText(s);
    f.writeInt(kV1Features);
    f.writeInt(static_cast<std::int32_t>(c->samples.size()));
    // Each label precedes its features, as readSamples expects. The floats go out unquantised, so
    // there is no table of bounds and spans.
    for (std::size_t i = 0; i < c->samples.size(); ++i) {
        f.writeInt(c->labels[i]);
        f.writeFloats(c->samples[i]);
    }
    return f.out ? H_MSG_TRUE : H_ERR_FILE;
}

// --- training support -------------------------------------------------------------------------------------

namespace ocrtrain {

Herror write_ocr_network(const std::string& fileName, const NetworkModel& m)
{
    const std::size_t layers = m.sizes.size();
    // The layer count is tested first, which keeps front and back off an empty list. Adding 1 to
    // the weight count, instead of taking 1 from the layers, avoids unsigned wrap-around.
    if (layers < 2 || layers > kMaxLayers || m.sizes.front() != kFeatures ||
        m.sizes.back() != static_cast<int>(m.classes.size()) + 1 || m.weights.size() + 1 != layers ||
        m.inScale.size() != std::size_t(kFeatures) || m.inShift.size() != std::size_t(kFeatures) ||
        m.outScale.size() != static_cast<std::size_t>(m.sizes.back()) || m.outShift.size() != m.outScale.size())
        return H_ERR_WPV;
    // Same product as in readNetwork, which derives the length of each block from the sizes alone.
    for (std::size_t l = 0; l + 1 < layers; ++l)
        if (m.weights[l].size() != static_cast<std::size_t>(m.sizes[l] + 1) * static_cast<std::size_t>(m.sizes[l + 1]))
            return H_ERR_WPV;
    FileOut f;
    f.out.open(fileName, std::ios::binary | std::ios::trunc);
    if (!f.out)
        return H_ERR_FILE;
    if (!writeHeader(f, 1, m.origin, m.classes, m.temperature))
        return H_ERR_WPV;
    f.writeInt(static_cast<std::int32_t>(layers));
    for (int s : m.sizes)
        f.writeInt(s);
    f.writeFloats(m.inScale);
    f.writeFloats(m.inShift);
    for (const auto& w : m.weights)
        f.writeFloats(w);
    f.writeFloats(m.outScale);
    f.writeFloats(m.outShift);
    return f.out ? H_MSG_TRUE : H_ERR_FILE;
}

Herror write_ocr_samples(const std::string& fileName, const SampleModel& m)
{
    // Written as a negated comparison so that a NaN distance is refused as well.
    if (m.samples.empty() || m.samples.size() != m.labels.size() || m.neighbours < 1 || m.neighbours > 64 ||
        !(m.maxDistance > 0))
        return H_ERR_WPV;
    // lo is built before hi, so -lo[0] is minus infinity here and the first sample replaces both
    // bounds of a feature.
    std::vector<float> lo(kFeatures, std::numeric_limits<float>::infinity()), hi(kFeatures, -lo[0]);
    // A full pass over the samples comes before the file is opened: the bounds must be known
    // before the first sample is written, and a bad sample then leaves an existing file alone.
    for (std::size_t s = 0; s < m.samples.size(); ++s) {
        if (m.samples[s].size() != std::size_t(kFeatures) || m.labels[s] < 0 || m.labels[s] > static_cast<int>(m.classes.size()))
            return H_ERR_WPV;
        for (int i = 0; i < kFeatures; ++i) {
            lo[static_cast<std::size_t>(i)] = std::min(lo[static_cast<std::size_t>(i)], m.samples[s][static_cast<std::size_t>(i)]);
            hi[static_cast<std::size_t>(i)] = std::max(hi[static_cast<std::size_t>(i)], m.samples[s][static_cast<std::size_t>(i)]);
        }
    }
    std::vector<float> span(kFeatures);
    for (int i = 0; i < kFeatures; ++i)
        span[static_cast<std::size_t>(i)] = hi[static_cast<std::size_t>(i)] - lo[static_cast<std::size_t>(i)];
    FileOut f;
    f.out.open(fileName, std::ios::binary | std::ios::trunc);
    if (!f.out)
        return H_ERR_FILE;
    if (!writeHeader(f, 2, m.origin, m.classes, m.temperature))
        return H_ERR_WPV;
    f.writeInt(m.neighbours);
    f.writeFloat(m.maxDistance);
    f.writeInt(static_cast<std::int32_t>(m.samples.size()));
    f.writeFloats(lo);
    f.writeFloats(span);
    std::vector<char> bytes(kFeatures);
    for (std::size_t s = 0; s < m.samples.size(); ++s) {
        f.writeInt(m.labels[s]);
        for (int i = 0; i < kFeatures; ++i) {
            const float sp = span[static_cast<std::size_t>(i)];
            // A feature with the same value in all samples has span 0. It is stored as byte 0,
            // which reads back as the lower bound, and the division by zero is avoided.
            const float v = sp > 0 ? (m.samples[s][static_cast<std::size_t>(i)] - lo[static_cast<std::size_t>(i)]) / sp : 0.0f;
            // Rounds to the nearest of 256 steps. With bounds 2 and 6, the value 3 gives 0.25 *
            // 255 = 63.75, stored as 64 and read back as about 3.004. The clamp keeps the result
            // within one byte.
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
        }
        f.out.write(bytes.data(), kFeatures);
    }
    return f.out ? H_MSG_TRUE : H_ERR_FILE;
}

} // namespace ocrtrain

} // namespace mv

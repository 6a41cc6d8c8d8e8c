// The looks at a candidate window: zxing-cpp on the window as it is, turned
// upright or rectified from its outline, module gaps closed; a read's fallback
// confirmation, its measurements without a grid and its acceptance.

#include "datacode_find_internal.h"
#include "linear_scratch.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace mv::dc {

namespace {

// The thread's buffers of a look's copies (slots): the binarized copy a read hands the
// decoder and the window masks between reads (windowMaskScratch; neither outlives its
// call), turned views, copies with their gaps closed.
constexpr int kBinaryScratch = 0, kTurnedScratch = 1, kClosedScratch = 2, kScratchSlots = 3;

// The slots lie side by side in one block, laid at a search's first read for the largest
// copy its looks make: a search of a photo touches most of each, and a block of a
// megabyte or more lies on huge pages where the system grants them, one fault each
// instead of one per 4 KB page (a VGA frame's turned view alone took 150 of those, each
// dearer than the read's work on its pixels in a new process). A slot asked for more
// than its room takes a block of its own; the blocks it leaves are kept until the slots
// are laid anew, so that no copy still read loses its pixels.
class LookBuffers {
public:
    // n bytes of slot s, grown only (at least twice its room: few blocks are left behind
    // where no search lays the slots); contents undefined.
    std::uint8_t* take(int s, std::size_t n)
    {
        if (n > room_[s]) {
            room_[s] = std::max(n, 2 * room_[s]);
            at_[s] = static_cast<std::uint8_t*>(newBlock(room_[s]));
            used_[s] = 0;
        }
        used_[s] = std::max(used_[s], n);
        return at_[s];
    }
    // Room for n bytes in every slot, the slots laid anew in one block where one holds
    // less: only where no copy on them is in use (a search's first read).
    void reserve(std::size_t n)
    {
        if (std::all_of(room_, room_ + kScratchSlots, [n](std::size_t r) { return r >= n; }))
            return;
        std::size_t size[kScratchSlots], total = 0;
        for (int s = 0; s < kScratchSlots; ++s) {
            size[s] = (std::max(room_[s], n) + 63) / 64 * 64;
            total += size[s];
        }
        blocks_.clear();
        std::uint8_t* at = static_cast<std::uint8_t*>(newBlock(total));
        for (int s = 0; s < kScratchSlots; ++s) {
            at_[s] = at;
            room_[s] = size[s];
            used_[s] = 0;
            ++generation[s];
            at += size[s];
        }
        spareAt_ = at;
        spare_ = blocks_.back()->size() - total;
    }
    // n bytes from offset on of the block's rest past the slots, where it holds them (null where not): the
    // rest of the slots' last huge page, whose pages their own use touches with it.
    // Contents undefined; it lasts until the slots are laid anew.
    std::uint8_t* spare(std::size_t offset, std::size_t n) const
    {
        return offset <= spare_ && n <= spare_ - offset ? spareAt_ + offset : nullptr;
    }
    // The most bytes of slot s handed out since it was laid: the pages touched.
    std::size_t used(int s) const { return used_[s]; }
    unsigned long generation[kScratchSlots] = {}; // counts the copies handed out, per slot

private:
    // Huge pages from a megabyte: a smaller frame's search touches fewer 4 KB pages than a
    // huge page costs.
    void* newBlock(std::size_t n)
    {
        blocks_.push_back(std::make_unique<linear::scan::ScratchBlock>(n >= (std::size_t{1} << 20)));
        return blocks_.back()->reserve(n);
    }

    std::vector<std::unique_ptr<linear::scan::ScratchBlock>> blocks_;
    std::uint8_t* at_[kScratchSlots] = {};
    std::size_t room_[kScratchSlots] = {}, used_[kScratchSlots] = {};
    std::uint8_t* spareAt_ = nullptr;
    std::size_t spare_ = 0;
};

LookBuffers& lookBuffers()
{
    thread_local LookBuffers buffers;
    return buffers;
}

cv::Mat lookScratch(int slot, cv::Size size);

// The largest copy the thread's buffer was asked to grow to and was not (readZxing).
std::size_t& binaryDeferred()
{
    thread_local std::size_t pixels = 0;
    return pixels;
}

std::string utf8ToLatin1(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = 0x100;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        i += len;
    }
    return out;
}

ZXing::BarcodeFormat formatOf(Kind k)
{
    switch (k) {
    case Kind::DataMatrix: return ZXing::BarcodeFormat::DataMatrix;
    case Kind::QR: return ZXing::BarcodeFormat::QRCode;
    case Kind::PDF417: return ZXing::BarcodeFormat::PDF417;
    }
    return ZXing::BarcodeFormat::None;
}

// The decoder takes a bit matrix of every view it reads (a PDF417's turned copies too),
// allocated anew and freed per call.
// The C library maps a block past its mapping threshold (128 KB at first) from fresh pages
// and unmaps it on release, so each read of a view of the frame touched its pages anew;
// once a mapped block is released, the threshold rises to its size and smaller blocks come
// from the heap, where one read's matrix reuses the pages of the read before. One block of
// the largest view the search reads (a window turned within the square of the frame's
// diagonal) is released once per thread and size, before the first read: its pages are
// never touched. (An allocator that keeps no such threshold loses nothing.) A block under
// the threshold's least value comes from the heap anyway: releasing it would only grow the
// heap and trim it again, touching a page and making two system calls, on most small frames.
void releaseViewBlock(std::size_t bytes)
{
    constexpr std::size_t kLeastMapThreshold = 128 * 1024;
    thread_local std::size_t released = 0;
    if (bytes <= released || bytes + 4096 < kLeastMapThreshold)
        return;
    released = bytes;
    void* volatile block = std::malloc(bytes + 4096); // volatile: the pair is not optimised away
    std::free(block);
}

// Whether rows spread over the band from the side p-q to the far side pEnd-qEnd show
// bars and spaces all the way: no run in a PDF417 row is longer than 8 modules, so a
// stretch of a dozen modules without contrast in most rows is ground past the
// symbol's end. The module is the middle of the first 8 runs from the side (the
// start pattern's, or the stop pattern's seen from outside, mostly one module each).
bool rowsRunToEdge(const cv::Mat& pixels, const cv::Point2d& p, const cv::Point2d& q, const cv::Point2d& pEnd,
                   const cv::Point2d& qEnd)
{
    int rows = 0, plain = 0;
    std::vector<int> v;
    for (const double f : {0.2, 0.35, 0.5, 0.65, 0.8}) {
        const cv::Point2d from = p + (q - p) * f, to = pEnd + (qEnd - pEnd) * f;
        const int n = static_cast<int>(cv::norm(to - from));
        if (n < 32)
            continue;
        v.resize(n);
        for (int i = 0; i < n; ++i) {
            const cv::Point2d t = from + (to - from) * (static_cast<double>(i) / n);
            const int x = std::clamp(static_cast<int>(std::lround(t.x)), 0, pixels.cols - 1);
            const int y = std::clamp(static_cast<int>(std::lround(t.y)), 0, pixels.rows - 1);
            v[i] = pixels.at<std::uint8_t>(y, x);
        }
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        const int thr = (*lo + *hi) / 2;
        int i = 0;
        while (i < n && v[i] > thr)
            ++i;
        std::vector<int> runs;
        while (i < n && runs.size() < 8) {
            const bool dark = v[i] <= thr;
            int j = i;
            while (j < n && (v[j] <= thr) == dark)
                ++j;
            runs.push_back(j - i);
            i = j;
        }
        if (runs.size() < 8)
            continue;
        std::nth_element(runs.begin(), runs.begin() + 3, runs.end());
        const int module = std::max(1, runs[3]);
        const int w = 12 * module;
        if (w >= n)
            continue;
        const auto head = std::minmax_element(v.begin(), v.begin() + std::min(n, 17 * module));
        const int contrast = *head.second - *head.first;
        ++rows;
        for (int k = 0; k + w <= n; k += std::max(1, module / 2)) {
            const auto win = std::minmax_element(v.begin() + k, v.begin() + k + w);
            if ((*win.second - *win.first) * 4 < contrast) {
                ++plain;
                break;
            }
        }
    }
    return plain * 2 < rows || rows == 0;
}

// zxing-cpp reads a PDF417 whose stop (or start) pattern the image's edge cuts off
// from the side it sees, and places the corners of the other side at the origin of the
// image as it read it: turned (a symbol upside down or on its side), that is another
// corner of the image, and on a downscaled copy a few pixels off it. That side is taken
// to the image's edge, across the rows from the side seen towards the symbol (the side
// of it that is darker, in the pixels as read). False where its rows end in plain
// ground before the edge: then it read a whole symbol so, having missed the guard of
// its other side (*seen: the two corners of the side seen).
bool completeCutSide(const cv::Mat& pixels, Symbol* s, cv::Point2d seen[2])
{
    cv::Point2d* c = s->corners;
    const double near = 2 + std::max(pixels.cols, pixels.rows) / 100.0;
    auto atCorner = [&](const cv::Point2d& p) {
        return (p.x <= near || p.x >= pixels.cols - 1 - near) && (p.y <= near || p.y >= pixels.rows - 1 - near);
    };
    // A side's two corners in one point at a corner of the image.
    auto unset = [&](const cv::Point2d& p, const cv::Point2d& q) { return cv::norm(p - q) < 0.5 && atCorner(p); };
    int a = -1, b = -1; // the corners seen, each with its unset partner across the rows
    if (unset(c[1], c[2]) && !unset(c[0], c[3]))
        a = 0, b = 3;
    else if (unset(c[0], c[3]) && !unset(c[1], c[2]))
        a = 1, b = 2;
    if (a < 0)
        return true;
    const cv::Point2d side = c[b] - c[a];
    const double len = cv::norm(side);
    if (len < 4)
        return true;
    cv::Point2d across(side.y / len, -side.x / len);
    const cv::Point2d mid = (c[a] + c[b]) * 0.5;
    auto meanAt = [&](const cv::Point2d& dir) {
        double sum = 0;
        int n = 0;
        for (int k = 2; k <= 12; ++k) {
            const cv::Point p(static_cast<int>(mid.x + dir.x * k), static_cast<int>(mid.y + dir.y * k));
            if (p.x >= 0 && p.y >= 0 && p.x < pixels.cols && p.y < pixels.rows) {
                sum += pixels.at<std::uint8_t>(p);
                ++n;
            }
        }
        return n ? sum / n : 255.0;
    };
    if (meanAt(-across) < meanAt(across))
        across = -across;
    // as far along `across` from p as the image reaches
    auto toEdge = [&](const cv::Point2d& p) {
        double t = 1e9;
        if (across.x > 1e-9) t = std::min(t, (pixels.cols - 1 - p.x) / across.x);
        if (across.x < -1e-9) t = std::min(t, -p.x / across.x);
        if (across.y > 1e-9) t = std::min(t, (pixels.rows - 1 - p.y) / across.y);
        if (across.y < -1e-9) t = std::min(t, -p.y / across.y);
        return p + across * std::max(0.0, t);
    };
    seen[0] = c[a];
    seen[1] = c[b];
    c[a == 0 ? 1 : 0] = toEdge(c[a]);
    c[b == 3 ? 2 : 3] = toEdge(c[b]);
    return rowsRunToEdge(pixels, c[a], c[b], c[a == 0 ? 1 : 0], c[b == 3 ? 2 : 3]);
}

// Whether a few rows spread over m already span `span` grey levels: then so does m, and
// its full range need not be sought (a photo's whole image seldom needs more).
bool rowsSpan(const cv::Mat& m, int span)
{
    int lo = 255, hi = 0;
    const int step = std::max(1, m.rows / 16);
    for (int r = step / 2; r < m.rows; r += step) {
        const std::uint8_t* p = m.ptr<std::uint8_t>(r);
        for (int c = 0; c < m.cols; ++c) {
            lo = std::min<int>(lo, p[c]);
            hi = std::max<int>(hi, p[c]);
        }
        if (hi - lo >= span)
            return true;
    }
    return false;
}

// Whether the library reads s's text again from the pixels between the side it saw alone
// (seen, two corners) and the image's edge, or as far the other way across the rows (the
// side's darker neighbourhood, which chose the way, may lie on the wrong one), each with a
// margin of a tenth of its size.
bool readAgain(const cv::Mat& pixels, const Symbol& s, const cv::Point2d seen[2], ZXing::DecodeHints hints)
{
    hints.setTryDownscale(false);
    for (int way = 0; way < 2; ++way) {
        std::vector<cv::Point2f> points;
        for (const cv::Point2d& p : s.corners) {
            // The corner as it is, or reflected through the nearer seen corner.
            const cv::Point2d& q = cv::norm(p - seen[0]) < cv::norm(p - seen[1]) ? seen[0] : seen[1];
            points.emplace_back(way == 0 ? p : 2 * q - p);
        }
        cv::Rect box = cv::boundingRect(points);
        const int margin = std::max(box.width, box.height) / 10 + 2;
        box = cv::Rect(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin) &
              cv::Rect(0, 0, pixels.cols, pixels.rows);
        if (box.width < 8 || box.height < 8)
            continue;
        if (box.area() >= pixels.cols * pixels.rows)
            return true;
        const cv::Mat crop = pixels(box);
        const ZXing::ImageView view(crop.ptr<std::uint8_t>(0), crop.cols, crop.rows, ZXing::ImageFormat::Lum,
                                    static_cast<int>(crop.step[0]));
        for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
            if (r.isValid() && utf8ToLatin1(r.text()) == s.text)
                return true;
    }
    return false;
}

} // namespace

// Decodes one window with zxing-cpp; symbols in window coordinates.
void readZxing(const cv::Mat& window, const Search& search, bool inverted, std::size_t maxSymbols,
               std::vector<Symbol>* out, WholeLayers* whole, bool spent)
{
    // The pixels as read are 255 - v where inverted. The binarization takes them so from
    // the window itself (flip); a copy is made only where the decoder or a PDF417's cut
    // side looks at the grey values, or where a stretch writes a copy anyway.
    const bool copyInverted = inverted && search.kind == Kind::PDF417;
    // A spent window takes every copy's place: its pages are touched already.
    const bool inPlace = spent && !whole;
    cv::Mat pixels;
    if (copyInverted) {
        if (inPlace)
            pixels = window;
        cv::bitwise_not(window, pixels);
    } else {
        pixels = window;
    }
    bool flip = inverted && !copyInverted;
    // A faint symbol is stretched to the full grey range: zxing-cpp's binarizer
    // takes small local ranges for flat ground. (The range of 255 - v is that of v.)
    double lo = 0, hi = 255;
    if (!rowsSpan(pixels, 96)) {
        cv::minMaxLoc(pixels, &lo, &hi);
        if (flip) {
            const double least = 255 - hi;
            hi = 255 - lo;
            lo = least;
        }
    }
    const bool stretch = hi - lo < 96 && hi - lo >= std::max(8, search.contrastMin / 2);
    if (stretch) {
        // Through a table of the same conversion: a tenth of its cost per pixel. Where the
        // window is read inverted, the table takes v to what it takes 255 - v to.
        cv::Mat table(1, 256, CV_8UC1), stretched;
        for (int v = 0; v < 256; ++v)
            table.at<std::uint8_t>(v) = static_cast<std::uint8_t>(v);
        table.convertTo(table, CV_8U, 255.0 / (hi - lo), -lo * 255.0 / (hi - lo));
        if (flip) {
            cv::Mat reversed;
            cv::flip(table, reversed, 1);
            table = reversed;
        }
        // In this thread (cv::LUT spreads a large image over the library's thread pool).
        if (inPlace)
            stretched = pixels;
        stretched.create(pixels.size(), CV_8UC1);
        const std::uint8_t* const to = table.ptr<std::uint8_t>(0);
        for (int y = 0; y < pixels.rows; ++y) {
            const std::uint8_t* p = pixels.ptr<std::uint8_t>(y);
            std::uint8_t* q = stretched.ptr<std::uint8_t>(y);
            for (int x = 0; x < pixels.cols; ++x)
                q[x] = to[p[x]];
        }
        pixels = stretched;
        flip = false;
    }
    // The whole image is read on the library's downscaled copies too, made here: a copy's
    // pixel rounds the mean of nine, and the copies of the inverted image are the
    // copies inverted (a stretched one is made anew).
    std::vector<cv::Mat> layers;
    if (!whole) {
        layers.push_back(pixels);
    } else if (stretch) {
        layers = libraryLayers(pixels);
    } else {
        if (whole->layers.empty())
            whole->layers = libraryLayers(window);
        layers.push_back(pixels);
        for (std::size_t i = 1; i < whole->layers.size(); ++i) {
            layers.emplace_back();
            if (copyInverted)
                cv::bitwise_not(whole->layers[i], layers.back());
            else
                layers.back() = whole->layers[i];
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(formatOf(search.kind));
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    hints.setTryDownscale(false);
    // Each copy is binarized here as the library would, at a fraction of its cost, and
    // read through its plain threshold: the same bits, the same reads. (Copies under its
    // 40 pixels' blocks take the library's own.) The copies are read largest first as the
    // library reads them, a symbol found again on a smaller one counted once, until the
    // count sought is read.
    LookBuffers& buffers = lookBuffers();
    // The whole image's read comes first: the slots are laid, untouched, for the largest
    // copy the search's later looks read (a window turned within the square of the image's
    // diagonal), so that none grows on a later look and leaves its pages behind.
    if (whole) {
        const std::size_t side = static_cast<std::size_t>(std::hypot(window.cols, window.rows)) + 2;
        releaseViewBlock(side * side);
        buffers.reserve(side * side);
    }
    int left = static_cast<int>(std::clamp<std::size_t>(maxSymbols, 1, 255));
    ZXing::Results results;
    // A copy on pages the buffer never held costs more than the library's own binarization
    // of the copy's pixels (a 240 x 240 frame's 14 pages first touched cost a first read in
    // a new process about 0.2 ms, the library's binarizer a million instructions more)
    // where the library reads the frame's symbols at once and the search ends there: the
    // first read of a whole frame that would grow the buffer lets the library binarize,
    // and the next such read grows it. The same bits either way. The looks after a frame
    // read without a symbol take the copy (they grow the buffer all the same), and so do
    // an inverted read (the library does not invert) and a Data Matrix search (it goes on
    // to its windows, the library reading one symbol of an image).
    std::size_t& deferred = binaryDeferred();
    bool libraryBinarizes = false;
    const bool mayDefer = whole && !flip && search.kind != Kind::DataMatrix;
    for (const cv::Mat& layer : layers) {
        cv::Mat binary;
        ZXing::DecodeHints read = hints;
        read.setMaxNumberOfSymbols(static_cast<std::uint8_t>(left));
        // A spent window (never a whole frame) is binarized in place (a PDF417's grey values
        // are looked at after the read: its cut side).
        const bool spendLayer = inPlace && search.kind != Kind::PDF417 && layer.cols >= 40 && layer.rows >= 40;
        if (mayDefer && buffers.used(kBinaryScratch) < layer.total() &&
            (libraryBinarizes || deferred < layer.total())) {
            deferred = std::max(deferred, layer.total());
            libraryBinarizes = true;
        } else if (layer.cols >= 40 && layer.rows >= 40) {
            if (spendLayer) {
                binary = layer;
            } else {
                binary = cv::Mat(layer.rows, layer.cols, CV_8UC1, buffers.take(kBinaryScratch, layer.total()));
            }
            binarizeLocalAverage(layer, binary, flip);
            read.setBinarizer(ZXing::Binarizer::BoolCast);
        } else if (flip) {
            cv::bitwise_not(layer, binary);
        }
        const cv::Mat& given = binary.empty() ? layer : binary;
        const ZXing::ImageView view(given.ptr<std::uint8_t>(0), given.cols, given.rows, ZXing::ImageFormat::Lum,
                                    static_cast<int>(given.step[0]));
        for (ZXing::Result& r : ZXing::ReadBarcodes(view, read)) {
            if (layer.cols != pixels.cols)
                r.setPosition(ZXing::Scale(r.position(), pixels.cols / layer.cols));
            if (std::find(results.begin(), results.end(), r) == results.end()) {
                results.push_back(std::move(r));
                --left;
            }
        }
        if (left <= 0)
            break;
    }
    hints.setMaxNumberOfSymbols(static_cast<std::uint8_t>(std::clamp<std::size_t>(maxSymbols, 1, 255)));
    for (const ZXing::Result& r : results) {
        if (!r.isValid() || r.format() != formatOf(search.kind))
            continue;
        Symbol s;
        s.kind = search.kind;
        s.text = utf8ToLatin1(r.text());
        s.mirrored = r.isMirrored();
        s.inverted = inverted;
        s.gs1 = r.contentType() == ZXing::ContentType::GS1;
        const auto& p = r.position();
        for (int i = 0; i < 4; ++i)
            s.corners[i] = cv::Point2d(p[i].x, p[i].y);
        // The library also reads a whole symbol from one side where it misses the guard
        // of the other, mostly right, but on a busy label wrong: where the rows end
        // before the edge, the read stands only where the library reads the same text
        // again from the pixels on one side of the side it saw.
        cv::Point2d seen[2];
        if (search.kind == Kind::PDF417 && !completeCutSide(pixels, &s, seen) && !readAgain(pixels, s, seen, hints))
            continue;
        out->push_back(std::move(s));
    }
}

// A libdmtx read stands only where our own sampling of its region passes the
// error correction, or where the library's corrected codewords check out
// against it (adoptCodewords); its text then comes from the corrected modules
// through the decoder of every other read (ECI and FNC1 handled there), so the
// library's own misreads and raw escape codes never come out.
bool confirmFallback(Symbol* s)
{
    const Sampled& sm = s->sampled;
    const int rows = s->grid.rows, cols = s->grid.cols;
    if (!s->grid.valid() || (!sm.eccKnown && !adoptCodewords(s)) || sm.dark.size() != static_cast<std::size_t>(rows) * cols)
        return false;
    constexpr int kPx = 3, kQuiet = 2;
    cv::Mat clean((rows + 2 * kQuiet) * kPx, (cols + 2 * kQuiet) * kPx, CV_8UC1, cv::Scalar(255));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (sm.dark[static_cast<std::size_t>(r * cols + c)])
                clean(cv::Rect((c + kQuiet) * kPx, (r + kQuiet) * kPx, kPx, kPx)).setTo(0);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setIsPure(true);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::ImageView view(clean.data, clean.cols, clean.rows, ZXing::ImageFormat::Lum);
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    if (results.empty() || !results.front().isValid())
        return false;
    s->text = utf8ToLatin1(results.front().text());
    s->gs1 = results.front().contentType() == ZXing::ContentType::GS1;
    s->fallback = false;
    return !s->text.empty();
}

namespace {

// A grey image of the given size on one of the thread's slots, for a look's copy: a fresh
// frame-sized block per look came from the system in pages first touched, and freed gave
// them back. The next call for the slot overwrites it (a new generation of the slot).
cv::Mat lookScratch(int slot, cv::Size size)
{
    LookBuffers& b = lookBuffers();
    ++b.generation[slot];
    if (size.width <= 0 || size.height <= 0)
        return cv::Mat();
    const std::size_t n = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    return cv::Mat(size, CV_8UC1, b.take(slot, n));
}

unsigned long scratchGeneration(int slot)
{
    return lookBuffers().generation[slot];
}

// Gives up the turned view on the thread's slot, which a read is about to overwrite:
// whoever holds it makes it again when next asked.
void spendTurnedView()
{
    ++lookBuffers().generation[kTurnedScratch];
}

// The dominant edge direction of win, measured once for the view (by whole blocks for a
// Data Matrix, see edgeAngle).
double viewAngle(const cv::Mat& win, TurnedView& v, bool wholeBlocks)
{
    if (!(v.angleSource == win.data && v.angleSize == win.size() && v.angleStep == win.step[0])) {
        v.angleSource = win.data;
        v.angleSize = win.size();
        v.angleStep = win.step[0];
        v.angle = edgeAngle(win, wholeBlocks);
    }
    return v.angle;
}

} // namespace

cv::Mat windowMaskScratch(int rows, int cols)
{
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    return cv::Mat(rows, cols, CV_8UC1, lookBuffers().take(kBinaryScratch, n));
}

std::uint8_t* lookSpareBytes(std::size_t offset, std::size_t n)
{
    return lookBuffers().spare(offset, n);
}

cv::Mat lookSpare(int rows, int cols, std::size_t offset)
{
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    std::uint8_t* at = lookBuffers().spare(offset, n);
    return at ? cv::Mat(rows, cols, CV_8UC1, at) : cv::Mat();
}

bool turnedByEdges(const cv::Mat& win, double degrees, TurnedView* view)
{
    const double angle = viewAngle(win, *view, false);
    return angle >= degrees && angle <= 90 - degrees;
}

namespace {

// The size of the view of win turned by angle (degrees) and the map from win into it.
cv::Size turnedGeometry(const cv::Mat& win, const Search& search, double angle, cv::Mat& rot)
{
    const double diag = std::hypot(win.cols, win.rows);
    cv::Size size(static_cast<int>(diag) + 2, static_cast<int>(diag) + 2);
    // A Data Matrix is read on the box of the turned window within the square of its
    // diagonal, whose corners of smeared border pixels the decoder binarized and traced
    // at full cost. The box is cut from the square by whole blocks of the binarizer's
    // 8 pixels on either side, so its centre lines and its grid of blocks are the
    // square's (cut otherwise, the reads changed).
    if (search.kind == Kind::DataMatrix) {
        const double c = std::fabs(std::cos(angle * CV_PI / 180)), s = std::fabs(std::sin(angle * CV_PI / 180));
        const int cutX = (size.width - static_cast<int>(win.cols * c + win.rows * s) - 2) / 2 / 8 * 8;
        const int cutY = (size.height - static_cast<int>(win.cols * s + win.rows * c) - 2) / 2 / 8 * 8;
        size = cv::Size(size.width - 2 * std::max(0, cutX), size.height - 2 * std::max(0, cutY));
    }
    rot = cv::getRotationMatrix2D(cv::Point2f(win.cols / 2.0f, win.rows / 2.0f), angle, 1.0);
    rot.at<double>(0, 2) += (size.width - win.cols) / 2.0;
    rot.at<double>(1, 2) += (size.height - win.rows) / 2.0;
    return size;
}

// The view of win turned by its dominant edge direction in v, made unless v holds it
// already; false where win lies within 3 degrees of the axes (no view).
bool turnedView(const cv::Mat& win, const Search& search, TurnedView& v)
{
    // Every turned view lies on the thread's one copy (lookScratch): a view made since for
    // other pixels took its place, and it is made again.
    if (!(v.source && v.source == win.data && v.size == win.size() && v.step == win.step[0] &&
          (v.turned.empty() || v.generation == scratchGeneration(kTurnedScratch)))) {
        const double angle = viewAngle(win, v, search.kind == Kind::DataMatrix);
        v.turned = cv::Mat();
        v.back = cv::Mat();
        v.source = win.data;
        v.size = win.size();
        v.step = win.step[0];
        if (angle < 0 || angle < 3 || angle > 87)
            return false;
        cv::Mat rot;
        const cv::Size size = turnedGeometry(win, search, angle, rot);
        v.turned = lookScratch(kTurnedScratch, size);
        v.generation = scratchGeneration(kTurnedScratch);
        warpAffineReplicate(win, cv::Matx23d(rot), size, v.turned);
        cv::invertAffineTransform(rot, v.back);
    }
    return !v.turned.empty();
}

// zxing-cpp on a turned view (pixels) whose corners v.back turns back. spent: no later
// look reads these pixels (readZxing's spent).
void readTurned(const cv::Mat& pixels, const TurnedView& v, const Search& search, bool inverted, std::size_t maxSymbols,
                std::vector<Symbol>* out, bool spent = false)
{
    const cv::Mat& back = v.back;
    std::vector<Symbol> here;
    readZxing(pixels, search, inverted, maxSymbols, &here, nullptr, spent);
    for (Symbol& s : here) {
        for (cv::Point2d& p : s.corners)
            p = cv::Point2d(back.at<double>(0, 0) * p.x + back.at<double>(0, 1) * p.y + back.at<double>(0, 2),
                            back.at<double>(1, 0) * p.x + back.at<double>(1, 1) * p.y + back.at<double>(1, 2));
        out->push_back(std::move(s));
    }
}

// The size of win's turned view (readZxingUpright's) and the map from its pixels back to
// win's, without making the view; false where win gets no turned view.
bool turnedViewBack(const cv::Mat& win, const Search& search, TurnedView* view, cv::Size* size, cv::Matx23d* back)
{
    const double angle = viewAngle(win, *view, search.kind == Kind::DataMatrix);
    if (angle < 3 || angle > 87)
        return false;
    cv::Mat rot, inverse;
    *size = turnedGeometry(win, search, angle, rot);
    cv::invertAffineTransform(rot, inverse);
    *back = cv::Matx23d(inverse);
    return true;
}

} // namespace

bool turnedMiddleDense(const cv::Mat& win, const Search& search, int d, TurnedView* view, LineBuffers& b)
{
    cv::Size size;
    cv::Matx23d m;
    if (!turnedViewBack(win, search, view, &size, &m))
        return false;
    std::vector<std::uint8_t> line;
    std::vector<int> at;
    // The window's pixels nearest to the view's along its row `row` (across: its column),
    // from index lo to hi, where the view lies in win; at: their indices.
    auto take = [&](bool across, double row, int lo, int hi) {
        line.clear();
        at.clear();
        const double vx = across ? row : lo, vy = across ? lo : row;
        // Half a pixel added: the truncation of a coordinate not below zero rounds it.
        double x = m(0, 0) * vx + m(0, 1) * vy + m(0, 2) + 0.5, y = m(1, 0) * vx + m(1, 1) * vy + m(1, 2) + 0.5;
        const double dx = across ? m(0, 1) : m(0, 0), dy = across ? m(1, 1) : m(1, 0);
        for (int i = lo; i < hi; ++i, x += dx, y += dy) {
            if (x >= 0 && y >= 0 && x < win.cols && y < win.rows) {
                line.push_back(win.ptr<std::uint8_t>(static_cast<int>(y))[static_cast<int>(x)]);
                at.push_back(i);
            }
        }
    };
    // A stretch of the line last taken, from..to in view pixels.
    auto inView = [&at](const LineSign& s) {
        return std::make_pair(at[static_cast<std::size_t>(s.from)],
                              at[static_cast<std::size_t>(std::min(s.to, static_cast<int>(at.size())) - 1)]);
    };
    std::vector<LineSign> stretches, crossing;
    std::vector<int> mids; // each stretch's middle, in view pixels
    // On clutter a line may hold many stretches: past a few dozen crossings measured the
    // view is read (their cost nears the read's).
    int crossingsLeft = 64;
    for (const bool across : {false, true}) {
        const int length = across ? size.height : size.width, otherLength = across ? size.width : size.height;
        const int middle = otherLength / 2;
        for (const int shift : {0, -2, 2}) {
            take(across, middle + shift, 0, length);
            denseLine(line.data(), static_cast<int>(line.size()), d, b, &stretches);
            mids.clear();
            for (const LineSign& s : stretches) {
                const auto [from, to] = inView(s);
                mids.push_back((from + to) / 2);
            }
            // Each stretch's middle on the line across it, through the same view pixel.
            for (const int mid : mids) {
                if (--crossingsLeft < 0)
                    return true;
                const int row = middle + shift;
                take(!across, mid, 0, otherLength);
                denseLine(line.data(), static_cast<int>(line.size()), d, b, &crossing);
                for (const LineSign& c : crossing) {
                    const auto [from, to] = inView(c);
                    if (from <= row + 1 && to >= row - 1)
                        return true;
                }
            }
        }
    }
    return false;
}

int turnedFinderCorner(const cv::Mat& win, const Search& search, bool inverted, int d, int least, TurnedView* view)
{
    cv::Size size;
    cv::Matx23d m;
    if (!turnedViewBack(win, search, view, &size, &m))
        return 0;
    const int flip = inverted ? 255 : 0;
    // The view's pixel (x, y) nearest, the window's border beyond it: in 16.16 fixed point
    // (the tracing below takes several per step).
    std::int64_t f[2][3];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            f[r][c] = static_cast<std::int64_t>(std::llround((m(r, c) + (c == 2 ? 0.5 : 0.0)) * 65536.0));
    const std::int64_t lastX = win.cols - 1, lastY = win.rows - 1;
    const std::uint8_t* const data = win.ptr<std::uint8_t>(0);
    const std::size_t stride = win.step[0];
    auto at = [&](int x, int y) {
        const std::int64_t wx = std::clamp<std::int64_t>((f[0][0] * x + f[0][1] * y + f[0][2]) >> 16, 0, lastX);
        const std::int64_t wy = std::clamp<std::int64_t>((f[1][0] * x + f[1][1] * y + f[1][2]) >> 16, 0, lastY);
        return data[static_cast<std::size_t>(wy) * stride + static_cast<std::size_t>(wx)] ^ flip;
    };
    // Edges traced on clutter (a linear code's bars most) are bounded: past the bound the
    // view is read.
    long stepsLeft = 32L * (size.width + size.height);
    int best = 0;
    std::vector<int> v, prefix, tracedLo, tracedHi, tracedSide;
    for (const bool across : {false, true}) {
        // Line coordinates: a along the middle line, b across it.
        const int length = across ? size.height : size.width, otherLength = across ? size.width : size.height;
        auto px = [&](int a, int b) { return across ? at(b, a) : at(a, b); };
        // The first legs traced from the middle line by where they crossed it (their dark
        // side, their ends): a line beside it that crosses one within two pixels of there
        // crosses the same edge, traced once.
        tracedLo.assign(static_cast<std::size_t>(length), 0);
        tracedHi.assign(static_cast<std::size_t>(length), -1);
        tracedSide.assign(static_cast<std::size_t>(length), 0);
        for (const int shift : {0, -2, 2}) {
            const int line = otherLength / 2 + shift;
            v.resize(static_cast<std::size_t>(length));
            prefix.assign(static_cast<std::size_t>(length) + 1, 0);
            for (int a = 0; a < length; ++a) {
                v[static_cast<std::size_t>(a)] = px(a, line);
                prefix[static_cast<std::size_t>(a) + 1] = prefix[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(a)];
            }
            // The line's own mean over 25 pixels decides dark or light where an edge lies.
            auto mean = [&](int a) {
                const int lo = std::max(0, a - 12), hi = std::min(length, a + 13);
                return (prefix[static_cast<std::size_t>(hi)] - prefix[static_cast<std::size_t>(lo)]) / (hi - lo);
            };
            for (int a = 1; a + 2 < length; ++a) {
                const int v0 = v[static_cast<std::size_t>(a)], v1 = v[static_cast<std::size_t>(a) + 1];
                const int t = (mean(a) + mean(a + 1)) / 2;
                if ((v0 < t) == (v1 < t))
                    continue;
                // An edge of contrast d at least, a pixel of blur either side; its threshold
                // midway holds along the edge.
                const int dark = std::min(v[static_cast<std::size_t>(a) - 1], std::min(v0, v1));
                const int light = std::max(v[static_cast<std::size_t>(a) + 2], std::max(v0, v1));
                if (light - dark < d)
                    continue;
                const int thr = (dark + light) / 2;
                const int s = v0 < t ? -1 : 1; // the dark side along a
                bool traced = false;
                for (int k = std::max(0, a - 2); k <= std::min(length - 1, a + 2) && !traced; ++k)
                    traced = tracedSide[static_cast<std::size_t>(k)] == s && tracedLo[static_cast<std::size_t>(k)] < line &&
                             tracedHi[static_cast<std::size_t>(k)] > line;
                if (traced)
                    continue;
                // The first leg across the line, the edge found again within a pixel per step
                // (a solid finder side; a row of modules breaks it at the first light one).
                int ends[2] = {line, line}, endA[2] = {a, a};
                for (int dir = 0; dir < 2; ++dir) {
                    int e = a;
                    for (int b = line + (dir ? 1 : -1); b >= 0 && b < otherLength && stepsLeft > 0; b += dir ? 1 : -1) {
                        --stepsLeft;
                        // The pixels e-1 .. e+2 dark or not: the edge between e+k and e+k+1.
                        bool dk[4];
                        for (int i = 0; i < 4; ++i) {
                            const int ai = std::clamp(e - 1 + i, 0, length - 1);
                            dk[i] = px(ai, b) < thr;
                        }
                        auto edgeAt = [&](int k) {
                            return e + k >= 0 && e + k + 1 < length &&
                                   (s < 0 ? dk[k + 1] && !dk[k + 2] : !dk[k + 1] && dk[k + 2]);
                        };
                        int found = -1;
                        for (const int k : {0, -1, 1})
                            if (edgeAt(k)) {
                                found = e + k;
                                break;
                            }
                        if (found < 0)
                            break;
                        e = found;
                        ends[dir] = b;
                        endA[dir] = e;
                    }
                }
                if (stepsLeft <= 0)
                    return least;
                const int leg1 = ends[1] - ends[0];
                if (shift == 0) {
                    tracedLo[static_cast<std::size_t>(a)] = ends[0];
                    tracedHi[static_cast<std::size_t>(a)] = ends[1];
                    tracedSide[static_cast<std::size_t>(a)] = s;
                }
                if (leg1 < least || leg1 <= best)
                    continue;
                // The second leg from either end towards the first's dark side: an edge along
                // the line, dark on the first leg's side, light past its end.
                for (int dir = 0; dir < 2; ++dir) {
                    const int outward = dir ? 1 : -1;
                    int b = ends[dir], leg2 = 0;
                    for (int aa = endA[dir] + (s < 0 ? 0 : 1); aa >= 0 && aa < length && stepsLeft > 0; aa += s) {
                        --stepsLeft;
                        int found = -1;
                        // At the corner the edge may lie two pixels off the first leg's end.
                        for (const int k : {0, -1, 1, -2, 2}) {
                            const int bb = b + k;
                            if ((leg2 > 0 && std::abs(k) > 1) || bb < 0 || bb + outward < 0 || bb + outward >= otherLength)
                                continue;
                            if (px(aa, bb) < thr && px(aa, bb + outward) >= thr) {
                                found = bb;
                                break;
                            }
                        }
                        if (found < 0)
                            break;
                        b = found;
                        ++leg2;
                    }
                    if (stepsLeft <= 0)
                        return least;
                    best = std::max(best, std::min(leg1, leg2));
                    if (best >= least)
                        return best;
                }
            }
        }
    }
    return best;
}

// zxing-cpp's Data Matrix finder wants the symbol's edges near the image axes:
// the window turned by its dominant edge direction, corners turned back.
void readZxingUpright(const cv::Mat& win, const Search& search, bool inverted, std::size_t maxSymbols,
                      std::vector<Symbol>* out, TurnedView* view, bool last)
{
    TurnedView own;
    TurnedView& v = view ? *view : own;
    if (!turnedView(win, search, v))
        return;
    // Read for the last time, the view is binarized in place: the binarized copy's buffer
    // would otherwise grow to the view's size (a frame's turned view holds up to twice its
    // pixels). The view is given up: a later look makes it again.
    if (last)
        spendTurnedView();
    readTurned(v.turned, v, search, inverted, maxSymbols, out, last);
}

void readZxingUprightClosed(const cv::Mat& win, const Search& search, bool inverted, int gapSize,
                            std::size_t maxSymbols, std::vector<Symbol>* out, TurnedView* view)
{
    TurnedView own;
    TurnedView& v = view ? *view : own;
    if (!turnedView(win, search, v))
        return;
    // The ellipse is alike at every turn: closing the turned view closes the turned window.
    // It is closed where it lies, and made again where it is asked for as it was.
    const cv::Mat k = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(gapSize, gapSize));
    if (inverted)
        cv::dilate(v.turned, v.turned, k);
    else
        cv::erode(v.turned, v.turned, k);
    spendTurnedView();
    readTurned(v.turned, v, search, inverted, maxSymbols, out, true);
}

// Whether a side of an outline lies further from the image axes than the
// decoder's finder reads on the window as it is: zxing-cpp reads a Data Matrix
// up to about 22 degrees and a PDF417 up to about 8 degrees off the axes.
bool turned(const cv::Point2d quad[4], Kind kind)
{
    const double limit = (kind == Kind::PDF417 ? 5.0 : 18.0) * CV_PI / 180.0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d d = quad[(i + 1) % 4] - quad[i];
        const double a = std::fmod(std::atan2(std::fabs(d.y), std::fabs(d.x)), CV_PI / 2);
        if (std::min(a, CV_PI / 2 - a) > limit)
            return true;
    }
    return false;
}

// Closes module gaps (dot-peened or ink-spread symbols) by growing the dark modules.
cv::Mat closeGaps(const cv::Mat& window, int size, bool inverted, bool kept)
{
    cv::Mat out = kept ? cv::Mat() : lookScratch(kClosedScratch, window.size());
    const cv::Mat k = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(size, size));
    if (inverted)
        cv::dilate(window, out, k);
    else
        cv::erode(window, out, k);
    return out;
}

// A symbol seen at a slant or in perspective: its outline (quad, window pixels)
// mapped onto an upright rectangle and read there, the corners mapped back into
// the window. gapSize > 0 closes module gaps on the upright view first.
namespace {

// std::clamp(std::lround(v), 0, last) without the library call, which costs more than
// the sample it places: the whole part toward zero and the exact rest.
int roundInto(double v, int last)
{
    if (!(v >= 0))
        return 0;
    if (v >= last)
        return last;
    const int whole = static_cast<int>(v);
    return v - whole >= 0.5 ? whole + 1 : whole;
}

// A PDF417's module width in window pixels from its start pattern (bar 8, then 1, 1,
// 1, 1, 1, 1, 3 modules), the same in every row, along seven lines through its
// outline (quad, corners in order) from either end, along either pair of its sides:
// the median of the lines that show it, where three or more do; 0 elsewhere.
double pdf417ModuleAlongOutline(const cv::Mat& win, const cv::Point2d quad[4], bool inverted)
{
    static const int kStart[8] = {8, 1, 1, 1, 1, 1, 1, 3};
    std::vector<int> v, runs;
    std::vector<double> modules;
    for (int side = 0; side < 2; ++side) {
        // side 0: lines from the side 0-3 to the side 1-2; side 1: from 0-1 to 3-2
        const cv::Point2d a0 = quad[0], a1 = side == 0 ? quad[3] : quad[1];
        const cv::Point2d b0 = side == 0 ? quad[1] : quad[3], b1 = quad[2];
        const double length = (cv::norm(b0 - a0) + cv::norm(b1 - a1)) / 2;
        const int n = static_cast<int>(2 * length);
        if (n < 40 || n > 20000)
            continue;
        const double spacing = 1.1 * length / (n - 1); // pixels per sample
        v.resize(static_cast<std::size_t>(n));
        modules.clear();
        for (int k = 2; k <= 8; ++k) {
            const double t = k / 10.0;
            // a little beyond the outline at either end, so that the outer bars lie inside
            const cv::Point2d from = a0 + (a1 - a0) * t, to = b0 + (b1 - b0) * t, d = to - from;
            int lo = 255, hi = 0;
            for (int i = 0; i < n; ++i) {
                const cv::Point2d p = from + d * (-0.05 + 1.1 * i / (n - 1));
                const int x = roundInto(p.x, win.cols - 1), y = roundInto(p.y, win.rows - 1);
                const int g = win.ptr<std::uint8_t>(y)[x];
                v[static_cast<std::size_t>(i)] = g;
                lo = std::min(lo, g);
                hi = std::max(hi, g);
            }
            if (hi - lo < 20)
                continue;
            const int mid = (lo + hi) / 2;
            // runs from the first bar to the last
            runs.clear();
            bool state = false;
            for (int g : v) {
                const bool bar = inverted ? g > mid : g < mid;
                if (runs.empty() && !bar)
                    continue;
                if (runs.empty() || bar != state)
                    runs.push_back(0);
                ++runs.back();
                state = bar;
            }
            if (!state && !runs.empty())
                runs.pop_back();
            if (runs.size() < 17)
                continue;
            for (int dir = 0; dir < 2; ++dir) {
                auto at = [&](int i) { return runs[dir == 0 ? static_cast<std::size_t>(i) : runs.size() - 1 - i]; };
                double sum = 0;
                for (int i = 0; i < 8; ++i)
                    sum += at(i);
                const double m = sum / 17;
                bool fits = m >= 1;
                for (int i = 0; i < 8 && fits; ++i)
                    fits = std::fabs(at(i) - kStart[i] * m) <= 0.6 * m;
                if (fits) {
                    modules.push_back(m * spacing);
                    break;
                }
            }
        }
        if (modules.size() >= 3) {
            std::nth_element(modules.begin(), modules.begin() + static_cast<std::ptrdiff_t>(modules.size() / 2),
                             modules.end());
            return modules[modules.size() / 2];
        }
    }
    return 0;
}

} // namespace

void readRectified(const cv::Mat& win, const Search& search, bool inverted, const cv::Point2d outline[4],
                   int gapSize, std::size_t maxSymbols, std::vector<Symbol>* out, cv::Mat* view)
{
    cv::Point2d quad[4] = {outline[0], outline[1], outline[2], outline[3]};
    double area = 0;
    for (int i = 0; i < 4; ++i)
        area += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
    if (area < 0)
        std::swap(quad[1], quad[3]);
    const double w = std::max(cv::norm(quad[1] - quad[0]), cv::norm(quad[2] - quad[3]));
    const double h = std::max(cv::norm(quad[3] - quad[0]), cv::norm(quad[2] - quad[1]));
    // The upright view never holds many more pixels than the window.
    if (w * h > 2.0 * static_cast<double>(win.total()) || w > 2 * std::max(win.cols, win.rows) ||
        h > 2 * std::max(win.cols, win.rows))
        return;
    // The view at `scale` pixels per window pixel, read; false where it cannot be made.
    auto look = [&](double scale, cv::Mat* keep) {
        const double sw = w * scale, sh = h * scale;
        // A PDF417 is far longer along its rows than across them, and its quiet zone is two
        // modules (a twentieth of its shortest row at least): across its rows the margin
        // follows its own side, as warping and reading the margin cost as much as the symbol.
        double mx = 0.15 * std::max(sw, sh) + 8, my = mx;
        if (search.kind == Kind::PDF417) {
            mx = std::max(0.15 * sw, 0.04 * sh) + 8;
            my = std::max(0.15 * sh, 0.04 * sw) + 8;
        }
        const cv::Point2f src[4] = {quad[0], quad[1], quad[2], quad[3]};
        const cv::Point2f dst[4] = {{static_cast<float>(mx), static_cast<float>(my)},
                                    {static_cast<float>(mx + sw), static_cast<float>(my)},
                                    {static_cast<float>(mx + sw), static_cast<float>(my + sh)},
                                    {static_cast<float>(mx), static_cast<float>(my + sh)}};
        const cv::Mat toUpright = cv::getPerspectiveTransform(src, dst);
        if (toUpright.empty() || !cv::checkRange(toUpright))
            return false;
        cv::Mat upright;
        if (keep && !keep->empty()) {
            upright = *keep;
        } else {
            warpPerspectiveReplicate(win, cv::Matx33d(toUpright),
                                     cv::Size(static_cast<int>(sw + 2 * mx), static_cast<int>(sh + 2 * my)), upright);
            if (keep)
                *keep = upright;
        }
        // The closed view is read once: it lies on the thread's buffer of closed copies.
        if (gapSize > 0)
            upright = closeGaps(upright, gapSize, inverted, false);
        const cv::Matx33d back = cv::Matx33d(cv::Mat(toUpright.inv()));
        std::vector<Symbol> here;
        readZxing(upright, search, inverted, maxSymbols, &here);
        for (Symbol& s : here) {
            // The outline's own corners are sharper than the decoder's: each of the
            // decoder's corners takes the outline corner it lies nearest to.
            cv::Point2d mapped[4];
            bool used[4] = {false, false, false, false};
            for (int i = 0; i < 4; ++i) {
                int nearest = 0;
                for (int k = 1; k < 4; ++k)
                    if (cv::norm(s.corners[i] - cv::Point2d(dst[k])) < cv::norm(s.corners[i] - cv::Point2d(dst[nearest])))
                        nearest = k;
                used[nearest] = true;
                mapped[i] = quad[nearest];
            }
            if (used[0] && used[1] && used[2] && used[3]) {
                std::copy(mapped, mapped + 4, s.corners);
            } else {
                for (cv::Point2d& p : s.corners) {
                    const cv::Vec3d v = back * cv::Vec3d(p.x, p.y, 1.0);
                    p = cv::Point2d(v[0] / v[2], v[1] / v[2]);
                }
            }
            out->push_back(std::move(s));
        }
        return true;
    };
    // A PDF417 of wide modules is read on a view of about three pixels per module
    // first (its warp and read cost with its pixels), at full size where that reads nothing.
    if (search.kind == Kind::PDF417 && gapSize == 0) {
        const double module = pdf417ModuleAlongOutline(win, quad, inverted);
        if (module >= kPdf417ViewModule + 0.75) {
            const std::size_t before = out->size();
            if (!look(kPdf417ViewModule / module, nullptr) || out->size() > before)
                return;
        }
    }
    look(1.0, view);
}

// Reflectance statistics of a symbol without a grid (PDF417): contrast from a
// lattice inside its quadrilateral. aspectMin, aspectMax: the row height / module
// width that a PDF417 may have to be accepted (0: always measured).
void measureWithoutGrid(const cv::Mat& grey, Symbol* s, double aspectMin, double aspectMax)
{
    const Grid lattice = Grid::fromCorners(s->corners, 24, 24);
    std::vector<int> values;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c) {
            const cv::Point2d p = lattice.centre(r, c);
            const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
            if (x >= 0 && y >= 0 && x < grey.cols && y < grey.rows)
                values.push_back(grey.ptr<std::uint8_t>(y)[x]);
        }
    if (values.size() < 4)
        return;
    const auto mm = std::minmax_element(values.begin(), values.end());
    const double t = (*mm.first + *mm.second) / 2.0;
    // Contrast of a PDF417: the darkest and the lightest tenth of the lattice, each point
    // the mean of its 3 x 3 pixels. Most points fall on edges or narrow elements that blur
    // leaves halfway (the means of the two halves about a threshold count them, and give
    // little over half the print's contrast at defocus); its wide bars and spaces keep the
    // print's own greys. Other symbols, or too few points inside the image: those two
    // halves' means.
    std::vector<int> boxed;
    boxed.reserve(values.size());
    for (int r = 0; r < 24 && s->kind == Kind::PDF417; ++r)
        for (int c = 0; c < 24; ++c) {
            const cv::Point2d p = lattice.centre(r, c);
            const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
            if (x < 1 || y < 1 || x >= grey.cols - 1 || y >= grey.rows - 1)
                continue;
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const std::uint8_t* row = grey.ptr<std::uint8_t>(y + dy) + x;
                sum += row[-1] + row[0] + row[1];
            }
            boxed.push_back(sum);
        }
    if (boxed.size() >= 10) {
        std::sort(boxed.begin(), boxed.end());
        const std::size_t tenth = boxed.size() / 10;
        long dark = 0, light = 0;
        for (std::size_t i = 0; i < tenth; ++i) {
            dark += boxed[i];
            light += boxed[boxed.size() - 1 - i];
        }
        s->contrast = static_cast<int>(std::lround(static_cast<double>(light - dark) / (9.0 * tenth)));
    } else {
        double lo = 0, hi = 0;
        int nl = 0, nh = 0;
        for (int v : values)
            (v < t ? (lo += v, ++nl) : (hi += v, ++nh));
        if (nl && nh)
            s->contrast = static_cast<int>(std::lround(hi / nh - lo / nl));
    }
    // Module size from the narrowest runs along the rows of the symbol.
    const double w = (cv::norm(s->corners[1] - s->corners[0]) + cv::norm(s->corners[2] - s->corners[3])) / 2;
    const double h = (cv::norm(s->corners[3] - s->corners[0]) + cv::norm(s->corners[2] - s->corners[1])) / 2;
    std::vector<double> runs;
    std::map<int, int> barCounts; // bars per scan line -> lines
    const int bar = s->inverted ? 1 : 0;
    for (int line = 1; line < 8; ++line) {
        int len = 0, prev = -1, bars = 0;
        const double v = line / 8.0;
        const int steps = static_cast<int>(w * 2);
        for (int i = 0; i <= steps; ++i) {
            const double u = static_cast<double>(i) / steps;
            const cv::Point2d p = s->corners[0] + (s->corners[1] - s->corners[0]) * u +
                                  (s->corners[3] - s->corners[0]) * v;
            const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            if (x < 0 || y < 0 || x >= grey.cols || y >= grey.rows)
                continue;
            const int cur = grey.ptr<std::uint8_t>(y)[x] > t;
            if (cur == prev) {
                ++len;
            } else {
                if (prev >= 0)
                    runs.push_back(len / 2.0);
                len = 1;
                prev = cur;
                bars += cur == bar;
            }
        }
        ++barCounts[bars];
    }
    if (runs.empty())
        return;
    std::sort(runs.begin(), runs.end());
    s->moduleW = runs[runs.size() / 5];
    s->moduleH = s->moduleW;
    if (s->kind != Kind::PDF417)
        return;
    // A PDF417 row holds 4 bars per codeword (row indicators included) besides
    // the 9 of its start and stop patterns, and 17 modules per codeword besides
    // their 35: the bars counted give the module width far better than the
    // narrowest runs, which blur and anti-aliasing shorten at 2 pixels.
    const int bars = std::max_element(barCounts.begin(), barCounts.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;
    if (bars > 9 + 8 && (bars - 9) % 4 == 0)
        s->moduleW = w / (17.0 * (bars - 9) / 4 + 35);
    s->moduleH = s->moduleW > 0 ? h / std::max(1.0, std::round(h / (s->moduleW * 3))) : 0;
    // Counting the rows costs more than the library's read: where no count they can
    // have (3 up to one per two of pdf417Rows' scan lines) could take the row height
    // out of the aspect range, it waits until the height is asked for. So it does where
    // a rough count (a few points along each scan line, through the decoder's corners
    // where its rows look clean, else the outline's; within a quarter of the full count
    // on the symbols measured) keeps every count up to half again either way in the range.
    // The full count takes the outline a rough count found on the same pixels.
    Pdf417RowScan outlined;
    if (s->moduleW > 0 && aspectMin > 0) {
        const double maxRows = std::clamp(h, 12.0, 300.0);
        const double lowest = h / (maxRows * s->moduleW), highest = std::max(h / 3, s->moduleH) / s->moduleW;
        if (lowest >= aspectMin && highest <= aspectMax) {
            s->rowsPending = true;
            return;
        }
        int rough = pdf417RowsRough(grey, *s, kRoughRowColumns);
        if (rough <= 0)
            rough = pdf417Rows(grey, *s, kRoughRowColumns, &outlined);
        if (rough >= 3) {
            const double most = std::min(maxRows, rough * 1.5), fewest = std::max(3.0, rough / 1.5);
            const double low = std::min(h / most, s->moduleH) / s->moduleW;
            const double high = std::max(h / fewest, s->moduleH) / s->moduleW;
            if (low >= aspectMin && high <= aspectMax) {
                s->rowsPending = true;
                return;
            }
        }
    }
    measurePdf417Height(grey, s, &outlined);
}

void measurePdf417Height(const cv::Mat& grey, Symbol* s, Pdf417RowScan* found)
{
    s->rowsPending = false;
    // A row is as high as its modules: the rows counted give their height.
    const double h = (cv::norm(s->corners[3] - s->corners[0]) + cv::norm(s->corners[2] - s->corners[1])) / 2;
    const int rows = pdf417Rows(grey, *s, 4000, found);
    if (rows >= 3)
        s->moduleH = h / rows;
}

bool accept(const Symbol& s, const Search& q)
{
    if (s.inverted ? !q.lightOnDark : !q.darkOnLight)
        return false;
    if (s.mirrored ? !q.mirroredYes : !q.mirroredNo)
        return false;
    if (std::max(s.contrast, s.contrastPrint) < q.contrastMin)
        return false;
    const double m = (s.moduleW + s.moduleH) / 2;
    if (q.kind != Kind::PDF417 && m > 0 && (m < q.moduleMin - 0.5 || m > q.moduleMax + 0.5))
        return false;
    if (q.kind == Kind::PDF417 && s.moduleW > 0 && (s.moduleW < q.moduleWidthMin - 0.5 || s.moduleW > q.moduleWidthMax + 0.5))
        return false;
    if (q.kind == Kind::PDF417 && s.moduleW > 0 && s.moduleH > 0 &&
        (s.moduleH / s.moduleW < q.aspectMin * kAspectRoom[0] || s.moduleH / s.moduleW > q.aspectMax * kAspectRoom[1]))
        return false;
    if (q.kind == Kind::DataMatrix && s.grid.valid()) {
        if (s.slant > q.slantMax + 0.03)
            return false;
        if (!q.finderTolerant && std::min(s.finderErrors, s.finderErrorsLocal) * 20 > s.grid.rows + s.grid.cols)
            return false;
        if (q.gridFixed && !q.gridVariable && s.sampled.gridDeviationSeen > 0.5)
            return false;
        if (q.strict) {
            if (s.grid.rows < q.rowsMin || s.grid.rows > q.rowsMax || s.grid.cols < q.colsMin || s.grid.cols > q.colsMax)
                return false;
            const bool square = s.grid.rows == s.grid.cols;
            if ((q.shape == 0 && square) || (q.shape == 1 && !square))
                return false;
        }
    }
    if (q.kind == Kind::QR && (s.model == 1 ? !q.modelOne : !q.modelTwo))
        return false;
    if (q.kind == Kind::QR && s.grid.valid()) {
        if (s.finderPatterns < q.positionPatternMin)
            return false;
        if (q.strict) {
            const int version = (s.grid.cols - 17) / 4;
            if (s.grid.cols < q.sizeMin || s.grid.cols > q.sizeMax || version < q.versionMin || version > q.versionMax)
                return false;
        }
    }
    return true;
}

} // namespace mv::dc

// Data Matrix through libdmtx, contained: every call tries a bounded number of
// scan-grid locations and regions, and the library only ever sees a window of
// pixels it may read and a size it can handle.

#include "datacode.h"

#include <dmtx.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace mv::dc {

namespace {

// Regions tried per window beyond the symbols asked for: a region that does not
// decode costs a full edge trace, so their number is bounded.
constexpr std::size_t kExtraRegions = 4;
// Locations of the scan grid tried without a region (a finder and clock tracks that fit):
// past them from the start of the window, or from the last region, the window is given
// up. The symbols libdmtx alone read among 1800 photo-like ones (perspective, blur, JPEG,
// dots, damaged finders) and the photo-like scenes gave their region within 7800
// locations, and a small symbol a seventh of its window wide within 11400; a photo of a
// QR Code traced its whole share, 20000 locations and close to half a second, without
// one, and a window read went on tracing its whole share for one more symbol.
constexpr long kBlindWork = 12000;

// The next region of libdmtx's scan, one grid location per call into the library: with
// a time already past, its search stops after each location it tries, its place in the
// grid kept in the decoder. Null at the grid's end, when `work` (locations) runs out,
// or past the search's deadline.
DmtxRegion* nextRegion(DmtxDecode* dec, long* work, Clock::time_point deadline)
{
    DmtxTime past{0, 0};
    while (*work > 0) {
        if (Clock::now() >= deadline)
            return nullptr;
        const DmtxScanGrid before = dec->grid;
        --*work;
        if (DmtxRegion* reg = dmtxRegionFindNext(dec, &past))
            return reg;
        // The grid's end: below its finest level, or no step taken.
        const DmtxScanGrid& g = dec->grid;
        if (g.extent == 0 || g.extent < g.minExtent ||
            (g.extent == before.extent && g.pixelCount == before.pixelCount && g.xCenter == before.xCenter &&
             g.yCenter == before.yCenter))
            return nullptr;
    }
    return nullptr;
}

std::string latin1(const unsigned char* p, int n)
{
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(std::max(0, n)));
}

// The decoder's symbol shape, fit tolerance, edge threshold, FNC1 character and
// scan gap for the search and the module size in pixels.
void configureDecoder(DmtxDecode* dec, const Search& search, int modulePx)
{
    const int shape = search.shape == 0 ? DmtxSymbolRectAuto : search.shape == 1 ? DmtxSymbolSquareAuto
                                                                                 : DmtxSymbolShapeAuto;
    dmtxDecodeSetProp(dec, DmtxPropSymbolSize, search.strict ? shape : DmtxSymbolShapeAuto);
    // Deviation from a right angle that the region fit accepts, in degrees: room
    // for the fit's own error; the slant itself is checked on the sampled grid.
    const int devn = static_cast<int>(std::lround(std::clamp(search.slantMax, 0.0, 0.5236) * 180.0 / CV_PI));
    dmtxDecodeSetProp(dec, DmtxPropSquareDevn, std::max(2 * devn, 20));
    // Edge threshold of the region finder from the minimum contrast (percent of full scale).
    dmtxDecodeSetProp(dec, DmtxPropEdgeThresh,
                      std::clamp(search.contrastMin * 100 / 255 / 2, 1, 100));
    // FNC1 comes out as the group separator; in first position it marks GS1 data.
    dmtxDecodeSetProp(dec, DmtxPropFnc1, 0x1D);
    // libdmtx starts an edge trace at every pixel of its scan grid, and on an
    // unreadable window the failing traces are nearly all of its time. The
    // finder's solid legs span at least 8 modules: grid lines about four modules
    // apart still cross each leg at least twice.
    dmtxDecodeSetProp(dec, DmtxPropScanGap, std::max(1, 4 * modulePx - 1));
}

} // namespace

long readDataMatrixDmtx(const cv::Mat& window, const Search& search, int modulePx, long work, std::size_t maxSymbols,
                        std::vector<Symbol>* out)
{
    if (work <= 0 || window.empty() || window.rows < 8 || window.cols < 8 || window.type() != CV_8UC1)
        return 0;
    if (Clock::now() >= search.deadline)
        return 0;
    const long work0 = work;
    const std::size_t found0 = out->size();
    bool rectangleSeen = false;
    long lastRegion = 0; // the locations tried when the last region showed
    for (int flip = 0; flip < 2; ++flip) {
        if ((flip == 0 && !search.mirroredNo) || (flip == 1 && !search.mirroredYes))
            continue;
        // The mirror image only when the window held nothing the right way round.
        // Seen the right way round, a mirrored rectangular symbol offers no region
        // (its finder legs swap lengths): a rectangular region that did not decode
        // is a damaged symbol the right way round, and its mirror image would only
        // cost libdmtx its longest failing traces.
        if (flip == 1 && (out->size() > found0 || rectangleSeen))
            return work0 - work;
        // libdmtx counts rows from the bottom; a continuous copy keeps it off the caller's stride.
        cv::Mat pixels;
        if (flip)
            cv::flip(window, pixels, 1);
        else
            pixels = window.clone();
        std::unique_ptr<DmtxImage, void (*)(DmtxImage*)> img(
            dmtxImageCreate(pixels.data, pixels.cols, pixels.rows, DmtxPack8bppK),
            [](DmtxImage* p) { dmtxImageDestroy(&p); });
        if (!img)
            return work0 - work;
        std::unique_ptr<DmtxDecode, void (*)(DmtxDecode*)> dec(dmtxDecodeCreate(img.get(), 1),
                                                                [](DmtxDecode* p) { dmtxDecodeDestroy(&p); });
        if (!dec)
            return work0 - work;
        configureDecoder(dec.get(), search, modulePx);
        std::size_t tried = 0;
        while (tried < maxSymbols + kExtraRegions && out->size() < maxSymbols) {
            // The next region within the blind share from the last one (or the start of
            // both images together).
            long step = std::min(work, kBlindWork - (work0 - work - lastRegion));
            const long stepped = step;
            DmtxRegion* reg = step > 0 ? nextRegion(dec.get(), &step, search.deadline) : nullptr;
            work -= stepped - step;
            if (!reg)
                break;
            lastRegion = work0 - work;
            ++tried;
            DmtxMessage* msg = dmtxDecodeMatrixRegion(dec.get(), reg, DmtxUndefined);
            // An empty message is no read; the text itself is confirmed later
            // from our own sampling of the region (see confirmFallback).
            if (msg && msg->outputIdx > 0) {
                Symbol s;
                s.fallback = true;
                s.kind = Kind::DataMatrix;
                s.text = latin1(msg->output, msg->outputIdx);
                s.gs1 = !s.text.empty() && s.text.front() == '\x1D';
                if (s.gs1)
                    s.text.erase(0, 1);
                s.mirrored = flip == 1;
                s.libraryCodewords.assign(msg->code, msg->code + msg->codeSize);
                // Fitted corners: (0,0) the finder's corner, x along the bottom leg, y up the left leg.
                const double fit[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}}; // TL, TR, BR, BL
                bool finite = true;
                for (int i = 0; i < 4; ++i) {
                    DmtxVector2 in{fit[i][0], fit[i][1]}, o{0, 0};
                    dmtxMatrix3VMultiply(&o, &in, reg->fit2raw);
                    double x = o.X, y = pixels.rows - 1 - o.Y;
                    if (flip)
                        x = pixels.cols - 1 - x;
                    finite = finite && std::isfinite(x) && std::isfinite(y);
                    s.corners[i] = cv::Point2d(x, y);
                }
                // The fit runs through the outer pixel centres: widen to the module edges.
                if (finite && reg->symbolRows > 0 && reg->symbolCols > 0) {
                    const cv::Point2d c = s.centre();
                    for (cv::Point2d& p : s.corners) {
                        const cv::Point2d d = p - c;
                        const double len = cv::norm(d);
                        if (len > 1)
                            p = c + d * ((len + 0.7) / len);
                    }
                    s.inverted = reg->onColor > reg->offColor;
                    s.grid = Grid::fromCorners(s.corners, reg->symbolRows, reg->symbolCols);
                    out->push_back(std::move(s));
                }
            } else if (!msg && reg->symbolRows != reg->symbolCols) {
                rectangleSeen = true;
            }
            if (msg)
                dmtxMessageDestroy(&msg);
            dmtxRegionDestroy(&reg);
        }
        if (out->size() >= maxSymbols)
            return work0 - work;
    }
    return work0 - work;
}

} // namespace mv::dc

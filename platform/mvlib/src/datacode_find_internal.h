// Shared between the parts of the 2-D data code search (datacode_find.cpp, the
// window's looks, signs and outline): not part of mvlib's interface.

#pragma once

#include "datacode.h"

#include <opencv2/core/utility.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::dc {

// Share of a window's dark pixels in pieces of about one dark run's square above
// which its modules are taken for dots with gaps between them (solid modules
// join into large pieces: a share below 0.2; dots: near 1).
constexpr double kDotted = 0.5;

// Median grey range of the 8 x 8 cells above which an image counts as noisy.
constexpr int kNoisy = 40;

// The PDF417 row height measured over a whole number of rows: a quarter's room
// either way of the aspect range.
constexpr double kAspectRoom[2] = {0.75, 1.25};

// Points along each scan line of a rough PDF417 row count (pdf417Rows).
constexpr int kRoughRowColumns = 128;

// Pixels per module of a PDF417's rectified view where its modules are wider.
constexpr double kPdf417ViewModule = 3.0;

// Runs f with OpenCV's parallel loops in it kept in the calling thread (a loop nested
// in another is not spread): on a large image they started the library's thread pool,
// whose threads cost a first read in a new process several times the work they shared.
template <class F>
void inCallingThread(F&& f)
{
    cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range&) { f(); });
}

// Work buffers of the line scans, kept between calls.
// Where a line shows a sign, in pixels along the line: [from, to], and the unit
// (a position pattern's module) for QR Code; dark: a QR Code pattern's middle run
// is dark (a symbol dark on light).
struct LineSign {
    int line, from, to;
    double unit;
    bool dark = false;
    bool past = false; // kept past the first 256 (LineBuffers::keepPast)
};

struct LineBuffers {
    std::vector<int> prefix, runs;
    std::vector<std::uint16_t> narrowPrefix; // prefix sums modulo 2^16, for windows whose sums fit 16 bits
    std::vector<std::uint8_t> values; // a column's pixels, side by side (or a tile's columns)
    // The tile: tileColumns columns from tileFrom (rows tileStep apart, tileLength long)
    // in values one after another; a scan of columns clears tileColumns before its first.
    const std::uint8_t* tileFrom = nullptr;
    std::ptrdiff_t tileStep = 0;
    int tileLength = 0, tileColumns = 0;
    std::vector<std::uint8_t> classes; // its pixels told dark (1), light (0) or neither (2)
    std::vector<std::uint64_t> changes; // where the state changes, a bit per pixel
    bool firstDark = false; // the first of `runs` is dark
    std::vector<LineSign> rowSigns, colSigns;
    // QR Code, where keepPast is set: the light-on-dark signs past the kept ones, rows
    // and columns (coarseSigns, then pastColumnSigns).
    bool keepPast = false;
    std::vector<LineSign> pastRowSigns, pastColSigns;
    std::vector<cv::Point3d> finders; // x, y, module
    std::vector<int> rowCrossings; // Data Matrix: the columns crossing each row sign so far
    std::vector<char> rowWellCrossed; // and whether one of them crosses four rows or more
    std::vector<char> colWanted; // columns that cross a row's sign
    std::vector<char> colScanned; // Data Matrix: the columns scanned so far
};

// zxing-cpp's copies of an image it reads whole by default (downscaled): each a third of
// the one before, the rest of a row or column dropped, a pixel the mean of its 3 x 3
// rounded, while the smaller side is over 500 pixels; the first is the image itself.
std::vector<cv::Mat> libraryLayers(const cv::Mat& grey);

// The copies of the search's whole image that zxing-cpp reads (libraryLayers), made for
// its first polarity and kept for the other: inverted, each is the other's copy inverted.
struct WholeLayers {
    std::vector<cv::Mat> layers;
};

// Decodes one window with zxing-cpp; symbols in window coordinates.
// whole, where given: the window is the search's whole image, read as the library reads
// it by default (downscaled when large; its copies kept there); a window is read at its
// own scale. Every copy is binarized as the library binarizes it (binarizeLocalAverage).
// spent: the window is a copy made for this read alone, which the read may overwrite (it
// binarizes or inverts it in place instead of on a buffer that would grow to its size).
void readZxing(const cv::Mat& window, const Search& search, bool inverted, std::size_t maxSymbols,
               std::vector<Symbol>* out, WholeLayers* whole = nullptr, bool spent = false);

// A libdmtx read stands only where our own sampling of its region passes the
// error correction, or where the library's corrected codewords check out
// against it (adoptCodewords); its text then comes from the corrected modules
// through the decoder of every other read (ECI and FNC1 handled there), so the
// library's own misreads and raw escape codes never come out.
bool confirmFallback(Symbol* s);

// A window turned by its dominant edge direction (empty where that lies within 3
// degrees of the axes), with the map back, for the pixels it was made from: both
// polarities read the same turned copy. The direction, once measured (turnedByEdges),
// is kept for the pixels it was measured on. The copy lies on a buffer of the thread
// that the next view turned takes over (generation tells whether it still holds it).
struct TurnedView {
    const std::uint8_t* source = nullptr;
    cv::Size size;
    std::size_t step = 0;
    cv::Mat turned, back;
    unsigned long generation = 0;
    const std::uint8_t* angleSource = nullptr;
    cv::Size angleSize;
    std::size_t angleStep = 0;
    double angle = -1;
};

// Dominant edge direction of a window modulo 90 degrees (degrees, 0..90), from a
// histogram of its gradients' directions weighted by their magnitude; -1 without edges.
// wholeBlocks: a large window shrunk by whole blocks of pixels (see datacode_edges.cpp).
double edgeAngle(const cv::Mat& window, bool wholeBlocks = false);

// zxing-cpp's local-average binarization of a grey image of 40 x 40 pixels or more (its
// default for 2-D codes), pixel for pixel: out 0 where it takes a pixel for dark, 255
// where light, for its plain threshold at 0 (Binarizer::BoolCast) to read at a fraction
// of the cost. inverted: the same of 255 - grey, without that copy.
void binarizeLocalAverage(const cv::Mat& grey, cv::Mat& out, bool inverted = false);

// cv::resize(src, dst, cv::Size(), f, f, cv::INTER_AREA) of a grey image shrunk by f < 1,
// pixel for pixel, at a fraction of its cost where f is fractional.
void shrinkByArea(const cv::Mat& src, double f, cv::Mat& dst);

// cv::warpAffine(src, dst, forward, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE) of a
// grey image, pixel for pixel, at a third of its cost.
void warpAffineReplicate(const cv::Mat& src, const cv::Matx23d& forward, cv::Size size, cv::Mat& dst);

// cv::warpPerspective(src, dst, forward, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE) of
// a grey image, pixel for pixel, at a fraction of its cost.
void warpPerspectiveReplicate(const cv::Mat& src, const cv::Matx33d& forward, cv::Size size, cv::Mat& dst);

// zxing-cpp's Data Matrix finder wants the symbol's edges near the image axes:
// the window turned by its dominant edge direction, corners turned back. view,
// where given: the turned copy of these very pixels if it holds one, else it
// keeps the one made here. last: no later look reads the view, which this read may
// overwrite (readZxing's spent); a view kept is given up.
void readZxingUpright(const cv::Mat& win, const Search& search, bool inverted, std::size_t maxSymbols,
                      std::vector<Symbol>* out, TurnedView* view = nullptr, bool last = false);

// readZxingUpright of win with its module gaps closed as closeGaps closes them (gapSize):
// the view of win turned by its own edges (view's, where it holds it), closed where it
// lies. The view is then no longer win's turned: a later look makes it again.
void readZxingUprightClosed(const cv::Mat& win, const Search& search, bool inverted, int gapSize,
                            std::size_t maxSymbols, std::vector<Symbol>* out, TurnedView* view = nullptr);

// Whether the view of win turned by its edges (readZxingUpright's) may show the decoder a
// Data Matrix: its finder is sought from the view's middle row and column alone, so a
// symbol it reads there lies across one of them, and in win's own pixels that line (or one
// a pixel or two beside it) crosses its modules (denseLine, band d) where the line across
// it crosses modules too, as a symbol's modules lie both ways (a linear code's bars, one
// way). False where win gets no turned view. view keeps the direction for readZxingUpright.
bool turnedMiddleDense(const cv::Mat& win, const Search& search, int d, TurnedView* view, LineBuffers& b);

// The corner the view of win turned by its edges (readZxingUpright's) shows where the
// decoder seeks a Data Matrix finder: an edge of contrast d or more crossing the view's
// middle row or column (or one two pixels beside it), traced straight and solid across the
// line as far as it goes, then from either end along the line towards its dark side (a
// finder's two outer edges). The shorter edge of the best corner, in view pixels; `least`
// or more as soon as a corner shows that much, or where the traces reach their bound
// (clutter). 0 where win gets no turned view. view keeps the direction for readZxingUpright.
int turnedFinderCorner(const cv::Mat& win, const Search& search, bool inverted, int d, int least, TurnedView* view);

// Whether a window's dominant edge direction lies `degrees` or more off the axes
// (readZxingUpright turns it from 3); view keeps the direction for readZxingUpright.
bool turnedByEdges(const cv::Mat& win, double degrees, TurnedView* view);

// Whether a side of an outline lies further from the image axes than the
// decoder's finder reads on the window as it is: zxing-cpp reads a Data Matrix
// up to about 22 degrees and a PDF417 up to about 8 degrees off the axes.
bool turned(const cv::Point2d quad[4], Kind kind);

// A rows x cols byte mask for a window's masks (an outline's threshold mask, its closed
// mask bordered for tracing, the fill of its quadrilateral) on the thread's buffer of
// the binarized copy readZxing hands the decoder, grown only: a buffer of each kept its
// own frame-sized block, whose pages a first read in a new process touched once for
// each. Its contents are undefined; the next such mask or read takes it over, so none
// may be kept across another or across a read.
cv::Mat windowMaskScratch(int rows, int cols);

// n bytes from offset on of the rest of the thread's block of look buffers past its
// slots, where the block holds them (null where not, or before a search laid the block):
// for buffers that live within one call, such as an outline's packed masks and shrunk
// copy, whose pages of their own were first touched in a new process. Contents undefined.
std::uint8_t* lookSpareBytes(std::size_t offset, std::size_t n);
// A rows x cols byte image there (empty where it does not fit).
cv::Mat lookSpare(int rows, int cols, std::size_t offset = 0);

// Closes module gaps (dot-peened or ink-spread symbols) by growing the dark modules.
// kept: the copy is the caller's; otherwise it lies on a buffer of the thread that the
// next such call overwrites.
cv::Mat closeGaps(const cv::Mat& window, int size, bool inverted, bool kept = true);

// A symbol seen at a slant or in perspective: its outline (quad, window pixels)
// mapped onto an upright rectangle and read there, the corners mapped back into
// the window. gapSize > 0 closes module gaps on the upright view first. view, where
// given: the upright view of this window and outline, warped once; a later look at
// the same pixels and outline reads it from there (the warp costs more than the read).
void readRectified(const cv::Mat& win, const Search& search, bool inverted, const cv::Point2d outline[4],
                   int gapSize, std::size_t maxSymbols, std::vector<Symbol>* out, cv::Mat* view = nullptr);

// Reflectance statistics of a symbol without a grid (PDF417): contrast from a
// lattice inside its quadrilateral. aspectMin, aspectMax: the row height / module
// width that a PDF417 may have to be accepted (0: always measured).
void measureWithoutGrid(const cv::Mat& grey, Symbol* s, double aspectMin = 0, double aspectMax = 0);

// Whether a read meets the search's parameters (polarity, mirroring, contrast,
// module size, grid and size limits).
bool accept(const Symbol& s, const Search& q);

// A cheap scan of every second row and column of a window for what any reader of
// the kind needs to see, found across a row and a column that cross each other:
// for QR Code position patterns (the middle run crossed both ways, at about the
// same module), for Data Matrix five runs of about one length, for PDF417 thirteen
// (a start or stop pattern beside a codeword) in a row or a column alone, as its
// rows may be low. The polarities that may hold a symbol (bit 0: dark on light, bit
// 1: light on dark; QR Code position patterns tell one of them apart); 0 where none
// shows: no look at the window reads a symbol there.
int coarseSigns(const cv::Mat& win, Kind kind, int d, int findersNeeded, LineBuffers& b);

// Row signs (in the order of their rows) one a stack: the rows a pattern's middle run
// crosses, every second line at about one span, as the one in the middle of them; a
// sign on one line alone is left out (a module of 1.4 pixels or more shows its pattern's
// middle on two).
std::vector<LineSign> stackMiddles(const std::vector<LineSign>& rows);

// After a QR Code coarseSigns with b.keepPast: the light-on-dark signs of the columns
// through its pastRowSigns that it did not scan (scanned: its colWanted), added to
// pastCols in the order of their columns.
void pastColumnSigns(const cv::Mat& win, int d, const std::vector<LineSign>& pastRows, const std::vector<char>& scanned,
                     LineBuffers& b, std::vector<LineSign>* pastCols);

// The runs of one line of n pixels (p[0], p[step], ...) as coarseSigns takes them: dark
// or light where a pixel lies more than d off the mean of the pixels within r of it,
// the state before it kept in between; b.runs from the first, b.firstDark telling its
// state. The answer: the pixels before the first run. A scan of columns passes across,
// the columns from p on to the image's edge, after clearing b.tileColumns: the columns
// beside p are then gathered with it.
int signRuns(const std::uint8_t* p, int n, std::ptrdiff_t step, int r, int d, LineBuffers& b, int across = 1);

// The stretches of a line of n pixels (p[0], p[1], ...) that show five runs of about one
// length side by side, as dataMatrixSigns seeks them along a window's rows and columns
// (runs as signRuns takes them, d its band): where the line crosses modules of a Data Matrix.
void denseLine(const std::uint8_t* p, int n, int d, LineBuffers& b, std::vector<LineSign>* found);

// A PDF417's start or stop pattern crossed by a row or a column of an image.
struct GuardSign {
    int line, from, to; // the line (row y or column x) and the pattern's span along it
    bool column;
    int polarity; // 1: dark bars (a symbol dark on light), 2: light bars
};

// Every second row and column of an image (every fourth past 1024) scanned for the
// start and stop patterns of PDF417 rows (8:1:1:1:1:1:1:3 and 7:1:1:3:1:1:1:2:1 modules,
// either way round): every line across a symbol's rows crosses one of them at any turn,
// the widths along it all stretched alike. The decoder finds a symbol by them: a window
// that none of them crosses holds nothing it reads. A pattern counts where the lines on
// either side cross it too and some line along it shows another codeword beside it (a
// symbol's rows differ, a linear code's bars do not). band: the least difference from
// the mean of the pixels around that tells dark or light (signRuns' d). loose, where
// given, receives the polarities of the patterns that the lines on either side cross
// too, with a codeword beside them and drifting at most a pixel and a half a line,
// whatever their rows' codewords.
std::vector<GuardSign> pdf417Guards(const cv::Mat& grey, int band, LineBuffers& b, int* loose = nullptr);

// The light-on-dark QR Code position patterns among row and column signs (as
// finderTriples takes them, at most 40) and, of their triples that may be a symbol's
// corners and hold a pattern that a past sign crosses, the `count` most like them: legs
// of one length at a right angle, patterns of one module; the corner first in each, the
// likeliest triple first. None where there are more patterns.
std::vector<std::array<int, 3>> likelyLightTriples(const std::vector<LineSign>& rowSigns,
                                                   const std::vector<LineSign>& colSigns, std::size_t count,
                                                   std::vector<cv::Point3d>* finders);

// Every triple of QR Code position patterns among the row and column signs that
// coarseSigns left (LineBuffers), as symbolFinders takes them: the patterns (x, y,
// module) and each triple's three of them, the one at the corner first. False where
// the list is cut short (more patterns than coarseSigns keeps, or more than `limit`
// triples).
bool finderTriples(const std::vector<LineSign>& rowSigns, const std::vector<LineSign>& colSigns, std::size_t limit,
                   std::vector<cv::Point3d>* finders, std::vector<std::array<int, 3>>* triples);

} // namespace mv::dc

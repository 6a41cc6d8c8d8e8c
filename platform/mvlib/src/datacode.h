#pragma once

// 2-D data-code engine: localisation, decoding through zxing-cpp and libdmtx,
// the symbol's module grid and its print-quality grades. The operators of
// code_reading.h drive it; nothing here is exported.

#include <opencv2/core.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mv::dc {

using Clock = std::chrono::steady_clock;

enum class Kind { DataMatrix, QR, PDF417 };

// Module grid of a symbol: a projective map from module coordinates (column u,
// row v; 0..cols, 0..rows, origin at the symbol's top-left corner in its own
// orientation, the finder's corner of a Data Matrix at bottom-left) to pixels.
struct Grid {
    int rows = 0, cols = 0;
    cv::Matx33d H = cv::Matx33d::eye();
    bool valid() const { return rows > 0 && cols > 0; }
    cv::Point2d at(double u, double v) const; // u along columns, v along rows (module units)
    cv::Point2d centre(int r, int c) const { return at(c + 0.5, r + 0.5); }
    static Grid fromCorners(const cv::Point2d corners[4], int rows, int cols); // TL, TR, BR, BL
};

// What a grade needs of a symbol, measured once when it is read.
struct Sampled {
    std::vector<float> refl;        // rows*cols reflectance 0..1 at the module centres (small aperture)
    std::vector<std::uint8_t> dark; // rows*cols: 1 where the decoded symbol has a dark module
    std::vector<std::uint8_t> fixed; // rows*cols: segment number + 1 of a fixed-pattern module, else 0
    std::vector<float> quiet;       // reflectance around the symbol, one module outside
    std::vector<int> codeword;      // rows*cols: codeword index of a data module, else -1
    std::vector<int> block;         // codeword -> error-correction block
    std::vector<int> blockEcc;      // per block: error-correction codewords
    std::vector<int> blockErrors;   // per block: codewords the Reed-Solomon decoder corrected
    double gridDeviation = 0;       // largest deviation of a measured module centre (modules)
    // The same over the modules whose edges showed: where blur, uneven light or the
    // frame's edge hides an edge of the clock track, gridDeviation counts the module
    // as far astray; this leaves it out.
    double gridDeviationSeen = 0;
    double axialX = 0, axialY = 0;  // module pitch along the columns and the rows (pixels)
    bool eccKnown = false;
};

struct Symbol {
    Kind kind = Kind::DataMatrix;
    std::string text;  // Latin-1
    cv::Point2d corners[4]; // TL, TR, BR, BL in the symbol's orientation, pixels (x = column)
    bool mirrored = false;
    bool inverted = false; // light modules on a dark ground
    bool gs1 = false;
    int model = 2;         // QR model
    Grid grid;             // rows/cols 0 when unknown
    double moduleW = 0, moduleH = 0;
    int contrast = 0;
    // The print's contrast where blur leaves lone modules halfway (measureContrast), for
    // the minimum contrast asked for; 0 where not measured.
    int contrastPrint = 0;
    int corrected = 0;     // codewords corrected by the error correction
    int finderErrors = 0;  // damaged modules of the worst finder pattern
    // Data Matrix: the finder's modules not dark against the middle of their own
    // neighbourhood's grey (5 x 5 modules), where a specular spot or falling light
    // lifts a whole corner past the symbol's one threshold.
    int finderErrorsLocal = 0;
    int finderPatterns = 0; // intact QR position patterns
    double slant = 0;      // deviation of the grid's axes from a right angle (radians)
    bool rowsPending = false; // PDF417: moduleH not yet from the rows counted (measurePdf417Height)
    bool fallback = false; // read by libdmtx: its text stands only once our own sampling confirms it
    std::vector<int> libraryCodewords; // libdmtx's corrected codewords, in symbol order
    Sampled sampled;
    cv::Point2d centre() const { return (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0; }
    double orientation() const; // radians, direction of the symbol's rows, counter-clockwise
};

// Settings of one search, taken from the model's parameters.
struct Search {
    Kind kind = Kind::DataMatrix;
    bool gs1 = false;
    bool darkOnLight = true, lightOnDark = false;
    bool mirroredNo = true, mirroredYes = true;
    int contrastMin = 30;
    int moduleMin = 6, moduleMax = 20;
    bool smallModulesHigh = false;
    bool gapsSmall = true, gapsBig = false; // module gaps that may have to be closed
    double slantMax = 0.1745;
    bool gridFixed = true, gridVariable = false;
    bool finderTolerant = false;
    int positionPatternMin = 3;
    bool modelOne = true, modelTwo = true; // QR Code models sought
    int versionMin = 1, versionMax = 40;
    int sizeMin = 21, sizeMax = 177;
    int colsMin = 1, colsMax = 144, rowsMin = 1, rowsMax = 144;
    int shape = 2; // 0 rectangle, 1 square, 2 any
    int moduleWidthMin = 1, moduleWidthMax = 100;
    double aspectMin = 0.5, aspectMax = 20; // PDF417 module height / width
    bool strict = true;
    int effort = 1; // 0 standard, 1 enhanced, 2 maximum recognition
    // Both polarities asked for: the whole image is read inverted even where its signs show
    // no symbol of light modules (a training search, which must find what either reads).
    bool inverseAlways = false;
    std::size_t stopAfter = 0; // 0: all; otherwise stop once more than this many are read
    Clock::time_point deadline = Clock::time_point::max();
};

// One search over a grey image (the domain's bounding box, pixels outside the
// domain already filled). Symbols in image coordinates of that crop. False on a
// time-out (the symbols read so far stay).
bool findSymbols(const cv::Mat& grey, const Search& search, std::vector<Symbol>* out);

// Candidate windows of compact, contrasted structures, best first, from one
// pass over the pixels in cells. typicalRange: the median grey range of the
// cells (the ground's noise). denseCores: a structure too sparse to be a symbol
// still gives the dense parts of it (a symbol that lines reach) as candidates,
// and a dense structure of several parts its dense cores to be read as they are
// (plainOnly, beside each window, where given).
std::vector<cv::Rect> locateCandidates(const cv::Mat& grey, int contrastMin, int moduleMin, int moduleMax,
                                       std::size_t limit, int* typicalRange = nullptr, bool denseCores = false,
                                       std::vector<char>* plainOnly = nullptr);

// Outline of the dominant dark structure of a window (light modules bridged) as
// four corners in contour order, its sides fitted as straight lines; false
// without a clear quadrilateral. Gaps of up to bridge typical dark runs are closed;
// a closing wider than maxKernel pixels runs on a shrunk mask (cheaper, corners
// coarser). dotShare: the share of dark pixels in pieces of about one dark run's
// square (near 1 for dots with gaps between them, small for solid modules); above
// dotLimit the outline is not sought (false). fitSides false: the corners of the
// outline's convex hull as they are. hullCorners, where given with fitSides: what the
// same call without fitSides answers, in hullCorners[0..3] and hullState (1 found, 0
// none, -1 not known: the search stopped at dotLimit first). level, where given: the
// Otsu threshold that told the window's dark pixels (v <= level; v > level inverted);
// where it holds 0 or more on entry, the threshold of these very pixels already measured
// (the other polarity's outline: Otsu's threshold does not depend on the polarity).
bool outlineQuad(const cv::Mat& win, bool inverted, cv::Point2d quad[4], int bridge = 2, int maxKernel = 61,
                 double* dotShare = nullptr, double dotLimit = 2.0, bool fitSides = true, cv::Point2d* hullCorners = nullptr,
                 int* hullState = nullptr, double* level = nullptr);

// The Otsu split of a 256-bin histogram holding `total` values: the last bin of
// the darker class, or `fallback` where no bin splits it in two.
int otsuBin(const std::array<double, 256>& hist, double total, int fallback);

// The largest of a 0/255 mask's external contours by cv::contourArea, as the outline
// takes it: the first of that area that cv::findContours gives (RETR_EXTERNAL,
// CHAIN_APPROX_SIMPLE), at a fraction of its cost; empty where none has any area.
std::vector<cv::Point> largestContour(const cv::Mat& mask, double* area);

// cv::threshold's Otsu level (THRESH_OTSU) of a grey image, at a fraction of its cost.
int otsuThreshold(const cv::Mat& grey);

// Closing of a 0/255 mask in place by the k x k ellipse, bit for bit as
// cv::morphologyEx(MORPH_CLOSE) with its default border.
void closeBinaryMask(cv::Mat& mask, int k);

// Samples the grid of a read symbol and runs the error correction on its codewords.
void sampleSymbol(const cv::Mat& grey, Symbol* s);

// Whether the mirror image of a sampled square symbol (the grid over its corners
// transposed) may pass the error correction; false only where it surely does not.
bool mirrorMayCorrect(const cv::Mat& grey, const Symbol& s);

// A Data Matrix whose own sampling (sampleSymbol) failed the error correction
// takes the codewords libdmtx corrected from its adaptive sampling when they
// form a valid codeword in every block and lie within each block's check
// codewords of what our sampling saw: the dark modules become theirs. False
// (the symbol unchanged) otherwise.
bool adoptCodewords(Symbol* s);

// Fits a Data Matrix or QR grid to four corners of unknown order; false when no
// size matches the fixed patterns.
bool fitGrid(const cv::Mat& grey, Symbol* s, bool inverted);

// A Data Matrix whose sampled grid (sampleSymbol) misses modules of its finder, as a
// decoder's corners may lie off the symbol's edges in perspective (a corner of the clock
// tracks is extrapolated): the grid fitted again to its sides moved onto the edges, and
// sampled. True (s replaced) where that grid sees fewer finder errors.
bool snapDataMatrixGrid(const cv::Mat& grey, Symbol* s);

// An outline collapsed onto a line (a long symbol a few modules high: two pairs of its
// corners meet) widened in place to the symbol's long sides, each found across the
// line from well outside it. False (quad untouched) where the outline is no such line
// or a side shows no edge.
bool widenCollapsed(const cv::Mat& grey, cv::Point2d quad[4], bool inverted);

// A Data Matrix read from its outline alone (four corners of unknown order, grey's
// pixels): the grid whose fixed patterns fit best, sampled, and passing the error
// correction in every block. Its text is decoded here where it holds ASCII characters
// and digit pairs alone; otherwise fallback is set, and the search confirms it as it
// confirms a libdmtx read. False where no grid corrects.
bool readDataMatrixAt(const cv::Mat& grey, const cv::Point2d quad[4], bool inverted, Symbol* s);

// Data Matrix through libdmtx inside a window (pixels of grey); modulePx: the smallest
// module sought, in the window's pixels. libdmtx tries at most `work` locations of its
// scan grid (each may trace a region), so that what it reads never depends on the
// machine's speed or load; only the search's own deadline (its time-out) is a time.
// A window where it finds no region (a finder with clock tracks) for 12000 locations,
// from the start or from the last region, is given up.
// The number of locations tried.
long readDataMatrixDmtx(const cv::Mat& window, const Search& search, int modulePx, long work, std::size_t maxSymbols,
                        std::vector<Symbol>* out);

// Data Matrix ECC 200 layout of a size: module -> codeword index, block tables.
bool dataMatrixLayout(int rows, int cols, Sampled* s);

// Reed-Solomon correction of one block (data then check codewords); the number
// of corrected codewords, or -1 when the block cannot be corrected.
int reedSolomonErrors(std::vector<int> block, int eccCount, int primitive, int firstRoot);

// Rows of a PDF417 symbol (corners in grey's pixels) counted along its height;
// 0 when they cannot be told apart. columnsMax: points across each scan line at
// most (fewer give a rough count at a fraction of the cost). found: where given, the
// outline of every count and the full count's scan (for gradePdf417 on the same pixels
// and corners); an outline found already there is taken, not sought again.
struct Pdf417RowScan {
    cv::Point2d corners[4]; // the outline's, between which the scan lines run
    bool outlined = false;  // corners hold the outline of the symbol on these pixels
    int lines = 0;          // scan lines; 0: none measured
    std::vector<std::pair<int, int>> rows; // each row's first and last scan line
};
int pdf417Rows(const cv::Mat& grey, const Symbol& s, int columnsMax = 4000, Pdf417RowScan* found = nullptr);

// A rough count of the rows through the corners as they are, without the outline
// pdf417Rows finds first: 0 unless the rows it sees are of one height and cover the
// symbol (corners off by more than a row give uneven runs).
int pdf417RowsRough(const cv::Mat& grey, const Symbol& s, int columnsMax);

// A PDF417's module height from its rows counted (corners in grey's pixels); clears rowsPending.
void measurePdf417Height(const cv::Mat& grey, Symbol* s, Pdf417RowScan* found = nullptr);

// ISO/IEC 15415 grades of a PDF417 symbol (corners in grey's pixels) from scan
// profiles through its rows: overall, start/stop pattern, codeword yield, unused
// error correction (-1: not graded), modulation, decodability, defects. Empty
// when its rows cannot be measured.
// known: the rows pdf417Rows found on the same pixels and corners, not sought again.
std::vector<int> gradePdf417(const cv::Mat& grey, const Symbol& s, const Pdf417RowScan* known = nullptr);

// Grades: "quality_isoiec15415" gives 8 values, "quality_aimdpm_1_2006" 9 (the
// ninth the mean light, 0..1). Empty when the symbol carries no grid.
std::vector<double> gradeSymbol(const Symbol& s, bool aimDpm);

// A grade 4 (A) .. 0 (F) from the limits of grades A, B, C and D: the first limit v
// reaches from above (gradeAtLeast) or from below (gradeAtMost).
int gradeAtLeast(double v, std::initializer_list<double> limits);
int gradeAtMost(double v, std::initializer_list<double> limits);

} // namespace mv::dc

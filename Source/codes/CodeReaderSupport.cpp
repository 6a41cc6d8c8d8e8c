/*
 * Supplies the steps a code reader runs around a search in the machine vision library: checking
 * the input, cutting the image down to the search region, judging the search outcome, storing and
 * checking the decoded strings, and setting the pass flag. State passes through the CDetector,
 * whose timeout, result and pass members are set here, and through arrays the caller owns. Most
 * steps return 0 on success and log their own failure; 4 stands for a timeout. Grades have to be
 * numeric when CheckReaderStrings compares them, so GradesToLetters belongs after it, and
 * FinishReaderPass needs the totals that check produces.
 */
#include "CodeReaderSupport.h"

#include "AuxiliaryImaging.h"
#include "AuxiliaryMvlib.h"
#include "Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

// Leaves the image as an empty single-channel image before any allocation, so a size of zero or
// less returns 0 with no planes and zero rows and columns. Only a failed Initialize gives -1.
int InitializeSingleChannel(CImage* image, int rows, int columns)
{
    // Must come before the resets below, so that Release() still sees the old plane pointers and
    // the borrowed flag.
    image->Release();
    image->m_eColor = COLOR_SINGLE;
    for (auto& p : image->m_pPlane)
        p = nullptr;
    image->m_nRows = image->m_nCols = 0;
    image->m_bBorrowed = false;
    if (rows <= 0 || columns <= 0)
        return 0;
    if (image->Initialize(COLOR_SINGLE, nullptr, rows, columns) != 0) {
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    return 0;
}

// Writes the lower-case extension without its dot; out needs room for 4 bytes. Only extensions of
// one to three characters are found: "image.tiff" gives -1. Names of up to three characters are
// rejected, null included, and out is then an empty string.
int GetFileExtension(char* out, const char* fileName)
{
    out[0] = '\0';
    const size_t n = fileName ? std::strlen(fileName) : 0;
    if (n <= 3) {
        LogMessage(1, "Error in GetFileExtension(): FileName  %s has no extension!\n", fileName ? fileName : "");
        return -1;
    }
    // A dot fourth, third or second from the end decides (first one found).
    for (size_t len = 3; len >= 1; --len) {
        // The longest candidate is tried first, so "a.b.c" yields "b.c" and not "c". The length
        // check above keeps the index from going below 0: with n = 4 and len = 3 it is exactly 0.
        if (fileName[n - len - 1] == '.') {
            for (size_t i = 0; i < len; ++i)
                out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(fileName[n - len + i])));
            out[len] = '\0';
            return 0;
        }
    }
    LogMessage(1, "Error in GetFileExtension(): FileName  %s has no extension\n", fileName);
    return -1;
}

int ClearObject(mv::Object* object)
{
    if (object && !object->empty())
        mv::clear_obj(*object);
    return 0;
}

// Builds a regular expression that matches src literally and as a whole: special characters get a
// backslash, and \A and \Z anchor both ends. "a.b" becomes \Aa\.b\Z, which takes 9 bytes with the
// terminator. On success *capacity changes from the buffer size to the bytes used, terminator
// included. src and dest must not overlap, since \A is written before the first character is read.
int makeReferenceStringLiteral(char* dest, int* capacity, const char* src)
{
    if (!dest || !src || !capacity) {
        LogMessage(1, "makeReferenceStringLiteral::Input pointer are not OK!\n");
        return 2;
    }
    const int cap = *capacity;
    if (cap < 2) {
        LogMessage(1, "makeReferenceStringLiteral: String size too small!\n");
        return 2;
    }
    static const char special[] = "+\\$:[]?{},.()|*^";
    int used = 0;
    dest[used++] = '\\';
    dest[used++] = 'A';
    for (int read = 0; src[read] != '\0' && read < cap; ++read) {
        const char c = src[read];
        // strchr would also find the terminating zero of the list, but the loop condition has
        // already ruled out c == '\0'.
        const bool escape = std::strchr(special, c) != nullptr;
        // An escaped character needs two bytes and is never split: without room for both, the text
        // is cut and the call fails.
        if (used + (escape ? 2 : 1) > cap) {
            dest[used - 1] = '\0';
            *capacity = used;
            LogMessage(1, "makeReferenceStringLiteral::String size too small!\n");
            return 2;
        }
        if (escape)
            dest[used++] = '\\';
        dest[used++] = c;
    }
    // Three more bytes are needed, for the backslash, the Z and the terminator. For "a.b" used is
    // 6 here, so a capacity of 9 is just enough and 8 is not.
    if (used + 2 < cap) {
        dest[used++] = '\\';
        dest[used++] = 'Z';
        dest[used++] = '\0';
        *capacity = used;
        return 0;
    }
    // The text may have filled the buffer exactly; stepping back keeps the terminator inside it at
    // the cost of the last character. The result has no end anchor, hence the error return.
    if (used >= cap)
        used = cap - 1;
    dest[used] = '\0';
    *capacity = used;
    LogMessage(1, "makeReferenceStringLiteral::String too small!\n");
    return 2;
}

// Tries the expression on a dummy text and looks only at the error code, not at whether it
// matched. Errors other than a bad expression count as valid; null is tested as an empty
// expression.
int ReferenceExpressionInvalid(const char* expression)
{
    mv::Tuple n;
    return mv::tuple_regexp_test(mv::Tuple("test"), mv::Tuple(expression ? expression : ""), &n) == mv::H_ERR_REGEXP
               ? 1
               : 0;
}

// A library error, such as a malformed expression, counts as no match and is not logged;
// ReferenceExpressionInvalid tells the two apart.
int ReferenceExpressionMatches(const char* text, const char* expression)
{
    mv::Tuple n;
    if (mv::tuple_regexp_test(mv::Tuple(text), mv::Tuple(expression ? expression : ""), &n) != mv::H_MSG_TRUE)
        return 0;
    return n.I(0) > 0 ? 1 : 0;
}

// Moves a copy of the region by the pose, so searchRegion keeps its taught position; a null pose
// leaves it in place. Only plane 0 of the image is searched.
int SearchDomainImage(const CRoi* searchRegion, const CImage* image, const CTransformation* pose,
                      mv::Object* reduced)
{
    CRoi_Rectangle moved;
    moved.Assign(searchRegion, false);
    const CTransformation identity;
    moved.Transform(pose ? pose : &identity);
    mv::Object img, rect;
    mv::Herror err = GenImageOverPlane(&img, image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating image failed! (Error %u)\n", err);
        return 1;
    }
    // The half width goes in as the length along the angle and the half height as the one across
    // it. ReaderResultRectangles maps the lengths back the same way, so the two must stay in step.
    err = mv::gen_rectangle2(&rect, moved.GetCenterRow(), moved.GetCenterCol(), moved.GetAngle(),
                             moved.GetHalfWidth(), moved.GetHalfHeight());
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating rectangle failed! (Error %u)\n", err);
        return 1;
    }
    err = mv::reduce_domain(img, rect, reduced);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Reducing domain failed! (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// Keeps centre and angle but doubles both half extents, before the pose is applied: 20 by 50
// becomes 40 by 100, four times the area.
int WiderSearchImage(const CRoi* searchRegion, const CImage* image, const CTransformation* pose,
                     mv::Object* reduced)
{
    const CRoi_Rectangle wider(searchRegion->GetCenterRow(), searchRegion->GetCenterCol(),
                               2.0 * searchRegion->GetHalfHeight(), 2.0 * searchRegion->GetHalfWidth(),
                               searchRegion->GetAngle());
    return SearchDomainImage(&wider, image, pose, reduced);
}

namespace {

struct SymbolBox {
    double row, col, phi, l1, l2;
};

// Only the first symbol's rectangle is taken. False means a library error or no symbol at all, and
// box is then left unset.
bool firstSymbolBox(const mv::Object& symbols, bool contours, SymbolBox* box)
{
    mv::Tuple row, col, phi, l1, l2;
    const mv::Herror err = contours ? mv::smallest_rectangle2_xld(symbols, &row, &col, &phi, &l1, &l2)
                                    : mv::smallest_rectangle2(symbols, &row, &col, &phi, &l1, &l2);
    if (err != mv::H_MSG_TRUE || row.Length() < 1)
        return false;
    *box = {row.D(0), col.D(0), phi.D(0), l1.D(0), l2.D(0)};
    return true;
}

// Compares upright bounding boxes, so two tilted shapes can count as reaching into each other
// although only their bounds overlap. Bounds that merely touch count too.
bool boxReachesInto(const SymbolBox& b, const CRoi& moved)
{
    double rowMin = 0, rowMax = 0, colMin = 0, colMax = 0;
    if (moved.GetBoundingBox(&rowMin, &rowMax, &colMin, &colMax) != 0)
        return false;
    const double c = std::cos(b.phi), s = std::sin(b.phi);
    // Half extents of the tilted box along rows and columns. With l1 = 10, l2 = 5 and phi at 90
    // degrees, the box reaches 10 rows and 5 columns from its centre.
    const double halfRows = std::abs(b.l1 * s) + std::abs(b.l2 * c);
    const double halfCols = std::abs(b.l1 * c) + std::abs(b.l2 * s);
    return b.row + halfRows >= rowMin && b.row - halfRows <= rowMax && b.col + halfCols >= colMin &&
           b.col - halfCols <= colMax;
}

CRoi_Rectangle movedRegion(const CRoi* searchRegion, const CTransformation* pose)
{
    CRoi_Rectangle moved;
    moved.Assign(searchRegion, false);
    const CTransformation identity;
    moved.Transform(pose ? pose : &identity);
    return moved;
}

} // namespace

bool CodeReachesIntoRegion(const mv::Object& symbols, bool contours, const CRoi* searchRegion,
                           const CTransformation* pose)
{
    SymbolBox box;
    // The order of the && matters: box holds values only once firstSymbolBox has returned true.
    return firstSymbolBox(symbols, contours, &box) && boxReachesInto(box, movedRegion(searchRegion, pose));
}

// True for a code that overlaps the region's bounds but has at least one corner outside the
// region. A code lying wholly elsewhere gives false, as does a missing symbol.
bool CodeRunsOverRegionEdge(const mv::Object& symbols, bool contours, const CRoi* searchRegion,
                            const CTransformation* pose)
{
    SymbolBox b;
    if (!firstSymbolBox(symbols, contours, &b))
        return false;
    const CRoi_Rectangle moved = movedRegion(searchRegion, pose);
    if (!boxReachesInto(b, moved))
        return false;
    // The rectangle's axis phi runs along the column and against the row.
    const double c = std::cos(b.phi), s = std::sin(b.phi);
    // The signs u and v pick the four corners. For centre (100, 200), l1 = 30, l2 = 10 and phi =
    // 0, u = v = 1 gives row 90, column 230. A corner whose test fails counts as outside.
    for (const double u : {1.0, -1.0}) {
        for (const double v : {1.0, -1.0}) {
            bool inside = false;
            if (moved.Contains(b.row - u * b.l1 * s - v * b.l2 * c, b.col + u * b.l1 * c - v * b.l2 * s, &inside) != 0 ||
                !inside)
                return true;
        }
    }
    return false;
}

// The detector's first ROI is the search region; further ones are not looked at.
int ReaderSearchImage(const CDetector* detector, const CImage* image, const CTransformation* pose,
                      mv::Object* reduced)
{
    const CRoi* search = detector->m_lNumRoi > 0 && detector->m_ppRoi ? detector->m_ppRoi[0] : nullptr;
    if (!search) {
        LogMessage(1, "Error: ROI not existing!\n");
        return 1;
    }
    return SearchDomainImage(search, image, pose, reduced);
}

// Accepted ranges are 1 to 512 for maxLength, 0 to 5 for minCount and 1 to 5 for maxCount. A
// minCount of 0 is allowed and lets FinishReaderPass accept a run that decoded nothing.
int CheckStringLimits(int maxLength, int minCount, int maxCount)
{
    if (maxLength > 512) {
        LogMessage(1, "Error: MaxLengthDecodedString %d exceeds limit of %d!\n", maxLength, 512);
        return 1;
    }
    if (minCount > 5) {
        LogMessage(1, "Error: MinNumDecodedString %d exceeds limit of %d!\n", minCount, 5);
        return 1;
    }
    if (maxCount > 5) {
        LogMessage(1, "Error: MaxNumDecodedString %d exceeds limit of %d!\n", maxCount, 5);
        return 1;
    }
    // A reader that may keep no string, or no character of one, would pass on nothing.
    if (maxLength < 1) {
        LogMessage(1, "Error: MaxLengthDecodedString %d is below limit of %d!\n", maxLength, 1);
        return 1;
    }
    if (minCount < 0) {
        LogMessage(1, "Error: MinNumDecodedString %d is below limit of %d!\n", minCount, 0);
        return 1;
    }
    if (maxCount < 1) {
        LogMessage(1, "Error: MaxNumDecodedString %d is below limit of %d!\n", maxCount, 1);
        return 1;
    }
    return 0;
}

// A different image size is adopted by the detector with a warning, and stays adopted even if a
// later check fails. A different colour type is an error.
int CheckReaderInput(CDetector* detector, const CImage* image)
{
    if (detector->m_bTeachRequired && !detector->m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return 1;
    }
    if (image->m_nRows != detector->m_lRows || image->m_nCols != detector->m_lCols) {
        detector->m_lRows = image->m_nRows;
        detector->m_lCols = image->m_nCols;
        LogMessage(2, "Warning: Image size has been adjusted!\n");
    }
    if (image->m_eColor != detector->m_eColor) {
        LogMessage(1, "Error: Image with wrong color type!\n");
        return 1;
    }
    if (CheckChannels(detector, image) != 0) {
        LogMessage(1, "Error: Not all channels of image available!\n");
        return 1;
    }
    return 0;
}

// A limit of 0 or less means no limit, and the timer is then not read. Using exactly the limit is
// still in time; beyond it the detector's timeout flag is set and 4 returned.
int ReaderTimeout(CDetector* detector, TimerData* timer, int timeLimitMs, const char* warning)
{
    if (timeLimitMs <= 0)
        return 0;
    const int elapsed = TimerElapsedMs(timer);
    if (elapsed <= timeLimitMs)
        return 0;
    detector->m_bTimeout = true;
    LogMessage(3, "Preset timeout: %d ms, consumed time: %d\n", timeLimitMs, elapsed);
    LogMessage(2, "%s", warning);
    return 4;
}

// On -1 the ROI stays with the caller. Once stored it belongs to the detector, and the ROI it
// replaces is deleted, so pointers to the old one go stale.
int SetReaderSearchRoi(CDetector* detector, CRoi* roi, unsigned int index)
{
    if (index != 0) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    if (!roi || roi->GetType() != ROI_RECTANGLE) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    if (roi->m_nPurpose != ROI_PURPOSE_SEARCH) {
        roi->m_nPurpose = ROI_PURPOSE_SEARCH;
        LogMessage(1, "Warning: ROI purpose adjusted!\n");
    }
    if (detector->m_ppRoi && detector->m_lNumRoi > 0) {
        delete detector->m_ppRoi[0];
        detector->m_ppRoi[0] = roi;
    }
    return 0;
}

// Converts the text in place. The source has to be copied first because the leading \A overwrites
// its first two bytes before they are read. size is the full buffer size, and the text must end
// within it. Returns 3 if the copy cannot be allocated; on 2 the buffer already holds a cut
// expression.
int MakeReferenceBufferLiteral(char* buffer, int size, const char* owner)
{
    char* copy = new (std::nothrow) char[static_cast<std::size_t>(size)];
    if (!copy) {
        LogMessage(1, "%s::MakeReferenceStringLiteral::Alloc failed!", owner);
        return 3;
    }
    std::memcpy(copy, buffer, static_cast<std::size_t>(size));
    int capacity = size;
    const int r = makeReferenceStringLiteral(buffer, &capacity, copy);
    delete[] copy;
    return r;
}

// grades holds one row of stride entries per string, and checks.slot picks the column compared.
// The per-string flags are only ever raised here, so the caller must clear them first. The totals
// differ in kind: totalQuality needs all strings to reach the minimum, totalMatch needs just one
// match. With n = 0 they end as true and false, and a check that is switched off leaves its total
// untouched.
void CheckReaderStrings(const ReaderChecks& checks, int n, const signed char* grades, int stride,
                        const char (*strings)[CODE_READER_STRING_BYTES], bool* qualityChecks, bool* totalQuality,
                        bool* matches, bool* totalMatch, void (*swap)(void* reader, int i, int j), void* reader)
{
    // Grades are compared as numbers, before any become letters.
    if (checks.qualityOn && checks.slot >= 0 && checks.slot < checks.slots) {
        *totalQuality = true;
        for (int k = 0; k < n; ++k) {
            if (grades[k * stride + checks.slot] >= checks.minimum)
                qualityChecks[k] = true;
            else
                *totalQuality = false;
        }
    }
    if (checks.compareOn) {
        *totalMatch = false;
        for (int k = 0; k < n; ++k)
            if (ReferenceExpressionMatches(strings[k], checks.reference)) {
                matches[k] = true;
                *totalMatch = true;
            }
    }
    // Matching strings first; each string's quality-check flag moves with it.
    for (int i = 1; i < n; ++i) {
        if (!matches[i])
            continue;
        for (int j = 0; j < i; ++j)
            if (!matches[j]) {
                // The callback has to exchange the two matches entries along with the strings,
                // because the scan reads them again, but not the quality flags, which are swapped
                // below. Matches {0,1,1} then become {1,0,1} and finally {1,1,0}.
                swap(reader, i, j);
                std::swap(qualityChecks[i], qualityChecks[j]);
                break;
            }
    }
}

void GradesToLetters(signed char* grades, int n, int count, int stride)
{
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < count; ++j) {
            signed char& g = grades[k * stride + j];
            // 69 is 'E', so 4 becomes 'A' and 1 becomes 'D', while 0 jumps to 'F'. Negative grades
            // stay as they are, and letters lie outside 0 to 4, so a second call changes nothing.
            if (g >= 0 && g <= 4)
                g = static_cast<signed char>(g == 0 ? 'F' : 69 - g);
        }
}

// The result is marked valid even when the run does not pass. Passing needs a count within both
// limits, inclusive, and each check that is switched on to have succeeded.
void FinishReaderPass(CDetector* detector, int minimum, int decoded, int maximum, bool compareOn, bool totalMatch,
                      bool qualityOn, bool totalQuality)
{
    detector->m_bResultValid = true;
    if (detector->m_dResult < 0.0)
        detector->m_dResult = 0.0;
    detector->m_bPass = minimum <= decoded && decoded <= maximum;
    if (compareOn && !totalMatch)
        detector->m_bPass = false;
    if (qualityOn && !totalQuality)
        detector->m_bPass = false;
}

int ReaderSearchOutcome(CDetector* detector, mv::Herror findErr, const mv::Tuple& timedOut, TimerData* timer,
                        int timeLimitMs, const char* what)
{
    // The library can report a timeout as an error code or through the result tuple; either one
    // counts.
    if (findErr == mv::H_ERR_TIMEOUT || timedOut.I(0) > 0) {
        detector->m_bTimeout = true;
        LogMessage(3, "Preset timeout: %d ms, consumed time: %d\n", timeLimitMs, TimerElapsedMs(timer));
        LogMessage(2, "Warning: Finding %s timed out in library function.\n", what);
        return 4;
    }
    char warning[96];
    std::snprintf(warning, sizeof warning, "Warning: Finding %s timed out.\n", what);
    // Tested before the general error, so a search that failed after the limit had passed returns
    // 4 and not 1.
    if (ReaderTimeout(detector, timer, timeLimitMs, warning) != 0)
        return 4;
    if (findErr != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Finding %s failed. (Error %u)\n", what, findErr);
        return 1;
    }
    return 0;
}

// slot needs one byte more than the text kept: 600 bytes with a limit of 512 store 512 and a
// terminator. The copy goes by size, so zero bytes within the text survive, and the returned
// length can exceed what strlen finds. truncated is only ever set, so the caller clears it
// beforehand.
int StoreReaderString(char* slot, const char* text, std::size_t size, int maxLength, bool* truncated)
{
    int len = static_cast<int>(size);
    if (len > maxLength) {
        len = std::max(0, maxLength);
        *truncated = true;
    }
    std::memcpy(slot, text, static_cast<std::size_t>(len));
    slot[len] = '\0';
    return len;
}

// index[k] names the symbol that belongs to output k, for results whose order differs from that of
// the symbols; null means the same order. Each index must lie within the symbols given. On a
// library error out is not touched.
int ReaderResultRectangles(const mv::Object& symbols, bool contours, int n, const int* index, CRoi_Rectangle* out)
{
    mv::Tuple row, col, phi, l1, l2;
    const mv::Herror err = contours ? mv::smallest_rectangle2_xld(symbols, &row, &col, &phi, &l1, &l2)
                                    : mv::smallest_rectangle2(symbols, &row, &col, &phi, &l1, &l2);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Computing result rectangle failed! (Error %u)\n", err);
        return 1;
    }
    for (int k = 0; k < n; ++k) {
        const std::size_t i = static_cast<std::size_t>(index ? index[k] : k);
        CRoi_Rectangle& r = out[k];
        r.m_dCenterRow = row.D(i);
        r.m_dCenterCol = col.D(i);
        r.m_dHalfWidth = l1.D(i);
        r.m_dHalfHeight = l2.D(i);
        r.m_dAngle = phi.D(i);
    }
    return 0;
}

void PrintReaderHead(FILE* stream, double score, int decoded)
{
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", score);
    PrintToStream(stream, 3, "\tNo. of decoded strings: \t%d\n", decoded);
}

void PrintReaderString(FILE* stream, int slot, const char* text, int length, bool truncated)
{
    PrintToStream(stream, 3, "\tDecoded string %d:\n", slot);
    PrintToStream(stream, 3, "\t\tString: \t\t%s\n", text);
    PrintToStream(stream, 3, "\t\tString length: \t\t%d\n", length);
    PrintToStream(stream, 3, "\t\tString truncated: \t%d\n", truncated);
}

void PrintResultRectangle(FILE* stream, const CRoi_Rectangle& r)
{
    PrintToStream(stream, 3, "\t\tCenterRow: \t\t%1.2f\n", r.m_dCenterRow);
    PrintToStream(stream, 3, "\t\tCenterCol: \t\t%1.2f\n", r.m_dCenterCol);
    PrintToStream(stream, 3, "\t\tHalfHeight: \t\t%1.2f\n", r.m_dHalfHeight);
    PrintToStream(stream, 3, "\t\tHalfWidth: \t\t%1.2f\n", r.m_dHalfWidth);
    // The angle is held in radians and converted only for printing.
    PrintToStream(stream, 3, "\t\tPhi: \t\t\t%1.2f deg\n", RadToDeg(r.m_dAngle));
}

// letters must be true exactly when GradesToLetters has run on these grades. Negative grades
// survive that conversion and print as '-'.
void PrintReaderGrades(FILE* stream, const signed char* grades, int count, bool letters, const char* const* names)
{
    PrintToStream(stream, 3, "\t\tQuality parameters: \t");
    for (int g = 0; g < count; ++g) {
        if (letters)
            PrintToStream(stream, 3, "%c ", grades[g] < 0 ? '-' : grades[g]);
        else
            PrintToStream(stream, 3, "%d ", grades[g]);
    }
    PrintToStream(stream, 3, "\n\t\tQuality parameters:\n");
    if (!names)
        return;
    // names runs parallel to grades, so it needs count entries; negative grades are left out of
    // this list.
    for (int g = 0; g < count; ++g)
        if (grades[g] >= 0)
            PrintToStream(stream, 3, "\t\t\t%-23s\t%d\n", names[g], grades[g]);
}

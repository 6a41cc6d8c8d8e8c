#pragma once
// Routines the code readers (barcode, data code, OCR) share: a single-channel
// image buffer, file-name extensions, the search image of a reader and the
// literal form of a reference expression.

#include "Detector.h"
#include "Timer.h"

#include <mvlib/mvlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

// Bytes of a reader's string buffers: 512 characters and a terminator.
constexpr int CODE_READER_STRING_BYTES = 513;

// Single-channel image of rows x columns bytes (uninitialised). Rows or columns
// of 0 or less give an empty image and 0; a failed allocation "Error: new() failed!" and -1.
int InitializeSingleChannel(CImage* image, int rows, int columns);

// The extension of fileName in lower case, at most three characters, into out
// (four bytes). 0, or -1 with an error line when there is no such extension.
int GetFileExtension(char* out, const char* fileName);

// Clears an object when it holds elements; returns 0.
int ClearObject(mv::Object* object);

// Writes into dest an expression that matches exactly src: "\A" + src with the
// sixteen special characters escaped + "\Z". capacity is dest's size in bytes
// and becomes the number of bytes used. 0, or 2 when the text does not fit or an
// input is missing.
int makeReferenceStringLiteral(char* dest, int* capacity, const char* src);

// 1 when the machine-vision library refuses expression as a regular expression, else 0.
int ReferenceExpressionInvalid(const char* expression);

// 1 when text matches the expression (tuple_regexp_test), else 0.
int ReferenceExpressionMatches(const char* text, const char* expression);

// The image object a reader searches: the first plane of image as a byte image
// reduced to the search region moved by pose (identity when null). 0, or 1 after
// the error line of the failing step.
int SearchDomainImage(const CRoi* searchRegion, const CImage* image, const CTransformation* pose,
                      mv::Object* reduced);
// The search image of a region twice the size of searchRegion about its centre, for the
// probes that tell a code the region cuts. 0, or 1 as SearchDomainImage.
int WiderSearchImage(const CRoi* searchRegion, const CImage* image, const CTransformation* pose,
                     mv::Object* reduced);
// Whether the first of the smallest rectangles `symbols` holds (regions, or contours
// with `contours`) reaches into searchRegion moved by pose, compared by bounding boxes:
// a code a wider region reads is one the region cuts only where it does, not one
// wholly beside it. (A bar code's rectangle leaves its add-on out, so one wholly inside
// may still have its add-on cut.)
bool CodeReachesIntoRegion(const mv::Object& symbols, bool contours, const CRoi* searchRegion,
                           const CTransformation* pose);
// The same, and not wholly inside the region: a symbol whose four corners all lie in it
// is not cut by it (the region's own read missed it for another reason, a restriction or
// its time running out).
bool CodeRunsOverRegionEdge(const mv::Object& symbols, bool contours, const CRoi* searchRegion,
                            const CTransformation* pose);
// The same for the region in the reader's slot 0 ("Error: ROI not existing!" without one).
int ReaderSearchImage(const CDetector* detector, const CImage* image, const CTransformation* pose,
                      mv::Object* reduced);

// The limits of the barcode and data-code readers: string length 1 to 512,
// minimum count 0 to 5, maximum count 1 to 5. 0, or 1 after the error line.
int CheckStringLimits(int maxLength, int minCount, int maxCount);

// The checks every reader's Execute makes before its search, in order: taught,
// image size (adopted), colour model, channels. 0, or 1 after the error line.
int CheckReaderInput(CDetector* detector, const CImage* image);

// Time limit of a reader: 0 when timeLimitMs is 0 or less or not yet spent;
// else sets the time-out flag, logs the consumed time and warning (one line, with
// its own newline) and returns 4.
int ReaderTimeout(CDetector* detector, TimerData* timer, int timeLimitMs, const char* warning);

// The search region of a code reader: slot 0 only, rectangles only; another
// purpose becomes search with a warning. 0, or -1 (the region stays with the caller).
int SetReaderSearchRoi(CDetector* detector, CRoi* roi, unsigned int index);

// A reader's 513-byte reference string made literal in place; owner names the
// reader in the allocation error. The result of makeReferenceStringLiteral, or 3.
int MakeReferenceBufferLiteral(char* buffer, int size, const char* owner);

// The results the barcode and data-code readers share after decoding n strings
// (n >= 1): the quality check of grade slot `slot` (grades in rows of `stride`),
// the reference comparison, and matching strings moved first with swap(i, j).
struct ReaderChecks
{
    bool qualityOn;
    int slot;
    int slots;
    signed char minimum;
    bool compareOn;
    const char* reference;
};
void CheckReaderStrings(const ReaderChecks& checks, int n, const signed char* grades, int stride,
                        const char (*strings)[CODE_READER_STRING_BYTES], bool* qualityChecks, bool* totalQuality,
                        bool* matches, bool* totalMatch, void (*swap)(void* reader, int i, int j), void* reader);

// Grades 0 to 4 of n rows of `count` grades (rows `stride` apart) as letters: 4 "A" .. 1 "D", 0 "F".
void GradesToLetters(signed char* grades, int n, int count, int stride);

// Valid result and pass of the barcode and data-code readers.
void FinishReaderPass(CDetector* detector, int minimum, int decoded, int maximum, bool compareOn, bool totalMatch,
                      bool qualityOn, bool totalQuality);

// The outcome of a reader's library search (`what` names the code in the
// messages): 4 when the library or the time limit stopped it (time-out flag
// set), 1 when it failed, else 0; one line for each but success.
int ReaderSearchOutcome(CDetector* detector, mv::Herror findErr, const mv::Tuple& timedOut, TimerData* timer,
                        int timeLimitMs, const char* what);

// A decoded text into a slot of CODE_READER_STRING_BYTES, cut to maxLength (a
// negative one counts as 0) with *truncated set; its stored length.
int StoreReaderString(char* slot, const char* text, std::size_t size, int maxLength, bool* truncated);

// The smallest rectangles of the first n symbols (regions, or contours with
// `contours`; symbol index[k] for slot k, or k without index) into out. 0, or 1
// after the error line.
int ReaderResultRectangles(const mv::Object& symbols, bool contours, int n, const int* index, CRoi_Rectangle* out);

// The head of a code reader's print-out after PrintResultHead: score and count.
void PrintReaderHead(FILE* stream, double score, int decoded);
// A slot's text, length and truncation flag, after its number.
void PrintReaderString(FILE* stream, int slot, const char* text, int length, bool truncated);
// A result rectangle: centre, half sizes and angle in degrees.
void PrintResultRectangle(FILE* stream, const CRoi_Rectangle& rectangle);
// A slot's grades on one line (as letters or numbers), then, with names, every
// graded one by name.
void PrintReaderGrades(FILE* stream, const signed char* grades, int count, bool letters,
                       const char* const* names);

// The result slots the barcode and data-code readers share, cleared (texts,
// lengths, flags, rectangles, grades -1), with the counts, flags and time.
template <class Reader>
void ResetReaderSlots(Reader& d)
{
    ClearDetectorResult(&d);
    d.m_lNumDecoded = 0;
    d.m_bMoreDecoded = d.m_bTotalStringComparison = d.m_bTotalQualityCheck = false;
    for (std::size_t i = 0; i < std::size(d.m_szDecodedString); ++i) {
        std::memset(d.m_szDecodedString[i], 0, sizeof d.m_szDecodedString[i]);
        d.m_lDecodedStringLength[i] = 0;
        d.m_bStringTruncated[i] = d.m_bStringComparison[i] = false;
        CRoi_Rectangle& r = d.m_ResultRoi[i];
        r.m_dCenterRow = r.m_dCenterCol = r.m_dHalfWidth = r.m_dHalfHeight = r.m_dAngle = 0.0;
        std::fill(std::begin(d.m_cQuality[i]), std::end(d.m_cQuality[i]), static_cast<signed char>(-1));
        d.m_bQualityCheck[i] = false;
    }
}

// A reader's run: results reset, then read(&timer) timed into the execution
// time and the results printed. read's code.
template <class Reader, class Read>
int TimedReaderRun(Reader& d, Read read)
{
    TimerData timer;
    TimerStart(&timer);
    d.ResetResults();
    const int r = read(&timer);
    d.m_lExecTime = TimerElapsedMs(&timer);
    d.PrintResults(stdout);
    return r;
}

// CheckReaderStrings on a reader's decoded slots with its own settings (the
// quality slot's grades in rows of the reader's grade count; the reader's
// SwapSlots moves matching strings first).
template <class Reader>
void CheckReaderSlots(Reader& d)
{
    const int grades = static_cast<int>(std::size(d.m_cQuality[0]));
    const ReaderChecks checks{d.m_bQualityThresholdActive, d.m_cQualityThresholdParameter, grades,
                              d.m_cQualityThresholdMin,    d.m_bCompareString,            d.m_szReferenceString};
    CheckReaderStrings(checks, d.m_lNumDecoded, &d.m_cQuality[0][0], grades, d.m_szDecodedString, d.m_bQualityCheck,
                       &d.m_bTotalQualityCheck, d.m_bStringComparison, &d.m_bTotalStringComparison,
                       [](void* self, int i, int j) { static_cast<Reader*>(self)->SwapSlots(i, j); }, &d);
}

// FinishReaderPass with a reader's own counts and checks.
template <class Reader>
void FinishReaderSlots(Reader& d)
{
    FinishReaderPass(&d, d.m_lMinNumDecodedString, d.m_lNumDecoded, d.m_lMaxNumDecodedString, d.m_bCompareString,
                     d.m_bTotalStringComparison, d.m_bQualityThresholdActive, d.m_bTotalQualityCheck);
}

// Exchanges what the two readers share of two result slots.
template <class Reader>
void SwapReaderSlots(Reader& d, int a, int b)
{
    std::swap(d.m_szDecodedString[a], d.m_szDecodedString[b]);
    std::swap(d.m_lDecodedStringLength[a], d.m_lDecodedStringLength[b]);
    std::swap(d.m_bStringTruncated[a], d.m_bStringTruncated[b]);
    std::swap(d.m_bStringComparison[a], d.m_bStringComparison[b]);
    std::swap(d.m_ResultRoi[a], d.m_ResultRoi[b]);
    std::swap(d.m_cQuality[a], d.m_cQuality[b]);
}

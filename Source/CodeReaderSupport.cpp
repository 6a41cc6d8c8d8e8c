/*
 * Small helpers shared by code that reads marks from images. They prepare and check input images,
 * restrict an image to a moved search region, turn a plain reference string into an anchored
 * regular expression and test text against it, and watch a time limit. The functions share no
 * state of their own; what they change is the object handed in, such as the detector whose stored
 * size or timeout flag is updated. Zero means success for the status functions, while the two
 * expression tests return 1 for yes and 0 for no.
 */
#include "CodeReaderSupport.h"

#include "AuxiliaryImaging.h"
#include "AuxiliaryMvlib.h"
#include "Log.h"

#include <cctype>
#include <cstring>
#include <new>

// A size with a non-positive side is a success that leaves an empty image with null planes, so
// callers must not take 0 to mean that pixels exist.
int InitializeSingleChannel(CImage* image, int rows, int columns)
{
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

// Needs room for four characters in out. "A.BMP" gives "bmp" and "x.tar.gz" gives "gz", but
// "a.b.c" gives "b.c" because the longest distance is tried first. "photo.jpeg" fails, and so does
// "a.c", since names of three characters or fewer are refused before the dot is looked for.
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

// Builds \A, the text with its special characters escaped, then \Z. With room for 20 characters,
// "a.b" becomes \Aa\.b\Z and capacity is set to 9, the terminator included. Capacity is therefore
// both input and output and must be set again before another call. When space runs out, dest holds
// a terminated but incomplete expression and the result is 2.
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
        const bool escape = std::strchr(special, c) != nullptr;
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
    if (used + 2 < cap) {
        dest[used++] = '\\';
        dest[used++] = 'Z';
        dest[used++] = '\0';
        *capacity = used;
        return 0;
    }
    if (used >= cap)
        used = cap - 1;
    dest[used] = '\0';
    *capacity = used;
    LogMessage(1, "makeReferenceStringLiteral::String too small!\n");
    return 2;
}

// Runs the expression against a fixed text and looks at nothing but the syntax error code, so any
// other outcome, a plain mismatch included, counts as valid.
int ReferenceExpressionInvalid(const char* expression)
{
    mv::Tuple n;
    return mv::tuple_regexp_test(mv::Tuple("test"), mv::Tuple(expression ? expression : ""), &n) == mv::H_ERR_REGEXP
               ? 1
               : 0;
}

// A malformed expression gives 0 just like a mismatch; ReferenceExpressionInvalid tells the two
// apart.
int ReferenceExpressionMatches(const char* text, const char* expression)
{
    mv::Tuple n;
    if (mv::tuple_regexp_test(mv::Tuple(text), mv::Tuple(expression ? expression : ""), &n) != mv::H_MSG_TRUE)
        return 0;
    return n.I(0) > 0 ? 1 : 0;
}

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

// A different image size is adopted by the detector with a warning, and it stays adopted even if
// the colour or channel check below then fails.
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

// A limit of zero or less switches the check off. With a limit of 100 ms, 100 ms still passes and
// 101 ms returns 4 and sets the detector's flag, which is not cleared here.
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

#pragma once
// Barcode reader: finds and decodes up to five barcodes of one symbology inside
// a rectangular search region, checks them against a reference expression and
// decides pass or fail. Type 14.

#include "Detector.h"

#include <mvlib/object.h>
#include <mvlib/tuple.h>

struct TimerData;

enum TBarcode_Type
{
    BARCODE_2OF5_INDUSTRIAL = 0,
    BARCODE_2OF5_INTERLEAVED = 1,
    BARCODE_CODABAR = 2,
    BARCODE_CODE39 = 3,
    BARCODE_CODE93 = 4,
    BARCODE_CODE128 = 5,
    BARCODE_EAN8 = 6,
    BARCODE_EAN13 = 9,
    BARCODE_UPCA = 12,
    BARCODE_UPCE = 15,
    BARCODE_RSS14 = 19,
    BARCODE_RSS_EXPANDED_STACKED = 25,
    BARCODE_CODE32 = 26
};

constexpr int CODEREADER_MAX_STRINGS = 5;
constexpr int CODEREADER_MAX_STRING_LENGTH = 512;
constexpr int BARCODE_QUALITY_SLOTS = 24;

// Name of a symbology for the machine-vision library ("EAN-13", ...); null outside 0..26
// (26, Code 32, is read as "Code 39").
const char* BarcodeTypeName(int type);
// Converts the six Code 39 characters of a Code 32 symbol to "A" + nine digits.
// 0, or -1 with an error line (bad symbol, bad check digit); out holds 11 bytes.
int ConvertCode32(const char* code39, char* out);

class CDtc_Barcode : public CDetector
{
public:
    CDtc_Barcode(int rows, int columns);
    ~CDtc_Barcode() override;

    int GetType() override { return DETECTOR_BARCODE; }
    int SetRoi(CRoi* roi, unsigned int index) override;
    int Teach(CImage* image, const CTransformation* pose) override;
    int ResetResults() override;
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    int IsReferenceStringInvalid() const;
    int MakeReferenceStringLiteral();

    // Why a read kept fewer strings than required, for the user: searches the
    // region again with the minimum element size lowered to `least` and then
    // with the maximum raised to `most` (the sizes a person can set; a search
    // reads by its whole range, so the range a lowered minimum leaves is the
    // one tried; each search bounded by timeLimitMs). -1: a code reads with the
    // lower minimum, 1: with the higher maximum, 0: with neither. Results untouched.
    int ProbeElementSize(CImage* image, const CTransformation* pose, int timeLimitMs, double least, double most) const;
    // The same for a code of another common type (EAN, UPC, Code 128, 39, 93,
    // 2/5 Interleaved, Codabar) at any element size, all searches within
    // timeLimitMs: its type value, or -1.
    int ProbeOtherType(CImage* image, const CTransformation* pose, int timeLimitMs) const;
    // A code the region cuts: the type of a code reaching into the region that reads
    // once the search region is twice as long and wide about its centre, the set type
    // with its element sizes tried first, then the common types as ProbeOtherType does,
    // all within timeLimitMs; -1 none. Results untouched.
    int ProbeWiderRegion(CImage* image, const CTransformation* pose, int timeLimitMs) const;
    // Whether a code of the set type and element sizes reads with the other
    // polarity (light bars for dark, or dark for light). Results untouched.
    bool ProbeOtherPolarity(CImage* image, const CTransformation* pose, int timeLimitMs) const;
    // Whether, with the check character asked for, a code reads once it is not. Results untouched.
    bool ProbeWithoutCheckChar(CImage* image, const CTransformation* pose, int timeLimitMs) const;
    // With an orientation tolerance below 90 degrees: the direction of a code of the set
    // type and element sizes that reads once any direction is allowed, in degrees from
    // -90 to 90 as the orientation is set; NaN when none reads. Results untouched.
    double ProbeOrientation(CImage* image, const CTransformation* pose, int timeLimitMs) const;

    // Parameters.
    int m_hBarCodeModel;
    double m_dElementSizeMin;
    double m_dElementSizeMax;
    double m_dElementHeightMin;
    double m_dOrientation;
    double m_dOrientationTol;
    double m_dMeasThresh;
    double m_dMeasThreshAbs;
    int m_lNumScanlines;
    int m_lMinIdenticalScanlines;
    int m_lStartStopTolerance;
    int m_lSlanted;
    int m_lQuietZone;
    double m_dMaxDiffOrient;
    bool m_bCheckChar;
    bool m_bCompositeCode;
    bool m_bQualityParam;
    int m_lBarcodeType;
    int m_lPolarity;
    int m_lMaxLengthDecodedString;
    int m_lMinNumDecodedString;
    int m_lMaxNumDecodedString;
    bool m_bCompareString;
    char m_szReferenceString[CODEREADER_MAX_STRING_LENGTH + 1];
    bool m_bCheckLength;
    int m_lExpectedLength;
    bool m_bDefaultResultStringActive;
    char m_szDefaultResultString[CODEREADER_MAX_STRING_LENGTH + 1];
    int m_lDefaultResultStringLength;
    int m_lQualityType;
    bool m_bQualityThresholdActive;
    signed char m_cQualityThresholdMin;
    signed char m_cQualityThresholdParameter;

    // Results.
    int m_lNumDecoded;
    int m_lNumFound; // strings the library read, before the length selection
    bool m_bMoreDecoded;
    char m_szDecodedString[CODEREADER_MAX_STRINGS][CODEREADER_MAX_STRING_LENGTH + 1];
    int m_lDecodedStringLength[CODEREADER_MAX_STRINGS];
    bool m_bStringTruncated[CODEREADER_MAX_STRINGS];
    bool m_bStringComparison[CODEREADER_MAX_STRINGS];
    bool m_bTotalStringComparison;
    CRoi_Rectangle m_ResultRoi[CODEREADER_MAX_STRINGS];
    signed char m_cQuality[CODEREADER_MAX_STRINGS][BARCODE_QUALITY_SLOTS];
    bool m_bQualityCheck[CODEREADER_MAX_STRINGS];
    bool m_bTotalQualityCheck;

    // Exchanges everything of two string slots.
    void SwapSlots(int a, int b);

private:
    // The model's generic parameters with the given element size range; false for
    // settings outside their tables.
    bool ModelParams(double elementMin, double elementMax, mv::Tuple* names, mv::Tuple* values) const
    {
        return ModelParams(elementMin, elementMax, m_bCheckChar, names, values);
    }
    bool ModelParams(double elementMin, double elementMax, bool checkChar, mv::Tuple* names, mv::Tuple* values) const;
    // Whether a model of the set type with these settings reads a code in `reduced`
    // within timeLimitMs (the probes' one search); the code's region into `found` if given.
    bool ProbeReads(const mv::Object& reduced, bool checkChar, int timeLimitMs, mv::Object* found = nullptr) const;
    // The first of ProbeOtherType's types that reads in `reduced` at any element size
    // within timeLimitMs, its symbol regions into `found`; -1 none.
    int ReadsOtherType(const mv::Object& reduced, int timeLimitMs, mv::Object* found) const;
    // The search region's image as the reader searches it (inverted for light
    // bars; with `otherPolarity` as for the other polarity); false when it cannot be made.
    bool ProbeImage(CImage* image, const CTransformation* pose, mv::Object* reduced, bool otherPolarity = false) const;
    int Find(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer);
    void ClearModel();
};

#pragma once
// 2-D data-code reader: keeps a data-code model for one symbol type, trains it
// on an image (teach), reads up to five codes inside a rectangular search
// region, measures them, compares the strings with a reference expression and
// decides pass or fail. Type 13.

#include "Detector.h"
#include "Dtc_Barcode.h"
#include "GenParamMvlib2.h"

struct TimerData;

constexpr int DATACODE_QUALITY_SLOTS = 9;

class CDtc_Datacode : public CDetector
{
public:
    CDtc_Datacode(int rows, int columns);
    ~CDtc_Datacode() override;

    int GetType() override { return DETECTOR_DATACODE; }
    int SetRoi(CRoi* roi, unsigned int index) override;
    // A training run on the image; the pose is not stored. Without an image: 0.
    int Teach(CImage* image, const CTransformation* pose) override;
    int ResetResults() override;
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    // Sets list entry index (8 bytes by type) and applies it to the model; out
    // (may be null) receives the value the model took. 0, or 1.
    int SetParameter(int index, const void* value, void* out = nullptr);
    int GetParameter(int index, void* out);
    int UpdateActiveParameters();
    int ReadParametersFromModel();
    int IsReferenceStringInvalid() const;
    int MakeReferenceStringLiteral();

    // What a search with every restriction lifted finds in the region where a read
    // kept fewer codes than required: the first symbol's module size, contrast and
    // polarity beside the model's limits; when nothing of the set type reads even
    // so, a symbol type that does. All searches together within timeLimitMs;
    // found false without a read (or region, image or model). Results untouched.
    struct RestrictionProbe
    {
        bool found = false;
        double module = 0;         // larger of the module width and height (PDF417: the width), pixels
        double moduleMeasured = 0; // ... to a fraction of a pixel where the outline allows, else 0
        double moduleMin = 0, moduleMax = 0; // the model's module size (PDF417: width) range
        double aspect = 0;         // PDF417: row height / module width
        double aspectMin = 0, aspectMax = 0; // PDF417: the model's module aspect range
        double contrast = 0, contrastMin = 0;
        bool polarityDiffers = false;
        int rows = 0, cols = 0;    // the symbol's size in modules
        bool sizeOutside = false;  // outside the model's symbol size (Data Matrix, QR Code)
        int version = 0;           // QR Code: the symbol's version
        int versionMin = 0, versionMax = 0; // ... and the model's version range
        bool versionOutside = false; // ... the version outside it, the model strict
        int otherType = -1;        // nothing of the set type: a symbol type (0 to 2) that reads there
    };
    RestrictionProbe ProbeRestrictions(CImage* image, const CTransformation* pose, int timeLimitMs) const;
    // A symbol the region cuts: the type (0 to 2; the GS1 types as their plain ones) of
    // a symbol reaching into the region that reads, every restriction lifted, once the
    // search region is twice as long and wide about its centre; the set type tried
    // first, then the others, all within timeLimitMs. -1 when none reads.
    int ProbeWiderRegion(CImage* image, const CTransformation* pose, int timeLimitMs) const;

    bool m_bInitialTeach;
    int m_hDataCodeModel;
    GenParamMvlib2 m_ParamList;
    int m_lMaxLengthDecodedString;
    int m_lMinNumDecodedString;
    int m_lMaxNumDecodedString;
    bool m_bCompareString;
    char m_szReferenceString[CODEREADER_MAX_STRING_LENGTH + 1];
    bool m_bDefaultResultStringActive;
    char m_szDefaultResultString[CODEREADER_MAX_STRING_LENGTH + 1];
    int m_lDefaultResultStringLength;
    int m_lQualityResultType;
    bool m_bQualityThresholdActive;
    signed char m_cQualityThresholdMin;
    signed char m_cQualityThresholdParameter;

    int m_lNumDecoded;
    bool m_bMoreDecoded;
    char m_szDecodedString[CODEREADER_MAX_STRINGS][CODEREADER_MAX_STRING_LENGTH + 1];
    int m_lDecodedStringLength[CODEREADER_MAX_STRINGS];
    bool m_bStringTruncated[CODEREADER_MAX_STRINGS];
    bool m_bStringComparison[CODEREADER_MAX_STRINGS];
    bool m_bTotalStringComparison;
    CRoi_Rectangle m_ResultRoi[CODEREADER_MAX_STRINGS];
    unsigned char m_ucContrast[CODEREADER_MAX_STRINGS];
    unsigned char m_ucDecodingError[CODEREADER_MAX_STRINGS];
    unsigned char m_ucModuleHeight[CODEREADER_MAX_STRINGS];
    unsigned char m_ucModuleWidth[CODEREADER_MAX_STRINGS];
    signed char m_cQuality[CODEREADER_MAX_STRINGS][DATACODE_QUALITY_SLOTS];
    bool m_bQualityCheck[CODEREADER_MAX_STRINGS];
    bool m_bTotalQualityCheck;

    // Exchanges everything of two code slots.
    void SwapSlots(int a, int b);

private:
    int Read(CImage* image, const CTransformation* pose, bool training, int timeLimitMs);
    int ReadCodes(CImage* image, const CTransformation* pose, bool training, int timeLimitMs, TimerData* timer);
    void ClearModel();
};

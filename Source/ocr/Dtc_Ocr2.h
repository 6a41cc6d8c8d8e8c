#pragma once
// OCR reader: segments the characters of a line of text inside a rectangular
// search region (grey threshold with morphology and blob rules, or the
// machine-vision library's text model), classifies them with a classifier read
// from a font file, compares the text with a reference expression, checks the
// character confidences and builds a label image of the characters. Type 12.

#include "Detector.h"

#include <string>

struct TimerData;

enum TOcr_Segmentation
{
    OCR_SEGMENTATION_THRESHOLDING = 0,
    OCR_SEGMENTATION_TEXT_MODEL = 1
};

enum TOcr_Classifier
{
    OCR_CLASSIFIER_UNSPECIFIED = 0,
    OCR_CLASSIFIER_MLP = 1,
    OCR_CLASSIFIER_KNN = 2
};

enum TOcr_TextOrientation
{
    OCR_ORIENTATION_HORIZONTAL_IN_IMAGE = 0,
    OCR_ORIENTATION_HORIZONTAL_IN_ROI = 1,
    OCR_ORIENTATION_ANY = 2
};

constexpr int OCR_MAX_STRING_LENGTH = 2000;

// Why the reader is not taught, so that a person can be told.
enum TOcr_TeachFault
{
    OCR_TEACH_FAULT_NONE = 0,
    OCR_TEACH_FAULT_NOT_TAUGHT = 1, // no Teach yet
    OCR_TEACH_FAULT_IMAGE = 2,      // the image's colour or channels do not fit
    OCR_TEACH_FAULT_MODEL = 3,      // the text model refused a parameter
    OCR_TEACH_FAULT_FONT_TYPE = 4,  // the font file's extension names no classifier
    OCR_TEACH_FAULT_FONT_READ = 5   // the font file is missing or no font
};

// Font file name of a standard font (1 to 29); null for 0 ("Customer") and outside.
const char* OcrStandardFontName(int index);

class CDtc_Ocr2 : public CDetector
{
public:
    CDtc_Ocr2(int rows, int columns);
    ~CDtc_Ocr2() override;

    int GetType() override { return DETECTOR_OCR; }
    int SetRoi(CRoi* roi, unsigned int index) override;
    int Teach(CImage* image, const CTransformation* pose) override;
    int ResetResults() override;
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    int SetTextLineStructure(const char* text);
    int SetFontFileName(const char* text);
    int SetReferenceString(const char* text);
    // The font file Teach reads: the standard font of m_lFontIndex beside the
    // customer's file, or the customer's file for 0.
    std::string FontFilePath() const;
    // A reference judges the text when comparison is on and a reference is set.
    bool ReferenceJudges() const { return m_bCompareString && m_pszReferenceString && *m_pszReferenceString; }
    // Without a reference any ink reads as some text: then every character's
    // confidence must reach the minimum, whether or not the check is switched on.
    bool QualityDecides() const { return m_bQualityVerificationActive || !ReferenceJudges(); }
    int IsReferenceStringInvalid();
    int MakeReferenceStringLiteral();
    // A new zero-filled label image of rows x columns (the previous one deleted).
    int CreateOverlayImage(int rows, int columns);

    // Text model.
    int m_hTextModel;
    int m_lTextModelCharHeight;
    int m_lTextModelCharWidth;
    float m_fStrokeWidth;
    float m_fBaseLineTolerance;
    int m_lTextModelPolarity;
    bool m_bUpperCaseOnly;
    bool m_bIsDotPrint;
    bool m_bIsImprinted;
    bool m_bEliminateHorizontalLines;
    int m_lMaxLineNum;
    bool m_bReturnInterpunctations;
    bool m_bReturnSeparators;
    bool m_bAddFragments;
    char* m_pszTextLineStructure;
    bool m_bPersistance;
    // Classifier.
    int m_eClassifier;
    int m_hClassifier;
    int m_lNumClasses;
    int m_lFontIndex;
    char* m_pszFontFileName;
    // Segmentation.
    int m_eTextOrientation;
    int m_eSegmentation;
    int m_lCharHeight;
    int m_lCharWidth;
    int m_lPolarity;
    bool m_bThresholdAutoActive;
    float m_fThresholdFactor;
    unsigned char m_ucThresholdMin;
    unsigned char m_ucThresholdMax;
    bool m_bHeightSelectActive;
    float m_fHeightSelectFactorMin;
    float m_fHeightSelectFactorMax;
    bool m_bWidthSelectActive;
    float m_fWidthSelectFactorMin;
    float m_fWidthSelectFactorMax;
    bool m_bAreaSelectActive;
    float m_fAreaSelectFactorMin;
    float m_fAreaSelectFactorMax;
    bool m_bNoBorderCharActive;
    bool m_bMorphologyActive;
    int m_lMorphologySize;
    bool m_bPartitioningActive;
    float m_fPartitioningPercent;
    bool m_bIntersectionActive;
    // Comparison and quality.
    bool m_bCompareString;
    char* m_pszReferenceString;
    int m_lNumAlternatives;
    int m_lNumCorrections;
    int m_lMaxLengthDecodedString;
    bool m_bQualityVerificationActive;
    double m_dQualityThresholdMin;
    bool m_bQualityDefaultCharActive;
    char m_cQualityDefaultChar;

    // Results.
    char* m_pszDecodedString;
    int m_lStringLength;
    bool m_bStringTruncated;
    double* m_pdConfidence;
    double m_dStringComparison;
    bool m_bStringComparison;
    bool m_bQualityCheck;
    // The search region's edge cuts a character read: the read fails.
    bool m_bCharacterCut;
    // TOcr_TeachFault of the last Teach.
    int m_eTeachFault;
    CRoi_Rectangle m_ResultRoi;
    CImage* m_pOverlayImage;
    int m_lOverlayRow;
    int m_lOverlayCol;
    int* m_plCharRow;
    int* m_plCharCol;

private:
    int Read(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer);
    void ClearModels();
};

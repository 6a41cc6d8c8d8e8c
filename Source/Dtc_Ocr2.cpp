/*
 * Reads text in one search region of an image with a character classifier. Teach loads the models,
 * and Execute clears the old results and runs Read, which finds character regions, classifies
 * them, stores the text, decides pass or fail and paints a label image. The helpers in between are
 * free functions that pass regions from stage to stage and write results straight into the
 * detector. The order of the regions is the order of the characters in the text, so a stage that
 * reorders or drops regions must do so before classification.
 */
#include "Dtc_Ocr2.h"

#include "AuxiliaryImaging.h"
#include "AuxiliaryMvlib.h"
#include "CodeReaderSupport.h"
#include "DynamicThreshold.h"
#include "Log.h"
#include "Timer.h"

#include <mvlib/mvlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// The position in this table is part of the interface: font index n names entry n - 1, so index 1
// is Document.omc and index 29 is SEMI.omc. Reordering entries changes the meaning of stored
// indices. The bounds in OcrStandardFontName and Teach repeat the count of 29 and must change with
// the table.
const char* const kFonts[] = {
    "Document.omc", "Document_A-Z+.omc", "Document_0-9.omc", "Document_0-9A-Z.omc", "DotPrint.omc",
    "DotPrint_A-Z+.omc", "DotPrint_0-9.omc", "DotPrint_0-9+.omc", "DotPrint_0-9A-Z.omc", "HandWritten_0-9.omc",
    "Industrial.omc", "Industrial_A-Z+.omc", "Industrial_0-9.omc", "Industrial_0-9+.omc", "Industrial_0-9A-Z.omc",
    "MICR.omc", "OCRA.omc", "OCRA-A-Z+.omc", "OCRA_0-9.omc", "OCRA_0-9A-Z.omc", "OCRB.omc", "OCRB_A-Z+.omc",
    "OCRB_0-9.omc", "OCRB_0-9A-Z.omc", "OCRB_passport.omc", "Pharma.omc", "Pharma_0-9.omc", "Pharma_0-9A-Z.omc",
    "SEMI.omc"};
// Indexed by m_lTextModelPolarity without a check at the point of use; Teach rejects values other
// than 0 and 1 beforehand.
const char* const kPolarity[] = {"dark_on_light", "light_on_dark"};

// Returns a copy the caller owns and frees with delete[]. Null stands both for a null input and
// for a failed allocation, so users of the string members have to accept null.
char* copyText(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::strlen(text);
    char* out = new (std::nothrow) char[n + 1];
    if (out)
        std::memcpy(out, text, n + 1);
    return out;
}

const char* flag(bool v) { return v ? "true" : "false"; }

} // namespace

// Index 0 is not a standard font but selects the customer's file, so it gives null like an index
// out of range. fontFilePath builds a std::string from the result, which needs a non-null pointer;
// Teach therefore checks the index first.
const char* OcrStandardFontName(int index)
{
    return index >= 1 && index <= 29 ? kFonts[index - 1] : nullptr;
}

// Sets the defaults and allocates the result buffers at their full size once, so that a run writes
// into them without allocating. The handles start at -1, which ClearModels takes as nothing to
// release.
CDtc_Ocr2::CDtc_Ocr2(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    m_bTeachRequired = true;
    m_bTaught = false;
    m_hTextModel = -1;
    m_lTextModelCharHeight = 30;
    m_lTextModelCharWidth = 20;
    m_fStrokeWidth = 4.0f;
    m_fBaseLineTolerance = 0.15f;
    m_lTextModelPolarity = 0;
    m_bUpperCaseOnly = true;
    m_bIsDotPrint = m_bIsImprinted = m_bEliminateHorizontalLines = false;
    m_lMaxLineNum = 0;
    m_bReturnInterpunctations = m_bReturnSeparators = m_bAddFragments = true;
    m_pszTextLineStructure = nullptr;
    m_bPersistance = false;
    m_eClassifier = OCR_CLASSIFIER_UNSPECIFIED;
    m_hClassifier = -1;
    m_lNumClasses = 0;
    m_lFontIndex = 0;
    m_pszFontFileName = copyText("Ocr_Varnholt.okc");
    m_eTextOrientation = OCR_ORIENTATION_HORIZONTAL_IN_ROI;
    m_eSegmentation = OCR_SEGMENTATION_THRESHOLDING;
    m_lCharHeight = 30;
    m_lCharWidth = 20;
    m_lPolarity = 0;
    m_bThresholdAutoActive = true;
    m_fThresholdFactor = 0.0f;
    m_ucThresholdMin = 0;
    m_ucThresholdMax = 50;
    m_bHeightSelectActive = false;
    m_fHeightSelectFactorMin = 0.2f;
    m_fHeightSelectFactorMax = 1.5f;
    m_bWidthSelectActive = false;
    m_fWidthSelectFactorMin = 0.2f;
    m_fWidthSelectFactorMax = 1.5f;
    m_bAreaSelectActive = false;
    m_fAreaSelectFactorMin = 0.1f;
    m_fAreaSelectFactorMax = 10.0f;
    m_bNoBorderCharActive = false;
    m_bMorphologyActive = true;
    m_lMorphologySize = 20;
    m_bPartitioningActive = false;
    m_fPartitioningPercent = 60.0f;
    m_bIntersectionActive = true;
    m_bCompareString = false;
    m_pszReferenceString = nullptr;
    m_lNumAlternatives = 3;
    m_lNumCorrections = 2;
    m_lMaxLengthDecodedString = OCR_MAX_STRING_LENGTH;
    m_bQualityVerificationActive = false;
    m_dQualityThresholdMin = 80.0;
    m_bQualityDefaultCharActive = false;
    m_cQualityDefaultChar = '*';
    // One byte more than the longest text, for the terminator that storeText writes at position
    // length.
    m_pszDecodedString = new char[OCR_MAX_STRING_LENGTH + 1];
    m_pdConfidence = new double[OCR_MAX_STRING_LENGTH];
    m_plCharRow = new int[OCR_MAX_STRING_LENGTH];
    m_plCharCol = new int[OCR_MAX_STRING_LENGTH];
    m_pOverlayImage = nullptr;
    // Has to come last: it deletes the overlay image, so that pointer must already be null, and it
    // fills the buffers allocated just above.
    ResetResults();
}

CDtc_Ocr2::~CDtc_Ocr2()
{
    DeleteRois();
    ClearModels();
    delete[] m_pszTextLineStructure;
    delete[] m_pszFontFileName;
    delete[] m_pszReferenceString;
    delete[] m_pszDecodedString;
    delete[] m_pdConfidence;
    delete[] m_plCharRow;
    delete[] m_plCharCol;
    delete m_pOverlayImage;
}

// Releases the models and puts the detector back into the untaught state. It can be called at any
// stage of a half-finished Teach, because each handle is released only when it is 0 or more, and a
// second call finds both at -1.
void CDtc_Ocr2::ClearModels()
{
    if (m_hTextModel >= 0)
        mv::clear_text_model(mv::Tuple(m_hTextModel));
    // The two classifier kinds have separate release calls, so m_eClassifier must still hold the
    // kind the handle was read with. It is reset only after this.
    if (m_hClassifier >= 0) {
        if (m_eClassifier == OCR_CLASSIFIER_MLP)
            mv::clear_ocr_class_mlp(mv::Tuple(m_hClassifier));
        else if (m_eClassifier == OCR_CLASSIFIER_KNN)
            mv::clear_ocr_class_knn(mv::Tuple(m_hClassifier));
    }
    m_hTextModel = -1;
    m_hClassifier = -1;
    m_eClassifier = OCR_CLASSIFIER_UNSPECIFIED;
    m_bTaught = false;
}

int CDtc_Ocr2::SetRoi(CRoi* roi, unsigned int index)
{
    if (SetReaderSearchRoi(this, roi, index) != 0)
        return -1;
    // The label image covers the box of the previous region, so it is dropped once the new region
    // is accepted. The other results of the last run stay until ResetResults.
    delete m_pOverlayImage;
    m_pOverlayImage = nullptr;
    return 0;
}

// Null removes the structure, and setTextModelParams then leaves the parameter out. The old string
// is freed before the new one is copied, so text must not point into the stored string. The change
// reaches the text model at the next Teach.
int CDtc_Ocr2::SetTextLineStructure(const char* text)
{
    delete[] m_pszTextLineStructure;
    m_pszTextLineStructure = copyText(text);
    return 0;
}

// The name is only stored here; the file is read in Teach. With a standard font selected, the
// folder part of this name still decides where that font is looked for.
int CDtc_Ocr2::SetFontFileName(const char* text)
{
    delete[] m_pszFontFileName;
    m_pszFontFileName = copyText(text);
    return 0;
}

int CDtc_Ocr2::SetReferenceString(const char* text)
{
    delete[] m_pszReferenceString;
    m_pszReferenceString = copyText(text);
    return 0;
}

// Without a reference string there is nothing to be invalid, so the answer is 0.
int CDtc_Ocr2::IsReferenceStringInvalid()
{
    return m_pszReferenceString ? ReferenceExpressionInvalid(m_pszReferenceString) : 0;
}

// Replaces the stored reference expression by its literal form. Returns 2 without a reference
// string, 3 when memory runs out, and otherwise the code of the converting helper.
int CDtc_Ocr2::MakeReferenceStringLiteral()
{
    if (!m_pszReferenceString)
        return 2;
    // Two bytes for each character plus 5: a reference of 3 characters gets 11 bytes. The variable
    // carries the buffer size into the helper and the number of used bytes, terminator included,
    // out of it.
    int capacity = static_cast<int>(2 * std::strlen(m_pszReferenceString) + 5);
    char* buffer = new (std::nothrow) char[static_cast<std::size_t>(capacity)];
    if (!buffer) {
        LogMessage(1, "CDtc_Ocr2::MakeReferenceStringLiteral::Alloc failed!");
        return 3;
    }
    const int r = makeReferenceStringLiteral(buffer, &capacity, m_pszReferenceString);
    // The used bytes end with their terminator.
    SetReferenceString(std::string(buffer, static_cast<std::size_t>(std::max(0, capacity))).c_str());
    delete[] buffer;
    return r;
}

int CDtc_Ocr2::CreateOverlayImage(int rows, int columns)
{
    delete m_pOverlayImage;
    m_pOverlayImage = new (std::nothrow) CImage();
    if (!m_pOverlayImage || InitializeSingleChannel(m_pOverlayImage, rows, columns) != 0) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return -1;
    }
    // Zero is the background: paintCharacter writes labels from 1 upwards, so a pixel left at 0
    // belongs to no character.
    m_pOverlayImage->Fill(0);
    return 0;
}

// Gives each result a value that can be told from a real one: -1 for the score, the time and the
// character positions, zero confidences and an empty text. Execute calls it before reading, so a
// run that stops early leaves no text of the run before.
int CDtc_Ocr2::ResetResults()
{
    delete m_pOverlayImage;
    m_pOverlayImage = nullptr;
    m_bPass = m_bResultValid = m_bTimeout = false;
    m_dResult = -1.0;
    m_lExecTime = -1;
    m_lStringLength = 0;
    m_bStringTruncated = false;
    std::memset(m_pszDecodedString, 0, OCR_MAX_STRING_LENGTH + 1);
    std::fill(m_pdConfidence, m_pdConfidence + OCR_MAX_STRING_LENGTH, 0.0);
    m_dStringComparison = 0.0;
    m_bStringComparison = m_bQualityCheck = false;
    m_ResultRoi.m_dCenterRow = m_ResultRoi.m_dCenterCol = m_ResultRoi.m_dHalfWidth = m_ResultRoi.m_dHalfHeight =
        m_ResultRoi.m_dAngle = 0.0;
    m_lOverlayRow = m_lOverlayCol = 0;
    std::fill(m_plCharRow, m_plCharRow + OCR_MAX_STRING_LENGTH, -1);
    std::fill(m_plCharCol, m_plCharCol + OCR_MAX_STRING_LENGTH, -1);
    return 0;
}

namespace {

// Sets the text model's parameters one at a time, in the model's order.
int setTextModelParams(const CDtc_Ocr2& d, const mv::Tuple& model)
{
    struct Param {
        const char* name;
        mv::Tuple value;
    };
    // The vector keeps the order in which the parameters are set. Flags go in as the words true
    // and false, and the float members are widened to double for the tuple.
    std::vector<Param> params = {
        {"char_height", mv::Tuple(d.m_lTextModelCharHeight)},
        {"char_width", mv::Tuple(d.m_lTextModelCharWidth)},
        {"stroke_width", mv::Tuple(static_cast<double>(d.m_fStrokeWidth))},
        {"base_line_tolerance", mv::Tuple(static_cast<double>(d.m_fBaseLineTolerance))},
        {"polarity", mv::Tuple(kPolarity[d.m_lTextModelPolarity])},
        {"uppercase_only", mv::Tuple(flag(d.m_bUpperCaseOnly))},
        {"is_dotprint", mv::Tuple(flag(d.m_bIsDotPrint))},
        {"is_imprinted", mv::Tuple(flag(d.m_bIsImprinted))},
        {"eliminate_horizontal_lines", mv::Tuple(flag(d.m_bEliminateHorizontalLines))},
        {"max_line_num", mv::Tuple(d.m_lMaxLineNum)},
        {"return_interpunctations", mv::Tuple(flag(d.m_bReturnInterpunctations))},
        {"return_separators", mv::Tuple(flag(d.m_bReturnSeparators))},
        {"add_fragments", mv::Tuple(flag(d.m_bAddFragments))}};
    // An optional parameter: without a structure string it is not set at all, and the model keeps
    // its own default.
    if (d.m_pszTextLineStructure)
        params.push_back({"text_line_structure", mv::Tuple(d.m_pszTextLineStructure)});
    params.push_back({"persistance", mv::Tuple(flag(d.m_bPersistance))});
    // Stops at the first parameter the library refuses. The model may then be partly set, which is
    // why Teach discards it on a nonzero return.
    for (const Param& p : params) {
        const mv::Herror err = mv::set_text_model_param(model, p.name, p.value);
        if (err != mv::H_MSG_TRUE) {
            if (std::strcmp(p.name, "persistance") == 0)
                LogMessage(1, "Error: Setting text model parameters failed. (Error %u)\n", err);
            else
                LogMessage(1, "Error: Setting text model parameter '%s' failed. (Error %u)\n", p.name, err);
            return 1;
        }
    }
    return 0;
}

// The font: a standard font of the index, or the customer's file.
std::string fontFilePath(const CDtc_Ocr2& d)
{
    std::string font = d.m_lFontIndex == 0 ? std::string(d.m_pszFontFileName ? d.m_pszFontFileName : "")
                                           : std::string(OcrStandardFontName(d.m_lFontIndex));
    if (d.m_lFontIndex != 0 && d.m_pszFontFileName) {
        // Standard fonts lie in the folder of the customer's font file.
        const std::string custom(d.m_pszFontFileName);
        // With index 12 and the customer's file fonts/own.okc, the folder part fonts/ is put
        // before Industrial_A-Z+.omc, giving fonts/Industrial_A-Z+.omc. A customer's name without
        // a slash leaves the bare font name.
        const std::size_t slash = custom.find_last_of('/');
        if (slash != std::string::npos)
            font = custom.substr(0, slash + 1) + font;
    }
    return font;
}

} // namespace

// Returns 0 on failure as well as on success; m_bTaught tells them apart. The image is optional
// and serves only to adopt its size, check its type and record the teach pose.
int CDtc_Ocr2::Teach(CImage* image, const CTransformation* pose)
{
    // Comes before any check, so a failed Teach leaves the detector untaught and not with the
    // models of an earlier one.
    ClearModels();
    if (image) {
        // A different size is adopted with a warning, whereas a wrong colour type or missing
        // channels end the teaching.
        if (image->m_nRows != m_lRows || image->m_nCols != m_lCols) {
            m_lRows = image->m_nRows;
            m_lCols = image->m_nCols;
            LogMessage(2, "Warning: Image size has been adjusted!\n");
        }
        if (image->m_eColor != m_eColor) {
            LogMessage(1, "Error: Image with wrong color type!\n");
            return 0;
        }
        if (CheckChannels(this, image) != 0) {
            LogMessage(1, "Error: Not all channels of image available!\n");
            return 0;
        }
    }
    // A polarity or font index from a job file outside its table: untaught.
    if (m_lTextModelPolarity < 0 || m_lTextModelPolarity > 1 || m_lFontIndex < 0 || m_lFontIndex > 29) {
        LogMessage(1, "Error: Creating text model failed. (Error %u)\n", static_cast<unsigned>(mv::H_ERR_WPV));
        return 0;
    }
    mv::Tuple model;
    mv::Herror err = mv::create_text_model(&model);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating text model failed. (Error %u)\n", err);
        return 0;
    }
    // Stored as soon as the model exists, so that the ClearModels calls on the error paths below
    // can release it.
    m_hTextModel = static_cast<int>(model.I(0));
    if (setTextModelParams(*this, model) != 0) {
        ClearModels();
        return 0;
    }
    const std::string font = fontFilePath(*this);
    // Room for three letters and the terminator. The comparison is exact, so only the lower-case
    // forms omc and okc select a classifier.
    char extension[4];
    GetFileExtension(extension, font.c_str());
    if (std::strcmp(extension, "omc") == 0) {
        m_eClassifier = OCR_CLASSIFIER_MLP;
    } else if (std::strcmp(extension, "okc") == 0) {
        m_eClassifier = OCR_CLASSIFIER_KNN;
    } else {
        LogMessage(1, "Error: Ocr2 classifier with invalid extension.\n");
        ClearModels();
        return 0;
    }
    // The kind is already set here while m_hClassifier is still -1. If reading fails, ClearModels
    // resets the kind and frees the text model without trying to release a classifier.
    mv::Tuple classifier, classes;
    err = m_eClassifier == OCR_CLASSIFIER_MLP ? mv::read_ocr_class_mlp(font, &classifier)
                                              : mv::read_ocr_class_knn(font, &classifier);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Reading Ocr2 classifier failed. (Error %u)\n", err);
        ClearModels();
        return 0;
    }
    m_hClassifier = static_cast<int>(classifier.I(0));
    err = m_eClassifier == OCR_CLASSIFIER_MLP ? mv::get_params_ocr_class_mlp(classifier, &classes)
                                              : mv::get_params_ocr_class_knn(classifier, &classes);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Getting number of classes from Ocr2 classifier failed. (Error %u)\n", err);
        ClearModels();
        return 0;
    }
    // classifyKnn passes this count on to the classifier for each character.
    m_lNumClasses = static_cast<int>(classes.Length());
    m_bTaught = true;
    // Without an image the earlier teach pose stays; with an image but no pose, a default
    // transformation is recorded.
    if (image)
        m_TeachPose = pose ? *pose : CTransformation();
    return 0;
}

// Returns what Read returns: 0 when it got through, 1 for an error, 4 for a timeout. A return of 0
// does not mean a pass, which is in m_bPass. The time is recorded and the results are printed in
// each of these cases.
int CDtc_Ocr2::Execute(CImage* image, const CTransformation* pose, int timeLimitMs)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    const int r = Read(image, pose, timeLimitMs, &timer);
    m_lExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return r;
}

namespace {

const char* const kTimeoutText = "Warning: CDtc_Ocr2::Execute() timed out.\n";

// 0 when the detector and the image allow a read.
int checkReadInput(CDtc_Ocr2& d, const CImage* image)
{
    if (!image) {
        LogMessage(1, "Error: Invalid image pointer!\n");
        return 1;
    }
    if (d.m_bTeachRequired && !d.m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return 1;
    }
    // Checked apart from the taught flag, because m_bTeachRequired can be off while no classifier
    // has been loaded.
    if (d.m_hClassifier < 0) {
        LogMessage(1, "Error: Classifier not available!\n");
        return 1;
    }
    if (CheckReaderInput(&d, image) != 0)
        return 1;
    // The result buffers have this fixed size, and storeText limits its writes by
    // m_lMaxLengthDecodedString alone. A larger value let through here would make it write past
    // their ends.
    if (d.m_lMaxLengthDecodedString > OCR_MAX_STRING_LENGTH) {
        LogMessage(1, "Error: MaxLengthDecodedString %d exceeds limit of %d!\n", d.m_lMaxLengthDecodedString,
                   OCR_MAX_STRING_LENGTH);
        return 1;
    }
    if (d.m_eTextOrientation != OCR_ORIENTATION_HORIZONTAL_IN_IMAGE &&
        d.m_eTextOrientation != OCR_ORIENTATION_HORIZONTAL_IN_ROI) {
        LogMessage(1, "Error: Invalid value for text orientation!\n");
        return 1;
    }
    // Read and makeWorkImage use m_ppRoi[0] without a further check.
    if (d.m_lNumRoi == 0 || !d.m_ppRoi[0]) {
        LogMessage(1, "Error: ROI not existing!\n");
        return 1;
    }
    return 0;
}

// The image the characters are segmented and classified in: the search
// region's part of the image, or the region rectified so that its rows run
// along the text (fromRoi maps its pixels back into the image).
struct WorkImage {
    // The later stages segment and classify in work. The tuple fromRoi is filled only for text
    // horizontal in the region; in the other orientation it stays empty and charactersInImage does
    // not touch it.
    mv::Object whole;
    mv::Object work;
    mv::Tuple fromRoi;
};

int makeWorkImage(const CDtc_Ocr2& d, const CImage* image, const CTransformation* pose, const CRoi_Rectangle& moved,
                  WorkImage* w)
{
    mv::Herror err = GenImageOverPlane(&w->whole, image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating image failed! (Error %u)\n", err);
        return 1;
    }
    // In this orientation the characters found are already in image coordinates, so no mapping
    // back is prepared.
    if (d.m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_IMAGE)
        return SearchDomainImage(d.m_ppRoi[0], image, pose, &w->work) != 0 ? 1 : 0;
    int columns = 0, rows = 0;
    GetRoiSize(&columns, &moved, &rows);
    mv::Tuple toRoi;
    // Moves the region's centre to the middle of the new image and turns its angle to 0. Pixel
    // indices start at 0, hence the minus 1: 41 rows and 101 columns put the centre at row 20,
    // column 50.
    err = mv::vector_angle_to_rigid(moved.GetCenterRow(), moved.GetCenterCol(), moved.GetAngle(), (rows - 1) / 2.0,
                                    (columns - 1) / 2.0, 0.0, &toRoi);
    // A region that rounds to no rows or columns still gets an image of at least one pixel each
    // way.
    if (err == mv::H_MSG_TRUE)
        err = mv::affine_trans_image_size(w->whole, &w->work, toRoi, "bilinear", std::max(columns, 1),
                                          std::max(rows, 1));
    if (err == mv::H_MSG_TRUE)
        err = mv::hom_mat2d_invert(toRoi, &w->fromRoi);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Rectifying search region failed! (Error %u)\n", err);
        return 1;
    }
    return 0;
}

int segmentByTextModel(const CDtc_Ocr2& d, const mv::Object& work, mv::Object* chars)
{
    mv::Tuple result;
    mv::Herror err = mv::find_text(work, mv::Tuple(d.m_hTextModel), &result);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Finding text failed. (Error %u)\n", err);
        return 1;
    }
    // The text result is released right after the regions are taken from it and before the error
    // is looked at, so it is freed on both paths.
    err = mv::get_text_object(chars, result, "all_lines");
    mv::clear_text_result(result);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Getting text object failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// The grey interval of the ink: from the grey statistics of the moved search
// region in the input image when automatic, else the manual one.
int inkInterval(const CDtc_Ocr2& d, const CImage* image, const CRoi_Rectangle& moved, unsigned char* lo,
                unsigned char* hi)
{
    *lo = d.m_ucThresholdMin;
    *hi = d.m_ucThresholdMax;
    // The manual interval is already in place and stands. It is 0 to 50 by default, which suits
    // dark ink.
    if (!d.m_bThresholdAutoActive)
        return 0;
    unsigned char split = 0;
    double means[2] = {0, 0}, deviations[2] = {0, 0};
    // The statistics come from the first plane of the input image under the moved region, not from
    // the rectified work image, so they do not depend on the text orientation.
    CImage view(image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (ComputeRoiGreyStatistics(&moved, &view, &split, means, deviations) != 0)
        return 1;
    ComputeDynamicThreshold(split, d.m_fThresholdFactor, means, d.m_lPolarity, lo, hi);
    return 0;
}

// Closes gaps inside characters: with a vertical, a horizontal and both
// diagonal lines of the closing size.
int closeCharacterGaps(int size, mv::Object* regions)
{
    // The lines have half length k and no width. For size 20, k is 11, so a diagonal line reaches
    // 11 pixels to each side of its centre at (11, 11). A step runs only if the one before
    // succeeded, and the first error is the one logged.
    const int s = size, k = s / 2 + 1;
    mv::Object line1, line2;
    mv::Herror err = mv::closing_rectangle1(*regions, regions, 1, s);
    if (err == mv::H_MSG_TRUE)
        err = mv::closing_rectangle1(*regions, regions, s, 1);
    if (err == mv::H_MSG_TRUE)
        err = mv::gen_rectangle2(&line1, k, k, M_PI / 4, k, 0);
    if (err == mv::H_MSG_TRUE)
        err = mv::closing(*regions, line1, regions);
    if (err == mv::H_MSG_TRUE)
        err = mv::gen_rectangle2(&line2, k, k, 3 * M_PI / 4, k, 0);
    if (err == mv::H_MSG_TRUE)
        err = mv::closing(*regions, line2, regions);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Closing failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// Connected components, with the library's connection limit raised for the
// call and set back after it.
int connectRegions(mv::Object* regions)
{
    // The limit belongs to the library as a whole and not to this call, so the old value is read
    // first. Without it there would be nothing to put back.
    mv::Tuple saved;
    mv::Herror err = mv::H_MSG_TRUE;
    if ((err = mv::get_system("max_connection", &saved)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Failed to get system parameter 'max_connection'. (Error %u)\n", err);
        return 1;
    }
    if ((err = mv::set_system("max_connection", 200)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Failed to set system parameter 'max_connection'. (Error %u)\n", err);
        return 1;
    }
    err = mv::connection(*regions, regions);
    // Restored before the result of the connection is checked, so an error does not leave the
    // changed limit behind for other users of the library.
    mv::set_system("max_connection", saved);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Connection failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// Keeps the candidates whose height, width and area lie within the active
// ranges (factors of the expected character size).
int selectBySize(const CDtc_Ocr2& d, mv::Object* regions)
{
    // The three tuples run in parallel: entry i of each describes the same feature, so they must
    // grow together. With no range active they stay empty and the regions pass unchanged.
    mv::Tuple features, mins, maxs;
    if (d.m_bHeightSelectActive) {
        features.append(mv::TupleValue("height"));
        // With an expected height of 30 and the default factors 0.2 and 1.5, heights from 6 to 45
        // are kept.
        mins.append(mv::TupleValue(d.m_fHeightSelectFactorMin * d.m_lCharHeight));
        maxs.append(mv::TupleValue(d.m_fHeightSelectFactorMax * d.m_lCharHeight));
    }
    if (d.m_bWidthSelectActive) {
        features.append(mv::TupleValue("width"));
        mins.append(mv::TupleValue(d.m_fWidthSelectFactorMin * d.m_lCharWidth));
        maxs.append(mv::TupleValue(d.m_fWidthSelectFactorMax * d.m_lCharWidth));
    }
    if (d.m_bAreaSelectActive) {
        features.append(mv::TupleValue("area"));
        // The area is measured against the full character box. For 30 by 20, which is 600 pixels,
        // the default factors 0.1 and 10 keep areas from 60 to 6000.
        mins.append(mv::TupleValue(static_cast<double>(d.m_fAreaSelectFactorMin) * d.m_lCharHeight * d.m_lCharWidth));
        maxs.append(mv::TupleValue(static_cast<double>(d.m_fAreaSelectFactorMax) * d.m_lCharHeight * d.m_lCharWidth));
    }
    mv::Herror err = mv::H_MSG_TRUE;
    if (features.Length() > 0 &&
        (err = mv::select_shape(*regions, regions, features, "and", mins, maxs)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Selecting shape failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// Drops the candidates with a pixel on the border of the work image's domain.
void dropBorderCharacters(const mv::Object& work, mv::Object* regions)
{
    mv::Object domain, border;
    mv::Tuple rows, cols;
    mv::get_domain(work, &domain);
    mv::get_region_contour(domain, &rows, &cols);
    mv::gen_region_points(&border, rows, cols);
    // The allowed overlap with the border pixels runs from 0 to 0, so a single shared pixel is
    // enough to drop a candidate.
    mv::select_shape_proto(*regions, border, regions, "overlaps_abs", 0, 0);
}

// The character candidates the thresholded parts of a character leave once
// cut, intersected and selected.
int shapeCandidates(const CDtc_Ocr2& d, const mv::Object& ink, mv::Object* regions)
{
    mv::Herror err = mv::H_MSG_TRUE;
    if (d.m_bPartitioningActive &&
        (err = mv::partition_dynamic(*regions, regions, d.m_lCharWidth, d.m_fPartitioningPercent)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Partitioning of blobs failed. (Error %u)\n", err);
        return 1;
    }
    // The closing has filled pixels that are not ink. Cutting with the thresholded region removes
    // them again, and since no connection step follows, the parts of a character joined by the
    // closing remain one candidate.
    if (d.m_bIntersectionActive && (err = mv::intersection(*regions, ink, regions)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Intersection failed. (Error %u)\n", err);
        return 1;
    }
    return selectBySize(d, regions);
}

// The order matters. Gaps are closed before the connection, so that a broken character becomes one
// component, and sizes are checked only after partitioning and intersection, on the final shapes.
// The closing works on a copy, because ink is needed again for the intersection.
int segmentByThreshold(const CDtc_Ocr2& d, const CImage* image, const CRoi_Rectangle& moved, const mv::Object& work,
                       mv::Object* chars)
{
    unsigned char lo = 0, hi = 0;
    if (inkInterval(d, image, moved, &lo, &hi) != 0)
        return 1;
    mv::Object ink, regions;
    mv::Herror err = mv::threshold(work, &ink, lo, hi);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Thresholding failed. (Error %u)\n", err);
        return 1;
    }
    regions = ink;
    if (d.m_bMorphologyActive && d.m_lMorphologySize > 0 && closeCharacterGaps(d.m_lMorphologySize, &regions) != 0)
        return 1;
    if (connectRegions(&regions) != 0)
        return 1;
    // Codes in the region are no text: neither cut into pieces nor read.
    if ((err = mv::select_text_regions(regions, &regions)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Selecting text regions failed. (Error %u)\n", err);
        return 1;
    }
    if (shapeCandidates(d, ink, &regions) != 0)
        return 1;
    if (d.m_bNoBorderCharActive)
        dropBorderCharacters(work, &regions);
    // Puts the candidates into reading order. Classification follows this order, so without it the
    // characters of the text could come out mixed up.
    if ((err = mv::sort_region(regions, chars, "character", "true", "row")) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Sorting failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// Light characters on dark ground are inverted: the classifier reads dark ink.
int invertForClassifier(const CDtc_Ocr2& d, mv::Object* work)
{
    // Each segmentation method has its own polarity setting, and only that of the method in use
    // counts.
    const int polarity = d.m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL ? d.m_lTextModelPolarity : d.m_lPolarity;
    if (polarity != 1)
        return 0;
    mv::Object inverted;
    mv::Herror err = mv::H_MSG_TRUE;
    if ((err = mv::invert_image(*work, &inverted)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Inverting image failed! (Error %u)\n", err);
        return 1;
    }
    *work = inverted;
    return 0;
}

// The classified text before it becomes the result.
struct Word {
    // Confidences and score are fractions here; storeText scales them to percent. There may be
    // fewer confidences than characters, and storeText then takes 0 for the rest.
    std::string text;
    std::vector<double> confidence;
    double score = 0.0;
};

int classifyMlp(const CDtc_Ocr2& d, const mv::Object& chars, const mv::Object& work, Word* word)
{
    // Without a comparison the expression .* accepts any word, so the classifier is not steered
    // towards the reference.
    const char* expression = d.m_bCompareString && d.m_pszReferenceString ? d.m_pszReferenceString : ".*";
    mv::Tuple classes, conf, w, s;
    const mv::Herror err = mv::do_ocr_word_mlp(chars, work, mv::Tuple(d.m_hClassifier), expression,
                                               d.m_lNumAlternatives, d.m_lNumCorrections, &classes, &conf, &w, &s);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
        return 1;
    }
    word->text = w.S(0);
    word->score = s.D(0);
    for (std::size_t i = 0; i < conf.Length(); ++i)
        word->confidence.push_back(conf.D(i));
    return 0;
}

// One character at a time; the text ends at the first character without a class.
int classifyKnn(const CDtc_Ocr2& d, const mv::Object& chars, const mv::Object& work, int numChars, Word* word)
{
    LogMessage(2, "Warning: Classifier KNN does not take into account parameters ReferenceString, "
                  "NumAlternatives and NumCorrections!\n");
    // The library counts objects from 1, unlike the character indices used in the results.
    for (int k = 1; k <= numChars; ++k) {
        mv::Object one;
        mv::copy_obj(chars, &one, k, 1);
        mv::Tuple classes, conf;
        const mv::Herror err = mv::do_ocr_single_class_knn(one, work, mv::Tuple(d.m_hClassifier), d.m_lNumClasses,
                                                           d.m_lNumClasses, &classes, &conf);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
            return 1;
        }
        char c = '\0';
        double cf = -1.0;
        if (classes.Length() >= 2) {
            c = classes.S(0).empty() ? '\0' : classes.S(0)[0];
            // The confidence is the lead of the best class over the second: values of 0.9 and 0.3
            // give 0.6. With just one class there is nothing to compare with, and its own value is
            // taken.
            cf = conf.D(0) - conf.D(1);
        } else if (classes.Length() == 1) {
            c = classes.S(0).empty() ? '\0' : classes.S(0)[0];
            cf = conf.D(0);
        }
        // Stopping, not skipping, keeps the text aligned with the regions: character i still
        // belongs to region i when the labels are painted. It also keeps the starting confidence
        // of -1 out of the results.
        if (c == '\0')
            break;
        word->text.push_back(c);
        word->confidence.push_back(cf);
    }
    // No score from k-NN: a reference comparison cannot succeed.
    word->score = 0.0;
    return 0;
}

// Regions the classifier takes for no character (code modules, specks,
// edges) are no text: they neither read nor count. The rest are read.
int classifyCharacters(const CDtc_Ocr2& d, const mv::Object& work, mv::Object* chars, int* numChars, Word* word)
{
    mv::Object characters;
    mv::Herror err = mv::H_MSG_TRUE;
    if ((err = mv::select_ocr_characters(*chars, work, mv::Tuple(d.m_hClassifier), &characters)) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
        return 1;
    }
    *chars = characters;
    mv::Tuple count;
    mv::count_obj(*chars, &count);
    *numChars = static_cast<int>(count.I(0));
    // No characters is not an error. The word stays empty, the read goes on, and decidePass turns
    // it into a fail.
    if (*numChars <= 0)
        return 0;
    return d.m_eClassifier == OCR_CLASSIFIER_MLP ? classifyMlp(d, *chars, work, word)
                                                 : classifyKnn(d, *chars, work, *numChars, word);
}

// The characters in image coordinates.
int charactersInImage(const CDtc_Ocr2& d, const mv::Object& chars, int numChars, const mv::Tuple& fromRoi,
                      mv::Object* imageChars)
{
    *imageChars = chars;
    mv::Herror err = mv::H_MSG_TRUE;
    // The mapping is needed only for the rectified image, and with no characters there is nothing
    // to map.
    if (d.m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI && numChars > 0 &&
        (err = mv::affine_trans_region(chars, imageChars, fromRoi, "true")) != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Transforming regions failed. (Error %u)\n", err);
        return 1;
    }
    return 0;
}

// The smallest rotated rectangle around all characters.
void textRectangle(CDtc_Ocr2& d, const mv::Object& imageChars)
{
    // The characters are joined into one region first, so one rectangle comes out and not one for
    // each. If a call fails, the rectangle keeps the zeros of ResetResults and the read goes on.
    // Characters beyond a truncated text are still included.
    mv::Object all;
    mv::Tuple row, col, phi, l1, l2;
    if (mv::union1(imageChars, &all) == mv::H_MSG_TRUE &&
        mv::smallest_rectangle2(all, &row, &col, &phi, &l1, &l2) == mv::H_MSG_TRUE) {
        d.m_ResultRoi.m_dCenterRow = row.D(0);
        d.m_ResultRoi.m_dCenterCol = col.D(0);
        d.m_ResultRoi.m_dHalfWidth = l1.D(0);
        d.m_ResultRoi.m_dHalfHeight = l2.D(0);
        d.m_ResultRoi.m_dAngle = phi.D(0);
    }
}

// The text, its confidences and rectangle, the comparison with the reference
// and the quality check.
void storeText(CDtc_Ocr2& d, Word* word, const mv::Object& imageChars)
{
    // A class name may not smuggle a NUL into the text.
    word->text.resize(std::min(word->text.size(), word->text.find('\0')));
    int length = static_cast<int>(word->text.size());
    if (length <= 0)
        return;
    // With a limit of 5, a text of 8 characters is stored as its first 5 and marked as truncated.
    // A negative limit counts as 0.
    if (length > d.m_lMaxLengthDecodedString) {
        length = std::max(0, d.m_lMaxLengthDecodedString);
        d.m_bStringTruncated = true;
    }
    std::memcpy(d.m_pszDecodedString, word->text.data(), static_cast<std::size_t>(length));
    const std::vector<double>& confidence = word->confidence;
    // Stored in percent: a classifier value of 0.85 becomes 85 and passes the default threshold of
    // 80.
    for (int i = 0; i < length; ++i)
        d.m_pdConfidence[i] =
            (i < static_cast<int>(confidence.size()) ? confidence[static_cast<std::size_t>(i)] : 0.0) * 100.0;
    d.m_pszDecodedString[length] = '\0';
    d.m_lStringLength = length;
    textRectangle(d, imageChars);
    if (d.m_bCompareString) {
        d.m_dStringComparison = word->score * 100.0;
        d.m_dResult = d.m_dStringComparison;
        d.m_bStringComparison = d.m_dStringComparison >= d.m_dResultMin;
    } else {
        // Without a reference there is nothing to score, so any text that was read counts as 100.
        d.m_dResult = 100.0;
    }
    d.m_bQualityCheck = true;
    // Runs over all characters, not just to the first weak one, because each weak one may have to
    // be replaced. Replacement does not depend on m_bQualityVerificationActive, which only decides
    // whether the check affects the pass. The confidence of a replaced character is kept.
    for (int i = 0; i < length; ++i)
        if (d.m_pdConfidence[i] < d.m_dQualityThresholdMin) {
            d.m_bQualityCheck = false;
            // A NUL would cut the text short; the replacement is always printable.
            if (d.m_bQualityDefaultCharActive)
                d.m_pszDecodedString[i] = d.m_cQualityDefaultChar ? d.m_cQualityDefaultChar : '*';
        }
}

void decidePass(CDtc_Ocr2& d)
{
    d.m_bResultValid = true;
    // Turns the -1 of ResetResults, left when no text was stored, into a score of 0.
    if (d.m_dResult < 0.0)
        d.m_dResult = 0.0;
    // An empty text fails either way. Without a comparison the length is 0, and with one storeText
    // has returned before setting m_bStringComparison, so the next test fails it.
    d.m_bPass = d.m_lStringLength > 0 || d.m_bCompareString;
    if (d.m_bCompareString && !d.m_bStringComparison)
        d.m_bPass = false;
    if (d.m_bQualityVerificationActive && !d.m_bQualityCheck)
        d.m_bPass = false;
}

// Paints character k as k mod 255 + 1 into the label image and records its
// top and left pixel; false when a pixel lies outside the label image.
bool paintCharacter(CDtc_Ocr2& d, const mv::Object& imageChars, int k)
{
    mv::Object one;
    mv::copy_obj(imageChars, &one, k + 1, 1);
    mv::Tuple rows, cols;
    // If the pixels cannot be had, the character keeps its position of -1 and is not reported as
    // lying outside.
    if (mv::get_region_points(one, &rows, &cols) != mv::H_MSG_TRUE)
        return true;
    CImage& label = *d.m_pOverlayImage;
    bool inside = true;
    int minRow = -1, minCol = -1;
    for (std::size_t i = 0; i < rows.Length(); ++i) {
        // The points are in image coordinates, and the label image starts at the overlay origin.
        // The positions recorded below are relative to it, so adding m_lOverlayRow and
        // m_lOverlayCol gives the place in the image.
        const int y = static_cast<int>(rows.I(i)) - d.m_lOverlayRow, x = static_cast<int>(cols.I(i)) - d.m_lOverlayCol;
        if (y < 0 || x < 0 || y >= label.m_nRows || x >= label.m_nCols) {
            inside = false;
            continue;
        }
        // Labels run from 1 to 255 and then start again: character 254 gets 255 and character 255
        // gets 1. Where characters overlap, the later one overwrites the earlier.
        label.m_pPlane[0][static_cast<std::size_t>(y) * label.m_nCols + x] = static_cast<unsigned char>(k % 255 + 1);
        // Here -1 means no pixel yet. Row and column are minimised apart, so the pair is the top
        // left corner of the character's box and need not be a pixel of the character.
        minRow = minRow < 0 ? y : std::min(minRow, y);
        minCol = minCol < 0 ? x : std::min(minCol, x);
    }
    d.m_plCharRow[k] = minRow;
    d.m_plCharCol[k] = minCol;
    return inside;
}

// The label image of the characters over the bounding box of the moved search region.
int drawLabelImage(CDtc_Ocr2& d, const CImage* image, const CRoi_Rectangle& moved, const mv::Object& imageChars,
                   int numChars)
{
    double rmin, rmax, cmin, cmax;
    moved.GetBoundingBox(&rmin, &rmax, &cmin, &cmax);
    auto limit = [](double v, int n) { return std::clamp(static_cast<int>(v), 0, std::max(n - 1, 0)); };
    // The end is fixed first and the start is then held at or below it, so the size is at least 1.
    // In an image of 100 rows, a box from 95.2 to 120.7 gives rows 95 to 99, a label image of 5
    // rows.
    const int r1 = limit(std::ceil(rmax), image->m_nRows), c1 = limit(std::ceil(cmax), image->m_nCols);
    const int r0 = std::min(limit(std::floor(rmin), image->m_nRows), r1);
    const int c0 = std::min(limit(std::floor(cmin), image->m_nCols), c1);
    if (d.CreateOverlayImage(r1 - r0 + 1, c1 - c0 + 1) != 0)
        return 1;
    // Must be set before painting, since paintCharacter subtracts this origin from each pixel.
    d.m_lOverlayRow = r0;
    d.m_lOverlayCol = c0;
    // Painting takes one region for each stored character, so a text longer than the list would
    // ask for regions that do not exist.
    if (numChars < d.m_lStringLength) {
        LogMessage(1, "Error: Number of regions smaller than string length.\n");
        return 1;
    }
    bool outside = false;
    // The call stands before the or, so each character is painted even after one has been found
    // outside. The other way round, painting would stop there.
    for (int k = 0; k < d.m_lStringLength; ++k)
        outside = !paintCharacter(d, imageChars, k) || outside;
    if (outside)
        LogMessage(2, "Warning: Overlay out of image!\n");
    return 0;
}

} // namespace

// Runs the stages in order and returns 1 at the first error and 4 when the time is up. The limit
// is tested only between stages, so a long stage can overrun it. Results are written from
// storeText on; before that an early return leaves what ResetResults set.
int CDtc_Ocr2::Read(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer)
{
    if (checkReadInput(*this, image) != 0)
        return 1;
    // The pose is applied to a copy, so the region set by the user stays where it was for the next
    // run.
    CRoi_Rectangle moved;
    moved.Assign(m_ppRoi[0], false);
    const CTransformation identity;
    moved.Transform(pose ? pose : &identity);
    WorkImage w;
    if (makeWorkImage(*this, image, pose, moved, &w) != 0)
        return 1;
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    mv::Object chars;
    const int segmented = m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL
                              ? segmentByTextModel(*this, w.work, &chars)
                              : segmentByThreshold(*this, image, moved, w.work, &chars);
    if (segmented != 0)
        return 1;
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    // Comes after segmentation, whose grey interval or text model refers to the original grey
    // values. Inverting earlier would make the ink fall outside the interval.
    if (invertForClassifier(*this, &w.work) != 0)
        return 1;
    int numChars = 0;
    Word word;
    if (classifyCharacters(*this, w.work, &chars, &numChars, &word) != 0)
        return 1;
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    mv::Object imageChars;
    if (charactersInImage(*this, chars, numChars, w.fromRoi, &imageChars) != 0)
        return 1;
    storeText(*this, &word, imageChars);
    if (ReaderTimeout(this, timer, timeLimitMs, kTimeoutText) != 0)
        return 4;
    // A timeout just before this leaves the text stored, but m_bPass and m_bResultValid still
    // false.
    decidePass(*this);
    return drawLabelImage(*this, image, moved, imageChars, numChars);
}

int CDtc_Ocr2::PrintResults(FILE* stream)
{
    PrintToStream(stream, 3, "Results of Ocr2 detector:\n");
    PrintToStream(stream, 3, "\tTime: \t\t\t\t%d ms\n", m_lExecTime);
    PrintToStream(stream, 3, m_bPass ? "\tOverall result: \t\tPass\n" : "\tOverall result: \t\tFail\n");
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, 3, "\tDecoded string: \t\t%s\n", m_pszDecodedString);
    // Confidences are in percent and positions are relative to the label image; -1 marks a
    // character for which no pixel was painted.
    for (int i = 0; i < m_lStringLength; ++i) {
        PrintToStream(stream, 3, "\tConfidence char %2d: \t\t%1.3f\n", i, m_pdConfidence[i]);
        PrintToStream(stream, 3, "\tPosition char %2d: \t\t%d, %d\n", i, m_plCharRow[i], m_plCharCol[i]);
    }
    PrintToStream(stream, 3, "\tString length: \t\t\t%d\n", m_lStringLength);
    PrintToStream(stream, 3, "\tString truncated: \t\t%d\n", m_bStringTruncated);
    PrintToStream(stream, 3, "\tString comparison: \t\t%1.3f\n", m_dStringComparison);
    PrintToStream(stream, 3, "\tBoolean string comparison: \t%d\n", m_bStringComparison);
    return 0;
}

int CDtc_Ocr2::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of Ocr2 detector: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", RoiSlotTypeName(this, 0));
    PrintToStream(stream, 3, "\tSegmentation method: \t\t%s\n",
                  m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL ? "TextModel" : "Thresholding");
    PrintToStream(stream, 3, "\tParameters for classification:\n");
    // The name can be null, and the %s format needs a string.
    PrintToStream(stream, 3, "\tFont: \t\t\t\t%s\n", m_pszFontFileName ? m_pszFontFileName : "");
    PrintToStream(stream, 3, "\tNumAlternatives: \t\t%d\n", m_lNumAlternatives);
    PrintToStream(stream, 3, "\tNumCorrections: \t\t%d\n", m_lNumCorrections);
    return 0;
}

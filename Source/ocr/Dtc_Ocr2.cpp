/*
 * Configures an OCR detector, builds its text model and font classifier, and keeps the results of
 * a reading. Teach releases the old models, creates a text model from the member parameters and
 * loads the classifier that FontFilePath selects; m_bTaught becomes true only when all of this
 * worked. Execute runs Read under a timer. The library handles, the strings and the result buffers
 * belong to the detector: ClearModels frees the handles, the setters replace the strings, and
 * ResetResults blanks the buffers without reallocating them.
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

// The position is the font index minus one: index 5 is DotPrint.omc and index 17 OCRA.omc.
// Inserting or reordering entries would change the meaning of stored indexes, and the count of 29
// is repeated in OcrStandardFontName and Teach.
const char* const kFonts[] = {
    "Document.omc", "Document_A-Z+.omc", "Document_0-9.omc", "Document_0-9A-Z.omc", "DotPrint.omc",
    "DotPrint_A-Z+.omc", "DotPrint_0-9.omc", "DotPrint_0-9+.omc", "DotPrint_0-9A-Z.omc", "HandWritten_0-9.omc",
    "Industrial.omc", "Industrial_A-Z+.omc", "Industrial_0-9.omc", "Industrial_0-9+.omc", "Industrial_0-9A-Z.omc",
    "MICR.omc", "OCRA.omc", "OCRA-A-Z+.omc", "OCRA_0-9.omc", "OCRA_0-9A-Z.omc", "OCRB.omc", "OCRB_A-Z+.omc",
    "OCRB_0-9.omc", "OCRB_0-9A-Z.omc", "OCRB_passport.omc", "Pharma.omc", "Pharma_0-9.omc", "Pharma_0-9A-Z.omc",
    "SEMI.omc"};
// Indexed directly by m_lTextModelPolarity; Teach rejects values other than 0 and 1 before the
// lookup.
const char* const kOcrPolarity[] = {"dark_on_light", "light_on_dark"};

// The copy belongs to the caller and is freed with delete[]. Null comes back for null input and
// also when the allocation fails, so users of the stored strings have to allow for null.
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

// The text model takes its switches as the words true and false, not as numbers.
const char* flag(bool v) { return v ? "true" : "false"; }

} // namespace

const char* OcrStandardFontName(int index)
{
    // Index 0 means the customer's own font file and, like any index outside 1 to 29, gives null.
    return index >= 1 && index <= 29 ? kFonts[index - 1] : nullptr;
}

CDtc_Ocr2::CDtc_Ocr2(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    m_bTeachRequired = true;
    m_bTaught = false;
    // A negative handle means that nothing is loaded; ClearModels relies on it to know what to
    // release.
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
    // Copied to the heap because SetFontFileName and the destructor release it with delete[].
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
    // The buffers have a fixed size, one entry per character and one more byte for the terminator.
    // They must exist, and m_pOverlayImage must be null, before ResetResults below writes to the
    // first and deletes the second.
    m_pszDecodedString = new char[OCR_MAX_STRING_LENGTH + 1];
    m_pdConfidence = new double[OCR_MAX_STRING_LENGTH];
    m_plCharRow = new int[OCR_MAX_STRING_LENGTH];
    m_plCharCol = new int[OCR_MAX_STRING_LENGTH];
    m_pOverlayImage = nullptr;
    m_eTeachFault = OCR_TEACH_FAULT_NOT_TAUGHT;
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

void CDtc_Ocr2::ClearModels()
{
    if (m_hTextModel >= 0)
        mv::clear_text_model(mv::Tuple(m_hTextModel));
    // The classifier type decides which library call releases the handle, so m_eClassifier may be
    // reset only after this block.
    if (m_hClassifier >= 0) {
        if (m_eClassifier == OCR_CLASSIFIER_MLP)
            mv::clear_ocr_class_mlp(mv::Tuple(m_hClassifier));
        else if (m_eClassifier == OCR_CLASSIFIER_KNN)
            mv::clear_ocr_class_knn(mv::Tuple(m_hClassifier));
    }
    // With the handles back at -1 a repeated call releases nothing twice; Teach and the destructor
    // both depend on that.
    m_hTextModel = -1;
    m_hClassifier = -1;
    m_eClassifier = OCR_CLASSIFIER_UNSPECIFIED;
    m_bTaught = false;
}

int CDtc_Ocr2::SetRoi(CRoi* roi, unsigned int index)
{
    if (SetReaderSearchRoi(this, roi, index) != 0)
        return -1;
    // An accepted region invalidates the overlay image; a rejected one has returned above and
    // leaves it in place.
    delete m_pOverlayImage;
    m_pOverlayImage = nullptr;
    return 0;
}

// Null removes the structure, and Teach then leaves that parameter of the text model alone. The
// old string is freed before the copy is made, so text must not point into it. The same holds for
// the two setters below.
int CDtc_Ocr2::SetTextLineStructure(const char* text)
{
    delete[] m_pszTextLineStructure;
    m_pszTextLineStructure = copyText(text);
    return 0;
}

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

// Having no reference string counts as valid and gives 0.
int CDtc_Ocr2::IsReferenceStringInvalid()
{
    return m_pszReferenceString ? ReferenceExpressionInvalid(m_pszReferenceString) : 0;
}

// Returns 2 without a reference string, 3 when the buffer cannot be allocated, and otherwise the
// result of the conversion.
int CDtc_Ocr2::MakeReferenceStringLiteral()
{
    if (!m_pszReferenceString)
        return 2;
    // Two bytes per character plus five: a string of 3 characters gets 11 bytes. The variable goes
    // in as the buffer size and is read afterwards as the number of bytes used.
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

// Replaces any earlier overlay with a blank one. It lives until the next call, an accepted SetRoi,
// ResetResults or the destructor.
int CDtc_Ocr2::CreateOverlayImage(int rows, int columns)
{
    delete m_pOverlayImage;
    m_pOverlayImage = new (std::nothrow) CImage();
    if (!m_pOverlayImage || InitializeSingleChannel(m_pOverlayImage, rows, columns) != 0) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return -1;
    }
    m_pOverlayImage->Fill(0);
    return 0;
}

int CDtc_Ocr2::ResetResults()
{
    delete m_pOverlayImage;
    m_pOverlayImage = nullptr;
    ClearDetectorResult(this);
    m_lStringLength = 0;
    m_bStringTruncated = false;
    // Clears the terminator's byte too, so the decoded string is a valid empty string before the
    // first reading.
    std::memset(m_pszDecodedString, 0, OCR_MAX_STRING_LENGTH + 1);
    std::fill(m_pdConfidence, m_pdConfidence + OCR_MAX_STRING_LENGTH, 0.0);
    m_dStringComparison = 0.0;
    m_bStringComparison = m_bQualityCheck = m_bCharacterCut = false;
    m_ResultRoi.m_dCenterRow = m_ResultRoi.m_dCenterCol = m_ResultRoi.m_dHalfWidth = m_ResultRoi.m_dHalfHeight =
        m_ResultRoi.m_dAngle = 0.0;
    m_lOverlayRow = m_lOverlayCol = 0;
    // -1 marks a character without a position, since 0 is a real row and column.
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
    std::vector<Param> params = {
        {"char_height", mv::Tuple(d.m_lTextModelCharHeight)},
        {"char_width", mv::Tuple(d.m_lTextModelCharWidth)},
        {"stroke_width", mv::Tuple(static_cast<double>(d.m_fStrokeWidth))},
        {"base_line_tolerance", mv::Tuple(static_cast<double>(d.m_fBaseLineTolerance))},
        {"polarity", mv::Tuple(kOcrPolarity[d.m_lTextModelPolarity])},
        {"uppercase_only", mv::Tuple(flag(d.m_bUpperCaseOnly))},
        {"is_dotprint", mv::Tuple(flag(d.m_bIsDotPrint))},
        {"is_imprinted", mv::Tuple(flag(d.m_bIsImprinted))},
        {"eliminate_horizontal_lines", mv::Tuple(flag(d.m_bEliminateHorizontalLines))},
        {"max_line_num", mv::Tuple(d.m_lMaxLineNum)},
        {"return_interpunctations", mv::Tuple(flag(d.m_bReturnInterpunctations))},
        {"return_separators", mv::Tuple(flag(d.m_bReturnSeparators))},
        {"add_fragments", mv::Tuple(flag(d.m_bAddFragments))}};
    // An absent structure is skipped instead of being sent as an empty text.
    if (d.m_pszTextLineStructure)
        params.push_back({"text_line_structure", mv::Tuple(d.m_pszTextLineStructure)});
    params.push_back({"persistance", mv::Tuple(flag(d.m_bPersistance))});
    // Stops at the first parameter that is refused. Those before it are already set, which is why
    // Teach discards the whole model on a failure.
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

} // namespace

std::string CDtc_Ocr2::FontFilePath() const
{
    const char* standard = OcrStandardFontName(m_lFontIndex);
    std::string font = m_lFontIndex == 0 ? std::string(m_pszFontFileName ? m_pszFontFileName : "")
                                         : std::string(standard ? standard : "");
    if (m_lFontIndex != 0 && m_pszFontFileName) {
        // Standard fonts lie in the folder of the customer's font file.
        const std::string custom(m_pszFontFileName);
        const std::size_t slash = custom.find_last_of('/');
        if (slash != std::string::npos)
            font = custom.substr(0, slash + 1) + font;
    }
    return font;
}

// Failures return 0 as well; m_bTaught and m_eTeachFault tell how the teach went. Without an image
// the models are rebuilt from the current parameters and the teach pose is kept.
int CDtc_Ocr2::Teach(CImage* image, const CTransformation* pose)
{
    ClearModels();
    // The fault is set ahead of each stage, so that an early return leaves the reason of the stage
    // that failed.
    m_eTeachFault = OCR_TEACH_FAULT_IMAGE;
    if (image) {
        // A different size is adopted with a warning, whereas a wrong colour type or a missing
        // channel ends the teach.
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
    m_eTeachFault = OCR_TEACH_FAULT_MODEL;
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
    // Stored before the parameters are set, so that ClearModels can release the model if one of
    // them is refused.
    m_hTextModel = static_cast<int>(model.I(0));
    if (setTextModelParams(*this, model) != 0) {
        ClearModels();
        return 0;
    }
    const std::string font = FontFilePath();
    char extension[4];
    GetFileExtension(extension, font.c_str());
    // The file extension alone selects the classifier type. The standard fonts all end in omc and
    // are therefore read as MLP; okc files are read as KNN.
    if (std::strcmp(extension, "omc") == 0) {
        m_eClassifier = OCR_CLASSIFIER_MLP;
    } else if (std::strcmp(extension, "okc") == 0) {
        m_eClassifier = OCR_CLASSIFIER_KNN;
    } else {
        m_eTeachFault = OCR_TEACH_FAULT_FONT_TYPE;
        LogMessage(1, "Error: Ocr2 classifier with invalid extension.\n");
        ClearModels();
        return 0;
    }
    m_eTeachFault = OCR_TEACH_FAULT_FONT_READ;
    mv::Tuple classifier, classes;
    err = m_eClassifier == OCR_CLASSIFIER_MLP ? mv::read_ocr_class_mlp(font, &classifier)
                                              : mv::read_ocr_class_knn(font, &classifier);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Reading Ocr2 classifier failed. (Error %u)\n", err);
        ClearModels();
        return 0;
    }
    // From here on ClearModels also releases the classifier, using the type chosen above.
    m_hClassifier = static_cast<int>(classifier.I(0));
    err = m_eClassifier == OCR_CLASSIFIER_MLP ? mv::get_params_ocr_class_mlp(classifier, &classes)
                                              : mv::get_params_ocr_class_knn(classifier, &classes);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Getting number of classes from Ocr2 classifier failed. (Error %u)\n", err);
        ClearModels();
        return 0;
    }
    // The library returns one entry per class, so the tuple's length is the number of classes.
    m_lNumClasses = static_cast<int>(classes.Length());
    m_bTaught = true;
    m_eTeachFault = OCR_TEACH_FAULT_NONE;
    // Only a teach with an image sets the pose; a null pose is replaced by a default-constructed
    // transformation.
    if (image)
        m_TeachPose = pose ? *pose : CTransformation();
    return 0;
}

// TimedReaderRun supplies the timer, which goes to Read together with the time limit.
int CDtc_Ocr2::Execute(CImage* image, const CTransformation* pose, int timeLimitMs)
{
    return TimedReaderRun(*this, [&](TimerData* timer) { return Read(image, pose, timeLimitMs, timer); });
}

int CDtc_Ocr2::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "Ocr2 detector", m_lExecTime, m_bPass);
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, 3, "\tDecoded string: \t\t%s\n", m_pszDecodedString);
    // Only the first m_lStringLength entries belong to the reading; the rest of the buffers still
    // hold their reset values.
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
    // Every segmentation value other than the text model is printed as Thresholding.
    PrintToStream(stream, 3, "\tSegmentation method: \t\t%s\n",
                  m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL ? "TextModel" : "Thresholding");
    PrintToStream(stream, 3, "\tParameters for classification:\n");
    // The name can be null after SetFontFileName, and %s needs a real string, so an empty one is
    // printed.
    PrintToStream(stream, 3, "\tFont: \t\t\t\t%s\n", m_pszFontFileName ? m_pszFontFileName : "");
    PrintToStream(stream, 3, "\tNumAlternatives: \t\t%d\n", m_lNumAlternatives);
    PrintToStream(stream, 3, "\tNumCorrections: \t\t%d\n", m_lNumCorrections);
    return 0;
}

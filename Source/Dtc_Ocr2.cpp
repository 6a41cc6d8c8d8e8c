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

const char* const kFonts[] = {
    "Document.omc", "Document_A-Z+.omc", "Document_0-9.omc", "Document_0-9A-Z.omc", "DotPrint.omc",
    "DotPrint_A-Z+.omc", "DotPrint_0-9.omc", "DotPrint_0-9+.omc", "DotPrint_0-9A-Z.omc", "HandWritten_0-9.omc",
    "Industrial.omc", "Industrial_A-Z+.omc", "Industrial_0-9.omc", "Industrial_0-9+.omc", "Industrial_0-9A-Z.omc",
    "MICR.omc", "OCRA.omc", "OCRA-A-Z+.omc", "OCRA_0-9.omc", "OCRA_0-9A-Z.omc", "OCRB.omc", "OCRB_A-Z+.omc",
    "OCRB_0-9.omc", "OCRB_0-9A-Z.omc", "OCRB_passport.omc", "Pharma.omc", "Pharma_0-9.omc", "Pharma_0-9A-Z.omc",
    "SEMI.omc"};
const char* const kPolarity[] = {"dark_on_light", "light_on_dark"};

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

const char* OcrStandardFontName(int index)
{
    return index >= 1 && index <= 29 ? kFonts[index - 1] : nullptr;
}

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
    m_pszDecodedString = new char[OCR_MAX_STRING_LENGTH + 1];
    m_pdConfidence = new double[OCR_MAX_STRING_LENGTH];
    m_plCharRow = new int[OCR_MAX_STRING_LENGTH];
    m_plCharCol = new int[OCR_MAX_STRING_LENGTH];
    m_pOverlayImage = nullptr;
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
    delete m_pOverlayImage;
    m_pOverlayImage = nullptr;
    return 0;
}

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

int CDtc_Ocr2::IsReferenceStringInvalid()
{
    return m_pszReferenceString ? ReferenceExpressionInvalid(m_pszReferenceString) : 0;
}

int CDtc_Ocr2::MakeReferenceStringLiteral()
{
    if (!m_pszReferenceString)
        return 2;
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
    m_pOverlayImage->Fill(0);
    return 0;
}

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

int CDtc_Ocr2::Teach(CImage* image, const CTransformation* pose)
{
    ClearModels();
    if (image) {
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
    m_hTextModel = static_cast<int>(model.I(0));
    struct Param {
        const char* name;
        mv::Tuple value;
    };
    std::vector<Param> params = {
        {"char_height", mv::Tuple(m_lTextModelCharHeight)},
        {"char_width", mv::Tuple(m_lTextModelCharWidth)},
        {"stroke_width", mv::Tuple(static_cast<double>(m_fStrokeWidth))},
        {"base_line_tolerance", mv::Tuple(static_cast<double>(m_fBaseLineTolerance))},
        {"polarity", mv::Tuple(kPolarity[m_lTextModelPolarity])},
        {"uppercase_only", mv::Tuple(flag(m_bUpperCaseOnly))},
        {"is_dotprint", mv::Tuple(flag(m_bIsDotPrint))},
        {"is_imprinted", mv::Tuple(flag(m_bIsImprinted))},
        {"eliminate_horizontal_lines", mv::Tuple(flag(m_bEliminateHorizontalLines))},
        {"max_line_num", mv::Tuple(m_lMaxLineNum)},
        {"return_interpunctations", mv::Tuple(flag(m_bReturnInterpunctations))},
        {"return_separators", mv::Tuple(flag(m_bReturnSeparators))},
        {"add_fragments", mv::Tuple(flag(m_bAddFragments))}};
    if (m_pszTextLineStructure)
        params.push_back({"text_line_structure", mv::Tuple(m_pszTextLineStructure)});
    params.push_back({"persistance", mv::Tuple(flag(m_bPersistance))});
    for (const Param& p : params) {
        err = mv::set_text_model_param(model, p.name, p.value);
        if (err != mv::H_MSG_TRUE) {
            if (std::strcmp(p.name, "persistance") == 0)
                LogMessage(1, "Error: Setting text model parameters failed. (Error %u)\n", err);
            else
                LogMessage(1, "Error: Setting text model parameter '%s' failed. (Error %u)\n", p.name, err);
            ClearModels();
            return 0;
        }
    }
    // The font: a standard font of the index, or the customer's file.
    std::string font = m_lFontIndex == 0 ? std::string(m_pszFontFileName ? m_pszFontFileName : "")
                                         : std::string(OcrStandardFontName(m_lFontIndex));
    if (m_lFontIndex != 0 && m_pszFontFileName) {
        // Standard fonts lie in the folder of the customer's font file.
        const std::string custom(m_pszFontFileName);
        const std::size_t slash = custom.find_last_of('/');
        if (slash != std::string::npos)
            font = custom.substr(0, slash + 1) + font;
    }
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
    m_lNumClasses = static_cast<int>(classes.Length());
    m_bTaught = true;
    if (image)
        m_TeachPose = pose ? *pose : CTransformation();
    return 0;
}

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

int CDtc_Ocr2::Read(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer)
{
    if (!image) {
        LogMessage(1, "Error: Invalid image pointer!\n");
        return 1;
    }
    if (m_bTeachRequired && !m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return 1;
    }
    if (m_hClassifier < 0) {
        LogMessage(1, "Error: Classifier not available!\n");
        return 1;
    }
    if (CheckReaderInput(this, image) != 0)
        return 1;
    if (m_lMaxLengthDecodedString > OCR_MAX_STRING_LENGTH) {
        LogMessage(1, "Error: MaxLengthDecodedString %d exceeds limit of %d!\n", m_lMaxLengthDecodedString,
                   OCR_MAX_STRING_LENGTH);
        return 1;
    }
    if (m_eTextOrientation != OCR_ORIENTATION_HORIZONTAL_IN_IMAGE &&
        m_eTextOrientation != OCR_ORIENTATION_HORIZONTAL_IN_ROI) {
        LogMessage(1, "Error: Invalid value for text orientation!\n");
        return 1;
    }
    const CRoi* search = m_lNumRoi > 0 ? m_ppRoi[0] : nullptr;
    if (!search) {
        LogMessage(1, "Error: ROI not existing!\n");
        return 1;
    }
    const char* timeoutText = "Warning: CDtc_Ocr2::Execute() timed out.\n";
    CRoi_Rectangle moved;
    moved.Assign(search, false);
    const CTransformation identity;
    moved.Transform(pose ? pose : &identity);
    mv::Object img, work;
    mv::Herror err = GenImageOverPlane(&img, image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating image failed! (Error %u)\n", err);
        return 1;
    }
    mv::Tuple toRoi, fromRoi;
    if (m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_IMAGE) {
        if (SearchDomainImage(search, image, pose, &work) != 0)
            return 1;
    } else {
        int columns = 0, rows = 0;
        GetRoiSize(&columns, &moved, &rows);
        err = mv::vector_angle_to_rigid(moved.GetCenterRow(), moved.GetCenterCol(), moved.GetAngle(),
                                        (rows - 1) / 2.0, (columns - 1) / 2.0, 0.0, &toRoi);
        if (err == mv::H_MSG_TRUE)
            err = mv::affine_trans_image_size(img, &work, toRoi, "bilinear", std::max(columns, 1), std::max(rows, 1));
        if (err == mv::H_MSG_TRUE)
            err = mv::hom_mat2d_invert(toRoi, &fromRoi);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Rectifying search region failed! (Error %u)\n", err);
            return 1;
        }
    }
    if (ReaderTimeout(this, timer, timeLimitMs, timeoutText) != 0)
        return 4;

    mv::Object chars;
    if (m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL) {
        mv::Tuple result;
        err = mv::find_text(work, mv::Tuple(m_hTextModel), &result);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Finding text failed. (Error %u)\n", err);
            return 1;
        }
        err = mv::get_text_object(&chars, result, "all_lines");
        mv::clear_text_result(result);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Getting text object failed. (Error %u)\n", err);
            return 1;
        }
    } else {
        unsigned char lo = m_ucThresholdMin, hi = m_ucThresholdMax;
        if (m_bThresholdAutoActive) {
            unsigned char split = 0;
            double means[2] = {0, 0}, deviations[2] = {0, 0};
            CImage view(image->m_pPlane[0], image->m_nRows, image->m_nCols);
            if (ComputeRoiGreyStatistics(&moved, &view, &split, means, deviations) != 0)
                return 1;
            ComputeDynamicThreshold(split, m_fThresholdFactor, means, m_lPolarity, &lo, &hi);
        }
        mv::Object ink, regions;
        err = mv::threshold(work, &ink, lo, hi);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Thresholding failed. (Error %u)\n", err);
            return 1;
        }
        regions = ink;
        if (m_bMorphologyActive && m_lMorphologySize > 0) {
            const int s = m_lMorphologySize, k = s / 2 + 1;
            mv::Object line1, line2;
            err = mv::closing_rectangle1(regions, &regions, 1, s);
            if (err == mv::H_MSG_TRUE)
                err = mv::closing_rectangle1(regions, &regions, s, 1);
            if (err == mv::H_MSG_TRUE)
                err = mv::gen_rectangle2(&line1, k, k, M_PI / 4, k, 0);
            if (err == mv::H_MSG_TRUE)
                err = mv::closing(regions, line1, &regions);
            if (err == mv::H_MSG_TRUE)
                err = mv::gen_rectangle2(&line2, k, k, 3 * M_PI / 4, k, 0);
            if (err == mv::H_MSG_TRUE)
                err = mv::closing(regions, line2, &regions);
            if (err != mv::H_MSG_TRUE) {
                LogMessage(1, "Error: Closing failed. (Error %u)\n", err);
                return 1;
            }
        }
        mv::Tuple saved;
        if ((err = mv::get_system("max_connection", &saved)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Failed to get system parameter 'max_connection'. (Error %u)\n", err);
            return 1;
        }
        if ((err = mv::set_system("max_connection", 200)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Failed to set system parameter 'max_connection'. (Error %u)\n", err);
            return 1;
        }
        err = mv::connection(regions, &regions);
        mv::set_system("max_connection", saved);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Connection failed. (Error %u)\n", err);
            return 1;
        }
        // Codes in the region are no text: neither cut into pieces nor read.
        if ((err = mv::select_text_regions(regions, &regions)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Selecting text regions failed. (Error %u)\n", err);
            return 1;
        }
        if (m_bPartitioningActive &&
            (err = mv::partition_dynamic(regions, &regions, m_lCharWidth, m_fPartitioningPercent)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Partitioning of blobs failed. (Error %u)\n", err);
            return 1;
        }
        if (m_bIntersectionActive && (err = mv::intersection(regions, ink, &regions)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Intersection failed. (Error %u)\n", err);
            return 1;
        }
        mv::Tuple features, mins, maxs;
        if (m_bHeightSelectActive) {
            features.append(mv::TupleValue("height"));
            mins.append(mv::TupleValue(m_fHeightSelectFactorMin * m_lCharHeight));
            maxs.append(mv::TupleValue(m_fHeightSelectFactorMax * m_lCharHeight));
        }
        if (m_bWidthSelectActive) {
            features.append(mv::TupleValue("width"));
            mins.append(mv::TupleValue(m_fWidthSelectFactorMin * m_lCharWidth));
            maxs.append(mv::TupleValue(m_fWidthSelectFactorMax * m_lCharWidth));
        }
        if (m_bAreaSelectActive) {
            features.append(mv::TupleValue("area"));
            mins.append(mv::TupleValue(static_cast<double>(m_fAreaSelectFactorMin) * m_lCharHeight * m_lCharWidth));
            maxs.append(mv::TupleValue(static_cast<double>(m_fAreaSelectFactorMax) * m_lCharHeight * m_lCharWidth));
        }
        if (features.Length() > 0 &&
            (err = mv::select_shape(regions, &regions, features, "and", mins, maxs)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Selecting shape failed. (Error %u)\n", err);
            return 1;
        }
        if (m_bNoBorderCharActive) {
            mv::Object domain, border;
            mv::Tuple rows, cols;
            mv::get_domain(work, &domain);
            mv::get_region_contour(domain, &rows, &cols);
            mv::gen_region_points(&border, rows, cols);
            mv::select_shape_proto(regions, border, &regions, "overlaps_abs", 0, 0);
        }
        if ((err = mv::sort_region(regions, &chars, "character", "true", "row")) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Sorting failed. (Error %u)\n", err);
            return 1;
        }
    }
    if (ReaderTimeout(this, timer, timeLimitMs, timeoutText) != 0)
        return 4;
    const int polarity = m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL ? m_lTextModelPolarity : m_lPolarity;
    if (polarity == 1) {
        mv::Object inverted;
        if ((err = mv::invert_image(work, &inverted)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Inverting image failed! (Error %u)\n", err);
            return 1;
        }
        work = inverted;
    }

    // Regions the classifier takes for no character (code modules, specks,
    // edges) are no text: they neither read nor count.
    {
        mv::Object characters;
        if ((err = mv::select_ocr_characters(chars, work, mv::Tuple(m_hClassifier), &characters)) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
            return 1;
        }
        chars = characters;
    }
    mv::Tuple count;
    mv::count_obj(chars, &count);
    const int numChars = static_cast<int>(count.I(0));
    std::string word;
    std::vector<double> confidence;
    double score = 0.0;
    if (numChars > 0) {
        if (m_eClassifier == OCR_CLASSIFIER_MLP) {
            const char* expression = m_bCompareString && m_pszReferenceString ? m_pszReferenceString : ".*";
            mv::Tuple classes, conf, w, s;
            err = mv::do_ocr_word_mlp(chars, work, mv::Tuple(m_hClassifier), expression, m_lNumAlternatives,
                                      m_lNumCorrections, &classes, &conf, &w, &s);
            if (err != mv::H_MSG_TRUE) {
                LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
                return 1;
            }
            word = w.S(0);
            score = s.D(0);
            for (std::size_t i = 0; i < conf.Length(); ++i)
                confidence.push_back(conf.D(i));
        } else {
            LogMessage(2, "Warning: Classifier KNN does not take into account parameters ReferenceString, "
                          "NumAlternatives and NumCorrections!\n");
            for (int k = 1; k <= numChars; ++k) {
                mv::Object one;
                mv::copy_obj(chars, &one, k, 1);
                mv::Tuple classes, conf;
                err = mv::do_ocr_single_class_knn(one, work, mv::Tuple(m_hClassifier), m_lNumClasses, m_lNumClasses,
                                                  &classes, &conf);
                if (err != mv::H_MSG_TRUE) {
                    LogMessage(1, "Error: Classifying characters failed. (Error %u)\n", err);
                    return 1;
                }
                char c = '\0';
                double cf = -1.0;
                if (classes.Length() >= 2) {
                    c = classes.S(0).empty() ? '\0' : classes.S(0)[0];
                    cf = conf.D(0) - conf.D(1);
                } else if (classes.Length() == 1) {
                    c = classes.S(0).empty() ? '\0' : classes.S(0)[0];
                    cf = conf.D(0);
                }
                if (c == '\0')
                    break;
                word.push_back(c);
                confidence.push_back(cf);
            }
            // No score from k-NN: a reference comparison cannot succeed.
            score = 0.0;
        }
    }
    if (ReaderTimeout(this, timer, timeLimitMs, timeoutText) != 0)
        return 4;
    // Characters back into image coordinates.
    mv::Object imageChars = chars;
    if (m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI && numChars > 0) {
        if ((err = mv::affine_trans_region(chars, &imageChars, fromRoi, "true")) != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Transforming regions failed. (Error %u)\n", err);
            return 1;
        }
    }
    // A class name may not smuggle a NUL into the text.
    word.resize(std::min(word.size(), word.find('\0')));
    int length = static_cast<int>(word.size());
    if (length > 0) {
        if (length > m_lMaxLengthDecodedString) {
            length = std::max(0, m_lMaxLengthDecodedString);
            m_bStringTruncated = true;
        }
        std::memcpy(m_pszDecodedString, word.data(), static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            m_pdConfidence[i] = (i < static_cast<int>(confidence.size()) ? confidence[static_cast<std::size_t>(i)] : 0.0) * 100.0;
        m_pszDecodedString[length] = '\0';
        m_lStringLength = length;
        mv::Object all;
        mv::Tuple row, col, phi, l1, l2;
        if (mv::union1(imageChars, &all) == mv::H_MSG_TRUE &&
            mv::smallest_rectangle2(all, &row, &col, &phi, &l1, &l2) == mv::H_MSG_TRUE) {
            m_ResultRoi.m_dCenterRow = row.D(0);
            m_ResultRoi.m_dCenterCol = col.D(0);
            m_ResultRoi.m_dHalfWidth = l1.D(0);
            m_ResultRoi.m_dHalfHeight = l2.D(0);
            m_ResultRoi.m_dAngle = phi.D(0);
        }
        if (m_bCompareString) {
            m_dStringComparison = score * 100.0;
            m_dResult = m_dStringComparison;
            m_bStringComparison = m_dStringComparison >= m_dResultMin;
        } else {
            m_dResult = 100.0;
        }
        m_bQualityCheck = true;
        for (int i = 0; i < length; ++i)
            if (m_pdConfidence[i] < m_dQualityThresholdMin) {
                m_bQualityCheck = false;
                // A NUL would cut the text short; the replacement is always printable.
                if (m_bQualityDefaultCharActive)
                    m_pszDecodedString[i] = m_cQualityDefaultChar ? m_cQualityDefaultChar : '*';
            }
    }
    if (ReaderTimeout(this, timer, timeLimitMs, timeoutText) != 0)
        return 4;
    m_bResultValid = true;
    if (m_dResult < 0.0)
        m_dResult = 0.0;
    m_bPass = m_lStringLength > 0 || m_bCompareString;
    if (m_bCompareString && !m_bStringComparison)
        m_bPass = false;
    if (m_bQualityVerificationActive && !m_bQualityCheck)
        m_bPass = false;

    // Label image over the bounding box of the moved search region.
    double rmin, rmax, cmin, cmax;
    moved.GetBoundingBox(&rmin, &rmax, &cmin, &cmax);
    auto limit = [](double v, int n) { return std::clamp(static_cast<int>(v), 0, std::max(n - 1, 0)); };
    const int r1 = limit(std::ceil(rmax), image->m_nRows), c1 = limit(std::ceil(cmax), image->m_nCols);
    const int r0 = std::min(limit(std::floor(rmin), image->m_nRows), r1);
    const int c0 = std::min(limit(std::floor(cmin), image->m_nCols), c1);
    if (CreateOverlayImage(r1 - r0 + 1, c1 - c0 + 1) != 0)
        return 1;
    m_lOverlayRow = r0;
    m_lOverlayCol = c0;
    if (numChars < m_lStringLength) {
        LogMessage(1, "Error: Number of regions smaller than string length.\n");
        return 1;
    }
    bool outside = false;
    for (int k = 0; k < m_lStringLength; ++k) {
        mv::Object one;
        mv::copy_obj(imageChars, &one, k + 1, 1);
        mv::Tuple rows, cols;
        if (mv::get_region_points(one, &rows, &cols) != mv::H_MSG_TRUE)
            continue;
        int minRow = -1, minCol = -1;
        for (std::size_t i = 0; i < rows.Length(); ++i) {
            const int y = static_cast<int>(rows.I(i)) - r0, x = static_cast<int>(cols.I(i)) - c0;
            if (y < 0 || x < 0 || y >= m_pOverlayImage->m_nRows || x >= m_pOverlayImage->m_nCols) {
                outside = true;
                continue;
            }
            m_pOverlayImage->m_pPlane[0][static_cast<std::size_t>(y) * m_pOverlayImage->m_nCols + x] =
                static_cast<unsigned char>(k % 255 + 1);
            minRow = minRow < 0 ? y : std::min(minRow, y);
            minCol = minCol < 0 ? x : std::min(minCol, x);
        }
        m_plCharRow[k] = minRow;
        m_plCharCol[k] = minCol;
    }
    if (outside)
        LogMessage(2, "Warning: Overlay out of image!\n");
    return 0;
}

int CDtc_Ocr2::PrintResults(FILE* stream)
{
    PrintToStream(stream, 3, "Results of Ocr2 detector:\n");
    PrintToStream(stream, 3, "\tTime: \t\t\t\t%d ms\n", m_lExecTime);
    PrintToStream(stream, 3, m_bPass ? "\tOverall result: \t\tPass\n" : "\tOverall result: \t\tFail\n");
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, 3, "\tDecoded string: \t\t%s\n", m_pszDecodedString);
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
    PrintToStream(stream, 3, "\tFont: \t\t\t\t%s\n", m_pszFontFileName ? m_pszFontFileName : "");
    PrintToStream(stream, 3, "\tNumAlternatives: \t\t%d\n", m_lNumAlternatives);
    PrintToStream(stream, 3, "\tNumCorrections: \t\t%d\n", m_lNumCorrections);
    return 0;
}

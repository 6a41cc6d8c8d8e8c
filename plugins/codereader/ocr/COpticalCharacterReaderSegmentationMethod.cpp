/*
 * Lets the user pick how characters are segmented and writes the choice into the current OCR
 * reader at once. A change of row resizes the character box on the image, runs the detector and
 * then emits segementationChanged(), on which the host swaps its segmentation tabs. updateData()
 * and uploadData() move the same value between reader and box with the box's signals blocked, so
 * neither sets off that chain.
 */
#include "COpticalCharacterReaderSegmentationMethod.h"

#include "CodeReaderUi.h"
#include "COPticalCharacterReaderInfo.h"
#include "Dtc_Ocr2.h"
#include "OcrUiSupport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const char* const kOpticalCharacterReaderSegmentationMethodContext = "COpticalCharacterReaderSegmentationMethod";
// The order must match the OCR_SEGMENTATION constants, because the row number itself is stored in
// m_eSegmentation.
const char* const kMethodKeys[] = {"m_Thresholding", "m_Halcontextmodel"};
} // namespace

COpticalCharacterReaderSegmentationMethod::COpticalCharacterReaderSegmentationMethod(QWidget* parent)
    : QWidget(parent)
{
    m_pMethod = new QComboBox(this);
    // The two rows start without text; they must exist before reloadString() below names them.
    m_pMethod->addItem(QString(), QVariant());
    m_pMethod->addItem(QString(), QVariant());
    m_pMethod->setCurrentIndex(OCR_SEGMENTATION_TEXT_MODEL);
    m_pLabel = new QLabel(this);
    auto* column = new QVBoxLayout();
    column->addWidget(m_pLabel);
    column->addSpacing(2);
    column->addWidget(m_pMethod);
    column->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(column);
    row->addStretch(1);
    reloadString();
    XWUi::fw()->registerLanguageSwitch(this);
    // Connected last, so selecting the initial row above does not run the detector.
    connect(m_pMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COpticalCharacterReaderSegmentationMethod::onSegmentationChanged);
}

COpticalCharacterReaderSegmentationMethod::~COpticalCharacterReaderSegmentationMethod()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
}

void COpticalCharacterReaderSegmentationMethod::updateData(CDetectorInfo* info, bool resultsOnly)
{
    const QSignalBlocker block(m_pMethod);
    m_pDetectorInfo = info;
    if (resultsOnly || !info || !info->detector())
        return;
    // Anything other than thresholding is shown as the text model, so the box gets a valid row
    // whatever the reader holds.
    if (CDtc_Ocr2* reader = OcrUi::readerOf(info))
        m_pMethod->setCurrentIndex(reader->m_eSegmentation == OCR_SEGMENTATION_THRESHOLDING
                                       ? OCR_SEGMENTATION_THRESHOLDING
                                       : OCR_SEGMENTATION_TEXT_MODEL);
}

void COpticalCharacterReaderSegmentationMethod::uploadData()
{
    const QSignalBlocker block(m_pMethod);
    if (CDtc_Ocr2* reader = OcrUi::readerOf(XWUi::currentDetector()))
        reader->m_eSegmentation = m_pMethod->currentIndex();
}

void COpticalCharacterReaderSegmentationMethod::onSegmentationChanged(int row)
{
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    if (CDtc_Ocr2* reader = ocr ? ocr->reader() : nullptr) {
        reader->m_eSegmentation = row;
        // The box on the image shows the character size of the chosen method.
        if (row == OCR_SEGMENTATION_THRESHOLDING)
            ocr->resizeCharacterBox(reader->m_lCharWidth, reader->m_lCharHeight);
        else
            ocr->resizeCharacterBox(reader->m_lTextModelCharWidth, reader->m_lTextModelCharHeight);
        // The run needs the new method in the reader, so it follows the assignment above.
        ocr->execute();
    }
    // Sent even when there is no OCR reader, so listeners still follow the box.
    emit segementationChanged(row);
}

void COpticalCharacterReaderSegmentationMethod::reloadString()
{
    XWUi::setItemTexts(m_pMethod, kOpticalCharacterReaderSegmentationMethodContext, kMethodKeys, 2);
    m_pLabel->setText(XWUi::tr(kOpticalCharacterReaderSegmentationMethodContext, "m_Segmentation method"));
}

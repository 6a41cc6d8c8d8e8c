/*
 * Edits the second half of the text-model settings: five switches, the text-line structure, the
 * base-line tolerance and the text orientation. An edit emits teachParamChanged(), after which the
 * host calls uploadData() to write all inputs to the current reader at once. A change of
 * orientation first turns the character box on the image and then joins the same path.
 * updateData() goes the other way, with the inputs' signals blocked so that filling them does not
 * count as an edit.
 */
#include "COpticalCharacterReaderSegmentationTab2.h"

#include "CodeReaderUi.h"
#include "COPticalCharacterReaderInfo.h"
#include "Dtc_Ocr2.h"
#include "OcrUiSupport.h"

#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char* const kOpticalCharacterReaderSegmentationTab2Context = "COpticalCharacterReaderSegmentationTab2";
// The index ties a text to its switch: reloadString(), updateData() and uploadData() address the
// same five positions, so reordering one means reordering them all.
const char* const kSwitchKeys[] = {"m_Eliminate horizontal Lines", "m_Add fragments", "m_Imprinted",
                                   "m_Return interpunctuation", "m_Return seperators"};
} // namespace

COpticalCharacterReaderSegmentationTab2::COpticalCharacterReaderSegmentationTab2(QWidget* parent) : QWidget(parent)
{
    // Taken by reference to the pointer, so the loop fills the array itself and not a copy.
    for (QCheckBox*& box : m_pSwitch)
        box = new QCheckBox(this);
    // Starting state until updateData() shows a reader: fragments, punctuation and separators on,
    // the other two off.
    m_pSwitch[1]->setChecked(true);
    m_pSwitch[3]->setChecked(true);
    m_pSwitch[4]->setChecked(true);
    m_pStructureLabel = new QLabel(this);
    m_pStructure = new QLineEdit(this);
    m_pToleranceLabel = new QLabel(this);
    m_pTolerance = new QSpinBox(this);
    m_pTolerance->setRange(0, 40);
    m_pTolerance->setValue(15);
    m_pTolerance->setSuffix(QStringLiteral(" %"));
    m_pOrientationLabel = new QLabel(this);
    m_pOrientation = new QComboBox(this);
    // Row 0 must stay the orientation along the image and row 1 that of the region, since the row
    // number is stored in the reader.
    m_pOrientation->addItem(QString());
    m_pOrientation->addItem(QString());
    m_pOrientation->setCurrentIndex(0);
    m_pOrientation->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pOrientation->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    reloadString();

    auto* left = new QVBoxLayout();
    for (QCheckBox* box : m_pSwitch)
        left->addWidget(box);
    auto* middle = new QVBoxLayout();
    middle->addSpacing(10);
    middle->addLayout(OcrUi::pair(m_pStructureLabel, m_pStructure));
    middle->addStretch(1);
    middle->addLayout(OcrUi::pair(m_pToleranceLabel, m_pTolerance));
    middle->addStretch(1);
    middle->addLayout(OcrUi::pair(m_pOrientationLabel, m_pOrientation));
    middle->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addStretch(1);
    row->addLayout(middle);
    row->addStretch(16);

    for (QCheckBox* box : m_pSwitch)
        connect(box, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab2::teachParamChanged);
    connect(m_pTolerance, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &COpticalCharacterReaderSegmentationTab2::teachParamChanged);
    // editingFinished() waits for Enter or loss of focus, so a half-typed structure is not
    // uploaded with each key.
    connect(m_pStructure, &QLineEdit::editingFinished, this, &COpticalCharacterReaderSegmentationTab2::teachParamChanged);
    // Has its own slot because the character box must turn before the change is announced.
    connect(m_pOrientation, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COpticalCharacterReaderSegmentationTab2::onTextOrientationChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

COpticalCharacterReaderSegmentationTab2::~COpticalCharacterReaderSegmentationTab2()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
}

QList<QObject*> COpticalCharacterReaderSegmentationTab2::inputs() const
{
    // Everything updateData() fills has to be listed here, or its signal would cause an upload
    // halfway through the filling.
    return {m_pSwitch[0], m_pSwitch[1], m_pSwitch[2], m_pSwitch[3], m_pSwitch[4],
            m_pStructure, m_pTolerance, m_pOrientation};
}

void COpticalCharacterReaderSegmentationTab2::updateData(CDetectorInfo* info, bool resultsOnly)
{
    const OcrUi::BlockAll block(inputs());
    m_pDetectorInfo = info;
    CDtc_Ocr2* r = OcrUi::readerOf(info);
    // A results-only call leaves the inputs untouched, so an execution does not overwrite a
    // structure still being typed.
    if (resultsOnly || !r)
        return;
    m_pSwitch[0]->setChecked(r->m_bEliminateHorizontalLines);
    m_pSwitch[1]->setChecked(r->m_bAddFragments);
    m_pSwitch[2]->setChecked(r->m_bIsImprinted);
    m_pSwitch[3]->setChecked(r->m_bReturnInterpunctations);
    m_pSwitch[4]->setChecked(r->m_bReturnSeparators);
    // The reader may hold no structure at all; a null pointer is shown as an empty field, the
    // counterpart of what uploadData() writes.
    m_pStructure->setText(r->m_pszTextLineStructure ? QString::fromLocal8Bit(r->m_pszTextLineStructure) : QString());
    // "Any" has no row: the box shows the region's orientation.
    m_pOrientation->setCurrentIndex(r->m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_IMAGE ? 0 : 1);
    m_pTolerance->setValue(static_cast<int>(static_cast<double>(r->m_fBaseLineTolerance) * 100.0));
}

void COpticalCharacterReaderSegmentationTab2::uploadData()
{
    const OcrUi::BlockAll block(inputs());
    CDtc_Ocr2* r = OcrUi::readerOf(XWUi::currentDetector());
    if (!r)
        return;
    r->m_bEliminateHorizontalLines = m_pSwitch[0]->isChecked();
    r->m_bAddFragments = m_pSwitch[1]->isChecked();
    r->m_bIsImprinted = m_pSwitch[2]->isChecked();
    r->m_bReturnInterpunctations = m_pSwitch[3]->isChecked();
    r->m_bReturnSeparators = m_pSwitch[4]->isChecked();
    // The reader holds a fraction while the box shows percent: 15 % is stored as 0.15, and the
    // upper limit of 40 % as 0.4.
    r->m_fBaseLineTolerance = static_cast<float>(m_pTolerance->value() / 100.0);
    // The slot for the orientation box does not store the row; this is where it reaches the
    // reader.
    r->m_eTextOrientation = m_pOrientation->currentIndex();
    // An empty structure is no structure, never an empty one.
    const QByteArray structure = m_pStructure->text().toLocal8Bit();
    // The bytes are kept in a local variable so that the pointer stays valid during the call.
    r->SetTextLineStructure(structure.isEmpty() ? nullptr : structure.constData());
}

void COpticalCharacterReaderSegmentationTab2::reloadString()
{
    for (int n = 0; n < 5; ++n)
        m_pSwitch[n]->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab2Context, kSwitchKeys[n]));
    m_pStructureLabel->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab2Context, "m_Textline structure"));
    m_pToleranceLabel->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab2Context, "m_Baseline structure"));
    m_pOrientationLabel->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab2Context, "m_Text orientation"));
    XWUi::setItemTexts(m_pOrientation, kOpticalCharacterReaderSegmentationTab2Context, OcrUi::kOrientationKeys, 2);
}

void COpticalCharacterReaderSegmentationTab2::onTextOrientationChanged(int row)
{
    if (auto* ocr = XWUi::current<COPticalCharacterReaderInfo>()) {
        // Zero serves for text along the image and is also the fallback when there is no overlay
        // or no region to take an angle from.
        float angle = 0.f;
        if (row != OCR_ORIENTATION_HORIZONTAL_IN_IMAGE) {
            CImageWidgetOverlay* overlay = ocr->imageWidgetOverlay();
            // With several regions the first one decides the angle. The emptiness test must come
            // before first(), which needs an element.
            if (overlay && !overlay->getROIs().isEmpty())
                angle = overlay->getROIs().first()->angle();
        }
        ocr->rotateCharacterBox(angle);
    }
    // Follows the rotation, so the host applies the change with the box already turned.
    emit teachParamChanged();
}

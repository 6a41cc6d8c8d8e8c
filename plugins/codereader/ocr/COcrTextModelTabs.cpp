/*
 * Builds the two pages that set how the OCR reader segments text, and moves values between their
 * controls and the reader's fields. updateData fills the controls from a detector while their
 * signals are blocked; uploadData writes them back to whichever detector is current in the UI. An
 * edit leaves a page as teachParamChanged or dataChanged, and the pages do not call uploadData
 * themselves. Character size and the turning of the character box take a shorter path: their slots
 * act on the current detector first and emit the signal afterwards.
 */
#include "COcrTextModelTabs.h"

#include "COPticalCharacterReaderInfo.h"
#include "CodeReaderUi.h"
#include "Dtc_Ocr2.h"

#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
const char* const kContext1 = "COpticalCharacterReaderSegmentationTab1";
const char* const kContext2 = "COpticalCharacterReaderSegmentationTab2";
// uploadData stores the row number itself as the polarity, so the order of these keys fixes what a
// stored 0 or 1 means.
const char* const kPolarityKeys[] = {"m_DarkToLight", "m_LightToDark"};
// Row 0 has to stay the image orientation: updateData selects it for
// OCR_ORIENTATION_HORIZONTAL_IN_IMAGE and row 1 for every other value.
const char* const kOrientationKeys[] = {"m_Horizontal in image", "m_Horizontal in ROI"};
// Entry n labels m_pSwitch[n]. updateData and uploadData address the switches by fixed index, so a
// new order here must be repeated in both.
const char* const kSwitchKeys[] = {"m_Eliminate horizontal Lines", "m_Add fragments", "m_Imprinted",
                                   "m_Return interpunctuation", "m_Return seperators"};

// A null info and a detector of another type both give null, because qobject_cast accepts either;
// callers need only one test.
CDtc_Ocr2* readerOf(CDetectorInfo* info)
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    return ocr ? ocr->reader() : nullptr;
}

// The returned layout has no parent yet. The caller must add it to another layout, which then
// takes ownership.
QVBoxLayout* pair(QLabel* label, QWidget* control)
{
    auto* box = new QVBoxLayout();
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(label);
    box->addWidget(control);
    return box;
}

// Blocks the signals of all given objects for as long as it lives. Each QSignalBlocker puts back
// the state it found, so blocks may be nested. It has to be a named local variable: an unnamed
// temporary would lift the block at the end of its own statement.
struct BlockAll
{
    std::vector<QSignalBlocker> blockers;
    explicit BlockAll(const QList<QObject*>& objects)
    {
        blockers.reserve(size_t(objects.size()));
        for (QObject* o : objects)
            blockers.emplace_back(o);
    }
};
} // namespace

// ================================================================== text model 1

COpticalCharacterReaderSegmentationTab1::COpticalCharacterReaderSegmentationTab1(QWidget* parent) : QWidget(parent)
{
    auto makeSize = [this](int value) {
        auto* size = new CSingleThreshold(this, false, false, 0);
        size->setValue(value);
        size->disableColor(true);
        size->setSuffix(QStringLiteral(" px"));
        size->setRange(5, 200);
        return size;
    };
    m_pHeight = makeSize(48);
    m_pWidth = makeSize(34);
    m_pStroke = new CSingleThresholdF(this, false, false, 0);
    m_pStroke->setValue(9.0f);
    m_pStroke->disableColor(true);
    m_pStroke->setSuffix(QStringLiteral(" px"));
    m_pStroke->setRange(1.0f, 40.0f);
    m_pLinesLabel = new QLabel(this);
    m_pLines = new QSpinBox(this);
    m_pLines->setValue(1);
    m_pLines->setRange(1, 5);
    m_pPolarityLabel = new QLabel(this);
    m_pPolarity = new QComboBox(this);
    // The two rows start empty and must exist before reloadString gives them their texts.
    m_pPolarity->addItem(QString());
    m_pPolarity->addItem(QString());
    // as wide as its longest item in every language
    m_pPolarity->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pPolarity->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pUpperCase = new QCheckBox(this);
    m_pDotPrint = new QCheckBox(this);
    m_pShowBox = new QCheckBox(this);
    m_pShowBox->setChecked(true);
    m_pShowSegmentation = new QCheckBox(this);
    m_pShowSegmentation->setChecked(true);
    m_pLengthLabel = new QLabel(this);
    m_pLength = new QSpinBox(this);
    m_pLength->setRange(1, 512);
    // Needs every control above to exist, since it uses their pointers without a test.
    reloadString();

    auto* left = new QVBoxLayout();
    left->addStretch();
    left->addWidget(m_pHeight);
    left->addStretch();
    left->addWidget(m_pWidth);
    left->addStretch();
    left->addWidget(m_pStroke);
    left->addStretch();
    auto* middle = new QVBoxLayout();
    middle->addStretch();
    middle->addLayout(pair(m_pPolarityLabel, m_pPolarity));
    middle->addStretch();
    middle->addLayout(pair(m_pLengthLabel, m_pLength));
    middle->addStretch();
    middle->addLayout(pair(m_pLinesLabel, m_pLines));
    middle->addStretch();
    auto* right = new QVBoxLayout();
    right->addWidget(m_pUpperCase);
    right->addWidget(m_pDotPrint);
    right->addSpacing(2);
    right->addWidget(m_pShowBox);
    right->addWidget(m_pShowSegmentation);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addStretch(1);
    row->addLayout(middle);
    row->addStretch(1);
    row->addLayout(right);
    // The stretch factors 1, 1 and 6 share the spare width and keep the columns to the left: of 80
    // spare pixels, the two gaps get about 10 each and the right edge about 60.
    row->addStretch(6);

    // Connected only after the starting values are set, so building the page announces no change.
    // Height and width go through slots of their own because uploadData does not copy them.
    connect(m_pHeight, &CSingleThreshold::dataChanged, this,
            &COpticalCharacterReaderSegmentationTab1::onCharacterHeightSliderChanged);
    connect(m_pWidth, &CSingleThreshold::dataChanged, this,
            &COpticalCharacterReaderSegmentationTab1::onCharacterWidthSliderChanged);
    connect(m_pStroke, &CSingleThresholdF::dataChanged, this, &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    // In Qt 5 this signal also has a text form, so QOverload must pick the int one. The number is
    // dropped, as teachParamChanged is connected without it.
    connect(m_pLines, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    connect(m_pUpperCase, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    connect(m_pDotPrint, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    // The overlay switches and the length limit emit dataChanged rather than teachParamChanged,
    // which lets a receiver tell them from the parameters that concern teaching.
    connect(m_pShowBox, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::dataChanged);
    connect(m_pShowSegmentation, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::dataChanged);
    connect(m_pLength, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &COpticalCharacterReaderSegmentationTab1::dataChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

COpticalCharacterReaderSegmentationTab1::~COpticalCharacterReaderSegmentationTab1()
{
    // Withdraws the pointer that the constructor registered, before the object is gone.
    XWUi::fw()->unregisterLanguageSwitch(this);
}

// The controls that BlockAll silences. A control added to the page belongs here too, or loading a
// detector would look like an edit by the user.
QList<QObject*> COpticalCharacterReaderSegmentationTab1::inputs() const
{
    return {m_pHeight,  m_pWidth,   m_pStroke,           m_pLines, m_pPolarity, m_pUpperCase,
            m_pDotPrint, m_pShowBox, m_pShowSegmentation, m_pLength};
}

void COpticalCharacterReaderSegmentationTab1::updateData(CDetectorInfo* info, bool resultsOnly)
{
    const BlockAll block(inputs());
    // Remembered even when nothing else is loaded. With resultsOnly the controls stay as they are,
    // so a new result does not overwrite entries still being edited.
    m_pDetectorInfo = info;
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (resultsOnly || !r)
        return;
    m_pHeight->setValue(r->m_lTextModelCharHeight);
    m_pWidth->setValue(r->m_lTextModelCharWidth);
    m_pStroke->setValue(r->m_fStrokeWidth);
    // QSpinBox limits the number to its range of 1 to 5: a stored 9 shows as 5, and the next
    // uploadData stores that 5.
    m_pLines->setValue(r->m_lMaxLineNum);
    // Keeps the index on an existing row: a stored 2 selects row 1, and -1 selects row 0 instead
    // of clearing the box.
    m_pPolarity->setCurrentIndex(std::clamp(r->m_lTextModelPolarity, 0, 1));
    m_pUpperCase->setChecked(r->m_bUpperCaseOnly);
    m_pDotPrint->setChecked(r->m_bIsDotPrint);
    m_pShowBox->setChecked(ocr->m_bShowCharacterBox);
    m_pShowSegmentation->setChecked(ocr->m_bShowSegmentationOverlay);
    m_pLength->setValue(r->m_lMaxLengthDecodedString);
}

void COpticalCharacterReaderSegmentationTab1::uploadData()
{
    const BlockAll block(inputs());
    // The target is the current detector, not the m_pDetectorInfo that updateData remembered.
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (!r)
        return;
    r->m_fStrokeWidth = m_pStroke->value();
    r->m_lMaxLineNum = m_pLines->value();
    r->m_lTextModelPolarity = m_pPolarity->currentIndex();
    r->m_bUpperCaseOnly = m_pUpperCase->isChecked();
    r->m_bIsDotPrint = m_pDotPrint->isChecked();
    // The font is the file the classification tab chose.
    r->m_lFontIndex = 0;
    // The two overlay switches belong to the detector info, not to the reader, and are set through
    // its methods.
    ocr->showCharacterBox(m_pShowBox->isChecked());
    ocr->showSegmentationOverlay(m_pShowSegmentation->isChecked());
    r->m_lMaxLengthDecodedString = m_pLength->value();
}

void COpticalCharacterReaderSegmentationTab1::reloadString()
{
    m_pHeight->setLabel(XWUi::tr(kContext1, "m_Character height"), true);
    m_pWidth->setLabel(XWUi::tr(kContext1, "m_Character width"), true);
    m_pStroke->setLabel(XWUi::tr(kContext1, "m_Stroke width"), true);
    m_pLinesLabel->setText(XWUi::tr(kContext1, "m_Max. number of lines"));
    m_pPolarityLabel->setText(XWUi::tr(kContext1, "m_Polarity"));
    XWUi::setItemTexts(m_pPolarity, kContext1, kPolarityKeys, 2);
    m_pUpperCase->setText(XWUi::tr(kContext1, "m_Upper case only"));
    m_pDotPrint->setText(XWUi::tr(kContext1, "m_Dotprint"));
    m_pShowBox->setText(XWUi::tr(kContext1, "m_Overlay character box"));
    m_pShowSegmentation->setText(XWUi::tr(kContext1, "m_Overlay segmentation"));
    m_pLengthLabel->setText(XWUi::tr(kContext1, "m_Max. string length"));
}

// Stores the height itself, before the signal goes out, because uploadData leaves it out. The box
// needs both sizes: moving the height from 48 to 60 at width 34 asks for a box of 34 by 60. The
// signal is emitted even without a reader.
void COpticalCharacterReaderSegmentationTab1::onCharacterHeightSliderChanged()
{
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    if (CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr) {
        r->m_lTextModelCharHeight = m_pHeight->value();
        ocr->resizeCharacterBox(m_pWidth->value(), m_pHeight->value());
    }
    emit teachParamChanged();
}

// Counterpart of the height slot. updateData blocks both sliders, so loading a detector does not
// come through here and resize the box.
void COpticalCharacterReaderSegmentationTab1::onCharacterWidthSliderChanged()
{
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    if (CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr) {
        r->m_lTextModelCharWidth = m_pWidth->value();
        ocr->resizeCharacterBox(m_pWidth->value(), m_pHeight->value());
    }
    emit teachParamChanged();
}

// ================================================================== text model 2

COpticalCharacterReaderSegmentationTab2::COpticalCharacterReaderSegmentationTab2(QWidget* parent) : QWidget(parent)
{
    // The reference to the pointer is needed so that the loop fills the array itself and not a
    // copy of each entry.
    for (QCheckBox*& box : m_pSwitch)
        box = new QCheckBox(this);
    // These are only starting states; updateData replaces them once a detector with a reader is
    // loaded.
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
    middle->addLayout(pair(m_pStructureLabel, m_pStructure));
    middle->addStretch(1);
    middle->addLayout(pair(m_pToleranceLabel, m_pTolerance));
    middle->addStretch(1);
    middle->addLayout(pair(m_pOrientationLabel, m_pOrientation));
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
    // editingFinished comes on Enter or loss of focus, so a half-typed structure does not emit
    // teachParamChanged at every key.
    connect(m_pStructure, &QLineEdit::editingFinished, this, &COpticalCharacterReaderSegmentationTab2::teachParamChanged);
    connect(m_pOrientation, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COpticalCharacterReaderSegmentationTab2::onTextOrientationChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

COpticalCharacterReaderSegmentationTab2::~COpticalCharacterReaderSegmentationTab2()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
}

// Has to list every control that updateData sets, for the same reason as on the first page.
QList<QObject*> COpticalCharacterReaderSegmentationTab2::inputs() const
{
    return {m_pSwitch[0], m_pSwitch[1], m_pSwitch[2], m_pSwitch[3], m_pSwitch[4],
            m_pStructure, m_pTolerance, m_pOrientation};
}

void COpticalCharacterReaderSegmentationTab2::updateData(CDetectorInfo* info, bool resultsOnly)
{
    const BlockAll block(inputs());
    m_pDetectorInfo = info;
    CDtc_Ocr2* r = readerOf(info);
    if (resultsOnly || !r)
        return;
    m_pSwitch[0]->setChecked(r->m_bEliminateHorizontalLines);
    m_pSwitch[1]->setChecked(r->m_bAddFragments);
    m_pSwitch[2]->setChecked(r->m_bIsImprinted);
    m_pSwitch[3]->setChecked(r->m_bReturnInterpunctations);
    m_pSwitch[4]->setChecked(r->m_bReturnSeparators);
    // No structure shows as an empty field, and uploadData turns an empty field back into null.
    // Both directions use the local 8-bit encoding and must change together.
    m_pStructure->setText(r->m_pszTextLineStructure ? QString::fromLocal8Bit(r->m_pszTextLineStructure) : QString());
    // "Any" has no row: the box shows the region's orientation.
    m_pOrientation->setCurrentIndex(r->m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_IMAGE ? 0 : 1);
    m_pTolerance->setValue(static_cast<int>(static_cast<double>(r->m_fBaseLineTolerance) * 100.0));
}

void COpticalCharacterReaderSegmentationTab2::uploadData()
{
    const BlockAll block(inputs());
    CDtc_Ocr2* r = readerOf(XWUi::currentDetector());
    if (!r)
        return;
    r->m_bEliminateHorizontalLines = m_pSwitch[0]->isChecked();
    r->m_bAddFragments = m_pSwitch[1]->isChecked();
    r->m_bIsImprinted = m_pSwitch[2]->isChecked();
    r->m_bReturnInterpunctations = m_pSwitch[3]->isChecked();
    r->m_bReturnSeparators = m_pSwitch[4]->isChecked();
    // The box shows percent and the reader holds a fraction: 15 % is stored as 0.15.
    r->m_fBaseLineTolerance = static_cast<float>(m_pTolerance->value() / 100.0);
    // The row number is stored directly, so the rows must follow the values of the orientation
    // constants.
    r->m_eTextOrientation = m_pOrientation->currentIndex();
    // An empty structure is no structure, never an empty one.
    const QByteArray structure = m_pStructure->text().toLocal8Bit();
    // constData points into the byte array, which therefore has to stay alive through the call.
    r->SetTextLineStructure(structure.isEmpty() ? nullptr : structure.constData());
}

void COpticalCharacterReaderSegmentationTab2::reloadString()
{
    for (int n = 0; n < 5; ++n)
        m_pSwitch[n]->setText(XWUi::tr(kContext2, kSwitchKeys[n]));
    m_pStructureLabel->setText(XWUi::tr(kContext2, "m_Textline structure"));
    m_pToleranceLabel->setText(XWUi::tr(kContext2, "m_Baseline structure"));
    m_pOrientationLabel->setText(XWUi::tr(kContext2, "m_Text orientation"));
    XWUi::setItemTexts(m_pOrientation, kContext2, kOrientationKeys, 2);
}

// Only turns the character box; the orientation itself reaches the reader through uploadData.
void COpticalCharacterReaderSegmentationTab2::onTextOrientationChanged(int row)
{
    if (auto* ocr = XWUi::current<COPticalCharacterReaderInfo>()) {
        float angle = 0.f;
        // For text that follows the region, the box takes the angle of the overlay's first region:
        // a region at 30 gives a box at 30. Without an overlay or a region the angle stays 0, as
        // it does for the image row.
        if (row != OCR_ORIENTATION_HORIZONTAL_IN_IMAGE) {
            CImageWidgetOverlay* overlay = ocr->imageWidgetOverlay();
            if (overlay && !overlay->getROIs().isEmpty())
                angle = overlay->getROIs().first()->angle();
        }
        ocr->rotateCharacterBox(angle);
    }
    emit teachParamChanged();
}

/*
 * Edits the first half of the text-model settings and keeps them in step with the OCR reader. Most
 * inputs only emit a signal, and the host then calls uploadData() to write them; the character
 * height and width are the exception, as their slots write to the reader directly and resize the
 * box on the image. updateData() fills the inputs from a detector, and showCharacterSize()
 * refreshes just the size after a run. Code that sets inputs blocks their signals first, so
 * showing a value is never mistaken for an edit. Reading uses the detector passed in, writing uses
 * the one currently selected.
 */
#include "COpticalCharacterReaderSegmentationTab1.h"

#include "CodeReaderUi.h"
#include "COPticalCharacterReaderInfo.h"
#include "Dtc_Ocr2.h"
#include "OcrUiSupport.h"

#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char* const kOpticalCharacterReaderSegmentationTab1Context = "COpticalCharacterReaderSegmentationTab1";
} // namespace

COpticalCharacterReaderSegmentationTab1::COpticalCharacterReaderSegmentationTab1(QWidget* parent) : QWidget(parent)
{
    // Height and width share one setup so that both sliders have the same unit and the same range
    // of 5 to 200 pixels.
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
    // Two empty rows, filled by reloadString(); their indexes 0 and 1 are the polarity values
    // written to the reader.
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
    // A new spin box holds 0, so this range also lifts the starting value to 1; a maximum length
    // of zero cannot be entered.
    m_pLength->setRange(1, 512);
    // Needs every widget above to exist, since it sets a text on each label, slider, check box and
    // polarity row.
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
    middle->addLayout(OcrUi::pair(m_pPolarityLabel, m_pPolarity));
    middle->addStretch();
    middle->addLayout(OcrUi::pair(m_pLengthLabel, m_pLength));
    middle->addStretch();
    middle->addLayout(OcrUi::pair(m_pLinesLabel, m_pLines));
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
    row->addStretch(6);

    // The connections follow the initial values, so building the tab emits neither of its signals.
    // Height and width go through slots of their own because they also change the box on the
    // image.
    connect(m_pHeight, &CSingleThreshold::dataChanged, this,
            &COpticalCharacterReaderSegmentationTab1::onCharacterHeightSliderChanged);
    connect(m_pWidth, &CSingleThreshold::dataChanged, this,
            &COpticalCharacterReaderSegmentationTab1::onCharacterWidthSliderChanged);
    connect(m_pStroke, &CSingleThresholdF::dataChanged, this, &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    connect(m_pLines, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    // clicked() comes from the user and not from setChecked(), so filling the boxes from the
    // reader does not report a change.
    connect(m_pUpperCase, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    connect(m_pDotPrint, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::teachParamChanged);
    // The overlay switches and the string length go out as dataChanged(); the host then also
    // refreshes the thresholding tab, which shows the same values.
    connect(m_pShowBox, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::dataChanged);
    connect(m_pShowSegmentation, &QCheckBox::clicked, this, &COpticalCharacterReaderSegmentationTab1::dataChanged);
    connect(m_pLength, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &COpticalCharacterReaderSegmentationTab1::dataChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

COpticalCharacterReaderSegmentationTab1::~COpticalCharacterReaderSegmentationTab1()
{
    // Undoes the registration made in the constructor, so a later language switch does not reach a
    // destroyed tab.
    XWUi::fw()->unregisterLanguageSwitch(this);
}

QList<QObject*> COpticalCharacterReaderSegmentationTab1::inputs() const
{
    // The list that updateData() and uploadData() block. An input added to the tab belongs here
    // too, otherwise filling it would trigger an upload while the other inputs still show old
    // values.
    return {m_pHeight,  m_pWidth,   m_pStroke,           m_pLines, m_pPolarity, m_pUpperCase,
            m_pDotPrint, m_pShowBox, m_pShowSegmentation, m_pLength};
}

void COpticalCharacterReaderSegmentationTab1::updateData(CDetectorInfo* info, bool resultsOnly)
{
    const OcrUi::BlockAll block(inputs());
    // Remembered even for a results-only call, because showCharacterSize() reads the reader
    // through it.
    m_pDetectorInfo = info;
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    // None of these inputs shows a result, so after an execution the settings stay as they are on
    // screen.
    if (resultsOnly || !r)
        return;
    m_pHeight->setValue(r->m_lTextModelCharHeight);
    m_pWidth->setValue(r->m_lTextModelCharWidth);
    m_pStroke->setValue(r->m_fStrokeWidth);
    m_pLines->setValue(r->m_lMaxLineNum);
    // The box has two rows, so a stored value outside them is pulled to the nearest: 2 selects row
    // 1 and -1 selects row 0.
    m_pPolarity->setCurrentIndex(std::clamp(r->m_lTextModelPolarity, 0, 1));
    m_pUpperCase->setChecked(r->m_bUpperCaseOnly);
    m_pDotPrint->setChecked(r->m_bIsDotPrint);
    // The two overlay switches live in the detector info, not in the reader, as they concern the
    // display.
    m_pShowBox->setChecked(ocr->m_bShowCharacterBox);
    m_pShowSegmentation->setChecked(ocr->m_bShowSegmentationOverlay);
    m_pLength->setValue(r->m_lMaxLengthDecodedString);
}

void COpticalCharacterReaderSegmentationTab1::showCharacterSize()
{
    CDtc_Ocr2* r = OcrUi::readerOf(m_pDetectorInfo);
    if (!r)
        return;
    // Without the block, the new height would start the height slot, which would write to the
    // reader and resize the box with the old width still in its slider.
    const OcrUi::BlockAll block({m_pHeight, m_pWidth});
    m_pHeight->setValue(r->m_lTextModelCharHeight);
    m_pWidth->setValue(r->m_lTextModelCharWidth);
}

void COpticalCharacterReaderSegmentationTab1::uploadData()
{
    const OcrUi::BlockAll block(inputs());
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (!r)
        return;
    // Character height and width are left out on purpose of this list: their slots have already
    // stored them when the slider moved.
    r->m_fStrokeWidth = m_pStroke->value();
    r->m_lMaxLineNum = m_pLines->value();
    r->m_lTextModelPolarity = m_pPolarity->currentIndex();
    r->m_bUpperCaseOnly = m_pUpperCase->isChecked();
    r->m_bIsDotPrint = m_pDotPrint->isChecked();
    // The font is the file the classification tab chose.
    r->m_lFontIndex = 0;
    // Set through methods of the info object, whereas updateData() reads the matching flags
    // directly.
    ocr->showCharacterBox(m_pShowBox->isChecked());
    ocr->showSegmentationOverlay(m_pShowSegmentation->isChecked());
    r->m_lMaxLengthDecodedString = m_pLength->value();
}

void COpticalCharacterReaderSegmentationTab1::reloadString()
{
    m_pHeight->setLabel(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Character height"), true);
    m_pWidth->setLabel(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Character width"), true);
    m_pStroke->setLabel(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Stroke width"), true);
    m_pLinesLabel->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Max. number of lines"));
    m_pPolarityLabel->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Polarity"));
    // The count of 2 matches the rows added in the constructor; only their texts change, so the
    // selected row stays.
    XWUi::setItemTexts(m_pPolarity, kOpticalCharacterReaderSegmentationTab1Context, OcrUi::kPolarityKeys, 2);
    m_pUpperCase->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Upper case only"));
    m_pDotPrint->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Dotprint"));
    m_pShowBox->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Overlay character box"));
    m_pShowSegmentation->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Overlay segmentation"));
    m_pLengthLabel->setText(XWUi::tr(kOpticalCharacterReaderSegmentationTab1Context, "m_Max. string length"));
}

void COpticalCharacterReaderSegmentationTab1::onCharacterHeightSliderChanged()
{
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    if (CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr) {
        // Stored before the signal below, because the host's uploadData() does not write this
        // value.
        r->m_lTextModelCharHeight = m_pHeight->value();
        // The box takes width first, then height. Both come from the sliders: moving the height to
        // 60 beside a width of 34 gives a box of 34 by 60.
        ocr->resizeCharacterBox(m_pWidth->value(), m_pHeight->value());
    }
    // Emitted with or without a reader; the host ignores it as long as no detector is bound.
    emit teachParamChanged();
}

void COpticalCharacterReaderSegmentationTab1::onCharacterWidthSliderChanged()
{
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    if (CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr) {
        // Like the height, the width reaches the reader only here, not through uploadData().
        r->m_lTextModelCharWidth = m_pWidth->value();
        ocr->resizeCharacterBox(m_pWidth->value(), m_pHeight->value());
    }
    emit teachParamChanged();
}

/*
 * Edits the thresholding settings of an OCR reader and hands them over in both directions.
 * updateData copies the reader's values into the controls; uploadData writes the controls back to
 * the reader of the current detector and passes the two overlay switches to its info object. A
 * user's edit ends in dataChanged and does not itself write to the reader. The automatic and
 * manual groups act as a pair of which one is checked, kept so by their two click slots.
 */
#include "COCRSegmentationThresholding.h"

#include "CodeReaderUi.h"
#include "COPticalCharacterReaderInfo.h"
#include "Dtc_Ocr2.h"
#include "OcrUiSupport.h"

#include <CDoubleThreshold.h>
#include <CSingleThresholdF.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const char* const kOCRSegmentationThresholdingContext = "COCRSegmentationThresholding";
} // namespace

COCRSegmentationThresholding::COCRSegmentationThresholding(QWidget* parent) : QWidget(parent)
{
    m_pAuto = new QGroupBox(this);
    m_pAuto->setCheckable(true);
    m_pManual = new QGroupBox(this);
    m_pManual->setCheckable(true);
    // The correction factor runs from -1.5 to 1.5 in steps of 0.05 and starts at 0.
    m_pFactor = new CSingleThresholdF(this, false, false, 0);
    m_pFactor->setRange(-1.5f, 1.5f);
    m_pFactor->setSingleStep(0.05f);
    m_pFactor->setValue(0.f);
    m_pFactor->disableColor(true);
    m_pThreshold = new CDoubleThreshold(this, false, false);
    m_pThreshold->disableColor(true);
    // The limits are those of an unsigned char, so the casts in uploadData lose nothing.
    m_pThreshold->setRange(0, 255);
    m_pPolarityLabel = new QLabel(this);
    m_pPolarity = new QComboBox(this);
    m_pLengthLabel = new QLabel(this);
    m_pLength = new QSpinBox(this);
    m_pLength->setRange(1, 512);
    m_pMorphologyLabel = new QLabel(this);
    m_pMorphology = new QComboBox(this);
    // "Off" stands at index 0 and each size at the index of its own number, so the index can be
    // used as the size without a lookup. An entry put in between would shift the sizes stored in
    // the reader.
    m_pMorphology->addItem(QStringLiteral("Off"));
    for (int i = 1; i <= 20; ++i)
        m_pMorphology->addItem(QString::number(i));
    m_pShowBox = new QCheckBox(this);
    m_pShowBox->setChecked(true);
    m_pShowSegmentation = new QCheckBox(this);
    m_pShowSegmentation->setChecked(true);
    // Runs before the connections below, so filling in the texts cannot emit dataChanged during
    // construction.
    reloadString();

    // The threshold groups beside the reading settings, the display switches in
    // one row under both, narrow margins: the page fits the room the image
    // leaves at 1280x800.
    auto* autoBox = new QHBoxLayout(m_pAuto);
    autoBox->setContentsMargins(9, 2, 9, 4);
    autoBox->addWidget(m_pFactor);
    autoBox->addStretch();
    auto* manualBox = new QHBoxLayout(m_pManual);
    manualBox->setContentsMargins(9, 2, 9, 4);
    manualBox->addWidget(m_pThreshold);
    auto* left = new QVBoxLayout();
    left->addWidget(m_pAuto);
    left->addSpacing(2);
    left->addWidget(m_pManual);
    auto* switches = new QHBoxLayout();
    switches->addWidget(m_pShowBox);
    switches->addSpacing(20);
    switches->addWidget(m_pShowSegmentation);
    switches->addStretch();
    auto* right = new QVBoxLayout();
    right->setSpacing(2);
    right->addLayout(OcrUi::labelled(m_pPolarityLabel, m_pPolarity));
    right->addLayout(OcrUi::labelled(m_pLengthLabel, m_pLength));
    right->addLayout(OcrUi::labelled(m_pMorphologyLabel, m_pMorphology));
    right->addStretch();
    auto* row = new QHBoxLayout();
    row->addLayout(left);
    row->addSpacing(20);
    row->addLayout(right);
    row->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(9, 4, 9, 4);
    page->setSpacing(4);
    page->addLayout(row);
    page->addLayout(switches);
    page->addStretch();

    connect(m_pFactor, &CSingleThresholdF::dataChanged, this, &COCRSegmentationThresholding::dataChanged);
    connect(m_pThreshold, &CDoubleThreshold::dataChanged, this, &COCRSegmentationThresholding::dataChanged);
    // valueChanged and currentIndexChanged also fire when code sets the value, unlike clicked
    // below. That is why loading the page has to block these inputs.
    connect(m_pLength, QOverload<int>::of(&QSpinBox::valueChanged), this, &COCRSegmentationThresholding::dataChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COCRSegmentationThresholding::dataChanged);
    connect(m_pMorphology, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COCRSegmentationThresholding::dataChanged);
    connect(m_pShowBox, &QCheckBox::clicked, this, &COCRSegmentationThresholding::dataChanged);
    connect(m_pShowSegmentation, &QCheckBox::clicked, this, &COCRSegmentationThresholding::dataChanged);
    // Uses clicked, which comes from the user, and not toggled, which setChecked emits too. With
    // toggled, the two slots would set each other off.
    connect(m_pAuto, &QGroupBox::clicked, this, &COCRSegmentationThresholding::onAutomaticThresholdclicked);
    connect(m_pManual, &QGroupBox::clicked, this, &COCRSegmentationThresholding::onManualThresholdClicked);
    XWUi::fw()->registerLanguageSwitch(this);
}

COCRSegmentationThresholding::~COCRSegmentationThresholding() { XWUi::fw()->unregisterLanguageSwitch(this); }

// The controls that updateData and uploadData block while they run. A new control that emits
// dataChanged belongs in this list, or loading a reader would look like an edit.
QList<QObject*> COCRSegmentationThresholding::inputs() const
{
    return {m_pAuto, m_pManual, m_pFactor, m_pThreshold, m_pPolarity, m_pLength, m_pMorphology, m_pShowBox,
            m_pShowSegmentation};
}

// Loads the page from the reader. With resultsOnly set, after a run for instance, the controls are
// left alone, so an edit in progress is not overwritten.
void COCRSegmentationThresholding::updateData(CDetectorInfo* info, bool resultsOnly)
{
    // Lives to the end of the function, so it also covers the early return and releases the inputs
    // there.
    const OcrUi::BlockAll block(inputs());
    m_pDetectorInfo = info;
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (resultsOnly || !r)
        return;
    m_pAuto->setChecked(r->m_bThresholdAutoActive);
    // Derived from the one flag of the reader, so the groups never load both checked or both
    // unchecked.
    m_pManual->setChecked(!r->m_bThresholdAutoActive);
    m_pFactor->setValue(r->m_fThresholdFactor);
    m_pThreshold->setValues(r->m_ucThresholdMin, r->m_ucThresholdMax);
    m_pPolarity->setCurrentIndex(r->m_lPolarity);
    // ocr cannot be null from here on, because r was obtained through it.
    m_pShowBox->setChecked(ocr->m_bShowCharacterBox);
    m_pShowSegmentation->setChecked(ocr->m_bShowSegmentationOverlay);
    // The spin box limits the value to 1 to 512: a length of 600 shows as 512, and the next
    // uploadData writes 512 to the reader.
    m_pLength->setValue(r->m_lMaxLengthDecodedString);
    m_pMorphology->setCurrentIndex(r->m_lMorphologySize);
}

// Writes every setting at once, whichever control changed. The target is the detector that is
// current now; when that is no OCR reader, nothing is written.
void COCRSegmentationThresholding::uploadData()
{
    const OcrUi::BlockAll block(inputs());
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (!r)
        return;
    r->m_bThresholdAutoActive = m_pAuto->isChecked();
    r->m_fThresholdFactor = m_pFactor->value();
    r->m_ucThresholdMin = static_cast<unsigned char>(m_pThreshold->minimumValue());
    r->m_ucThresholdMax = static_cast<unsigned char>(m_pThreshold->maximumValue());
    r->m_lPolarity = m_pPolarity->currentIndex();
    r->m_lMaxLengthDecodedString = m_pLength->value();
    // One box feeds two settings: index 0 gives inactive and size 0, index 3 gives active and size
    // 3.
    r->m_bMorphologyActive = m_pMorphology->currentIndex() != 0;
    r->m_lMorphologySize = m_pMorphology->currentIndex();
    // The switches belong to the info object and not to the reader, and go through its methods
    // instead of being assigned.
    ocr->showCharacterBox(m_pShowBox->isChecked());
    ocr->showSegmentationOverlay(m_pShowSegmentation->isChecked());
}

void COCRSegmentationThresholding::reloadString()
{
    m_pAuto->setTitle(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Automatic threshold"));
    m_pManual->setTitle(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Manual threshold"));
    m_pFactor->setLabel(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Threshold correction factor"), true);
    m_pThreshold->setLabel(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Threshold"), true);
    m_pPolarityLabel->setText(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Polarity"));
    XWUi::setItemTexts(m_pPolarity, kOCRSegmentationThresholdingContext, OcrUi::kPolarityKeys, 2);
    m_pLengthLabel->setText(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Decoded string length"));
    m_pMorphologyLabel->setText(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Morphology"));
    m_pShowBox->setText(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Overlay character size"));
    m_pShowSegmentation->setText(XWUi::tr(kOCRSegmentationThresholdingContext, "m_Overlay segmentation"));
}

// Checks the manual group when this one is unchecked, and the reverse. setChecked emits no
// clicked, so the other slot does not run and dataChanged goes out once per click.
void COCRSegmentationThresholding::onAutomaticThresholdclicked(bool checked)
{
    m_pManual->setChecked(!checked);
    emit dataChanged();
}

// The mirror image of the slot above; a click on either group therefore leaves exactly one of them
// checked.
void COCRSegmentationThresholding::onManualThresholdClicked(bool checked)
{
    m_pAuto->setChecked(!checked);
    emit dataChanged();
}

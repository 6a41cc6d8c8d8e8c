/*
 * Edits the character size, the text orientation and the limits by which characters are selected,
 * and keeps the character box in the image in step. updateData and uploadData copy between the
 * reader and the controls, turning factors into percent and back. Most edits just emit
 * dataChanged, but a new size is written to the reader at once and resizes the box, and a new
 * orientation turns the box. The three selection limits live in parallel arrays, with index 0 for
 * height, 1 for width and 2 for area.
 */
#include "COCRSegmentationThresholding2.h"

#include "CodeReaderUi.h"
#include "COPticalCharacterReaderInfo.h"
#include "Dtc_Ocr2.h"
#include "OcrUiSupport.h"

#include <CDoubleThreshold.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <CSingleThreshold.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const char* const kOCRSegmentationThresholding2Context = "COCRSegmentationThresholding2";
// The order must match m_pRange and m_pActive: reloadString labels the ranges by this index, and
// updateData and uploadData use the same one for the reader's factors.
const char* const kRangeKeys[] = {"m_Height", "m_Width", "m_Area"};

// Captions left of their values, as wide as the widest of the group: the
// values stand in line below each other.
void alignCaptions(std::initializer_list<CThresholdBase*> widgets)
{
    // Two passes: the first finds the widest caption, the second gives that width to the whole
    // group. Captions of 40, 55 and 48 pixels all end at 55. A widget without a caption of its own
    // is passed over.
    int widest = 0;
    for (CThresholdBase* w : widgets)
        if (QLabel* caption = w->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Clears the minimum left by an earlier call before measuring. Otherwise the captions
            // could grow with a language switch but never shrink again.
            caption->setMinimumWidth(0);
            widest = qMax(widest, caption->sizeHint().width());
        }
    for (CThresholdBase* w : widgets)
        if (QLabel* caption = w->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) caption->setMinimumWidth(widest);
}

// The ranges show percent; the reader holds factors (from a job file: any
// finite value, which the widgets' own range then limits).
int percent(float factor) { return int(qBound(-1e9, double(factor) * 100, 1e9)); }
} // namespace

COCRSegmentationThresholding2::COCRSegmentationThresholding2(QWidget* parent) : QWidget(parent)
{
    // Both sizes share their limits of 5 to 200 pixels, and differ in the starting value.
    auto makeSize = [this](int value) {
        auto* size = new CSingleThreshold(this, false, false, 0);
        size->setValue(value);
        size->disableColor(true);
        size->setSuffix(QStringLiteral(" px"));
        size->setSpinBoxWidth(60);
        size->setRange(5, 200);
        return size;
    };
    m_pHeight = makeSize(48);
    m_pWidth = makeSize(34);
    m_pOrientationLabel = new QLabel(this);
    m_pOrientation = new QComboBox(this);
    m_pPartitioning = new QCheckBox(this);
    m_pIntersection = new QCheckBox(this);
    m_pSelection = new QGroupBox(this);
    for (int n = 0; n < 3; ++n) {
        m_pActive[n] = new QCheckBox(m_pSelection);
        m_pRange[n] = new CDoubleThreshold(this, false, false);
        m_pRange[n]->setRange(0, 200);
        // The percentages relate to the set character size: 50 to 150 is stored as factors 0.5 to
        // 1.5.
        m_pRange[n]->setValues(50, 150);
        m_pRange[n]->setSuffix(QStringLiteral(" %"));
        // Matches the boxes, which start unchecked; the three selection slots enable a range when
        // its box is clicked on.
        m_pRange[n]->setEnabled(false);
        m_pRange[n]->setSpinBoxWidth(54);
    }
    m_pNoBorders = new QCheckBox(this);
    reloadString();
    // Needs reloadString first, since the box has no entries before its texts are set. Both stand
    // ahead of the connections, so neither reaches onTextOrientationChanged and turns the
    // character box.
    m_pOrientation->setCurrentIndex(0);

    // Rows close together and the sizes' captions beside their values: the
    // page fits the room the image leaves at 1280x800 in every language.
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pHeight, m_pWidth, m_pRange[0], m_pRange[1], m_pRange[2]})
        w->setLabelLayout(1);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    column->addWidget(m_pHeight);
    column->addWidget(m_pWidth);
    column->addSpacing(4);
    column->addWidget(m_pOrientationLabel);
    column->addWidget(m_pOrientation);
    column->addSpacing(4);
    column->addWidget(m_pPartitioning);
    column->addWidget(m_pIntersection);
    column->addStretch();
    auto* selection = new QVBoxLayout(m_pSelection);
    selection->setContentsMargins(6, 2, 6, 2);
    selection->setSpacing(2);
    for (int n = 0; n < 3; ++n) {
        auto* row = new QHBoxLayout();
        row->addWidget(m_pRange[n], 1);
        row->addWidget(m_pActive[n]);
        selection->addLayout(row);
    }
    selection->addWidget(m_pNoBorders);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(9, 4, 9, 4);
    grid->addLayout(column, 0, 0);
    // Aligned to the top, so the group keeps its own height when the column beside it is taller.
    grid->addWidget(m_pSelection, 0, 1, Qt::AlignTop);
    grid->setHorizontalSpacing(10);
    // the ranges take the width: their bars stay in line with their values
    grid->setColumnStretch(1, 1);

    // The sizes and the orientation have slots of their own because the character box in the image
    // must follow them. The ranges and the remaining boxes go straight to dataChanged.
    connect(m_pHeight, &CSingleThreshold::dataChanged, this, &COCRSegmentationThresholding2::onCharacterHeightSliderChanged);
    connect(m_pWidth, &CSingleThreshold::dataChanged, this, &COCRSegmentationThresholding2::onCharacterWidthSliderChanged);
    connect(m_pActive[0], &QCheckBox::clicked, this, &COCRSegmentationThresholding2::onHeightSelectionActive);
    connect(m_pActive[1], &QCheckBox::clicked, this, &COCRSegmentationThresholding2::onWidthSelectionActive);
    connect(m_pActive[2], &QCheckBox::clicked, this, &COCRSegmentationThresholding2::onAreaSelectionActive);
    connect(m_pOrientation, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COCRSegmentationThresholding2::onTextOrientationChanged);
    for (CDoubleThreshold* range : m_pRange)
        connect(range, &CDoubleThreshold::dataChanged, this, &COCRSegmentationThresholding2::dataChanged);
    for (QCheckBox* box : {m_pPartitioning, m_pIntersection, m_pNoBorders})
        connect(box, &QCheckBox::clicked, this, &COCRSegmentationThresholding2::dataChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

COCRSegmentationThresholding2::~COCRSegmentationThresholding2() { XWUi::fw()->unregisterLanguageSwitch(this); }

// The controls that are blocked while values are copied. Without the block, setting a size in
// updateData would run resizeBox and write to the reader in the middle of loading.
QList<QObject*> COCRSegmentationThresholding2::inputs() const
{
    return {m_pHeight,   m_pWidth,    m_pOrientation, m_pPartitioning, m_pIntersection, m_pActive[0], m_pActive[1],
            m_pActive[2], m_pRange[0], m_pRange[1],    m_pRange[2],     m_pNoBorders};
}

void COCRSegmentationThresholding2::updateData(CDetectorInfo* info, bool resultsOnly)
{
    const OcrUi::BlockAll block(inputs());
    // Stored before the early return, so that showCharacterSize finds the detector even after a
    // call for results alone.
    m_pDetectorInfo = info;
    CDtc_Ocr2* r = OcrUi::readerOf(info);
    if (resultsOnly || !r)
        return;
    m_pHeight->setValue(r->m_lCharHeight);
    m_pWidth->setValue(r->m_lCharWidth);
    m_pOrientation->setCurrentIndex(r->m_eTextOrientation);
    m_pPartitioning->setChecked(r->m_bPartitioningActive);
    m_pIntersection->setChecked(r->m_bIntersectionActive);
    // Factors become percent for display: 0.8 to 1.2 shows as 80 to 120. What lies outside 0 to
    // 200 is limited by the widgets.
    m_pRange[0]->setValues(percent(r->m_fHeightSelectFactorMin), percent(r->m_fHeightSelectFactorMax));
    m_pRange[1]->setValues(percent(r->m_fWidthSelectFactorMin), percent(r->m_fWidthSelectFactorMax));
    m_pRange[2]->setValues(percent(r->m_fAreaSelectFactorMin), percent(r->m_fAreaSelectFactorMax));
    m_pActive[0]->setChecked(r->m_bHeightSelectActive);
    m_pActive[1]->setChecked(r->m_bWidthSelectActive);
    m_pActive[2]->setChecked(r->m_bAreaSelectActive);
    m_pNoBorders->setChecked(r->m_bNoBorderCharActive);
}

// Brings just the two sizes up to date from the reader of the last updateData and leaves the other
// controls as they are. Before the first updateData there is no detector and nothing happens.
void COCRSegmentationThresholding2::showCharacterSize()
{
    CDtc_Ocr2* r = OcrUi::readerOf(m_pDetectorInfo);
    if (!r)
        return;
    // The size signals lead to resizeBox, which would store the height while the width control
    // still holds its old value, and resize the box with that mixed pair.
    const OcrUi::BlockAll block({m_pHeight, m_pWidth});
    m_pHeight->setValue(r->m_lCharHeight);
    m_pWidth->setValue(r->m_lCharWidth);
}

// Stores the whole page in the reader of the current detector, and does nothing if there is none.
// The character box is not touched here; the slots have already dealt with it.
void COCRSegmentationThresholding2::uploadData()
{
    const OcrUi::BlockAll block(inputs());
    CDtc_Ocr2* r = OcrUi::readerOf(XWUi::currentDetector());
    if (!r)
        return;
    r->m_lCharHeight = m_pHeight->value();
    r->m_lCharWidth = m_pWidth->value();
    r->m_eTextOrientation = m_pOrientation->currentIndex();
    r->m_bPartitioningActive = m_pPartitioning->isChecked();
    r->m_bIntersectionActive = m_pIntersection->isChecked();
    r->m_bHeightSelectActive = m_pActive[0]->isChecked();
    // The way back from percent to factor: 150 becomes 1.5. The limits are stored even while the
    // selection is inactive, so they are still there when it is switched on again.
    r->m_fHeightSelectFactorMin = float(m_pRange[0]->minimumValue() / 100.0);
    r->m_fHeightSelectFactorMax = float(m_pRange[0]->maximumValue() / 100.0);
    r->m_bWidthSelectActive = m_pActive[1]->isChecked();
    r->m_fWidthSelectFactorMin = float(m_pRange[1]->minimumValue() / 100.0);
    r->m_fWidthSelectFactorMax = float(m_pRange[1]->maximumValue() / 100.0);
    r->m_bAreaSelectActive = m_pActive[2]->isChecked();
    r->m_fAreaSelectFactorMin = float(m_pRange[2]->minimumValue() / 100.0);
    r->m_fAreaSelectFactorMax = float(m_pRange[2]->maximumValue() / 100.0);
    r->m_bNoBorderCharActive = m_pNoBorders->isChecked();
}

void COCRSegmentationThresholding2::reloadString()
{
    m_pHeight->setLabel(XWUi::tr(kOCRSegmentationThresholding2Context, "m_Character height"), true);
    m_pWidth->setLabel(XWUi::tr(kOCRSegmentationThresholding2Context, "m_Character width"), true);
    m_pOrientationLabel->setText(XWUi::tr(kOCRSegmentationThresholding2Context, "m_Text orientation"));
    XWUi::setItemTexts(m_pOrientation, kOCRSegmentationThresholding2Context, OcrUi::kOrientationKeys, 2);
    m_pPartitioning->setText(XWUi::tr(kOCRSegmentationThresholding2Context, "m_Partitioning"));
    m_pIntersection->setText(XWUi::tr(kOCRSegmentationThresholding2Context, "m_Intersection"));
    m_pSelection->setTitle(XWUi::tr(kOCRSegmentationThresholding2Context, "m_Character selection"));
    for (int n = 0; n < 3; ++n) {
        m_pActive[n]->setText(XWUi::tr(kOCRSegmentationThresholding2Context, "m_Active"));
        m_pRange[n]->setLabel(XWUi::tr(kOCRSegmentationThresholding2Context, kRangeKeys[n]), true);
    }
    m_pNoBorders->setText(XWUi::tr(kOCRSegmentationThresholding2Context, "m_No borders character"));
    // the ranges' captions as wide as the widest: their values in line
    alignCaptions({m_pHeight, m_pWidth});
    // Comes after the labels are set, because the widths depend on the translated texts. The sizes
    // and the ranges are aligned as separate groups, as they stand in different columns.
    alignCaptions({m_pRange[0], m_pRange[1], m_pRange[2]});
}

// Stores the side that changed, then gives the box both sides from the controls. With the width at
// 34, moving the height to 60 sets the reader's height to 60 and makes the box 34 wide and 60
// high. dataChanged goes out even when no OCR reader is current.
void COCRSegmentationThresholding2::resizeBox(bool height)
{
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    if (CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr) {
        if (height)
            r->m_lCharHeight = m_pHeight->value();
        else
            r->m_lCharWidth = m_pWidth->value();
        // The arguments are width first, then height.
        ocr->resizeCharacterBox(m_pWidth->value(), m_pHeight->value());
    }
    emit dataChanged();
}

void COCRSegmentationThresholding2::onCharacterHeightSliderChanged() { resizeBox(true); }
void COCRSegmentationThresholding2::onCharacterWidthSliderChanged() { resizeBox(false); }

// Enables the range together with its box; the limits themselves stay as they were. The slots for
// width and area do the same with their own index.
void COCRSegmentationThresholding2::onHeightSelectionActive(bool active)
{
    m_pRange[0]->setEnabled(active);
    emit dataChanged();
}

void COCRSegmentationThresholding2::onWidthSelectionActive(bool active)
{
    m_pRange[1]->setEnabled(active);
    emit dataChanged();
}

void COCRSegmentationThresholding2::onAreaSelectionActive(bool active)
{
    m_pRange[2]->setEnabled(active);
    emit dataChanged();
}

// Turns the character box to suit the chosen orientation. The setting itself is not stored here;
// that is left to uploadData.
void COCRSegmentationThresholding2::onTextOrientationChanged(int row)
{
    if (auto* ocr = XWUi::current<COPticalCharacterReaderInfo>()) {
        // Stays 0 for text that is horizontal in the image, and also when there is no overlay or
        // no search region to take an angle from.
        float angle = 0.f;
        if (row != OCR_ORIENTATION_HORIZONTAL_IN_IMAGE) {
            // Horizontal in the search region: the box turns with the region.
            CImageWidgetOverlay* overlay = ocr->imageWidgetOverlay();
            // The check for an empty list has to come first, because first() must not be called on
            // one. With several regions, the first decides the angle.
            if (overlay && !overlay->getROIs().isEmpty())
                angle = overlay->getROIs().first()->angle();
        }
        ocr->rotateCharacterBox(angle);
    }
    emit dataChanged();
}

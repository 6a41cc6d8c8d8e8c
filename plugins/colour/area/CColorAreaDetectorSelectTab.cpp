/*
 * Shows the search shape, channel ranges and overlay choice of a colour area detector and takes
 * the user's edits of them. updateData copies detector values into the widgets with their signals
 * blocked; an edit of the shape or a range emits dataChanged, and the host answers by calling
 * uploadData, which writes the widget values back. The range widgets and the histogram show the
 * same limits, so each passes its edits to the other under blocked signals to avoid a loop. The
 * overlay mode skips uploadData and goes straight to the detector info.
 */
#include "CColorAreaDetectorSelectTab.h"
#include "CColorAreaDetectorInfo.h"

#include <CDalvin.h>
#include <CDoubleThresholdF.h>
#include <Dtc_ColorArea.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ZKUi;

CColorAreaDetectorSelectTab::CColorAreaDetectorSelectTab(QWidget* parent) : QWidget(parent)
{
    m_pRoiTypeLabel = new QLabel(this);
    m_Region = makeRegionControls(this);
    // These members point at controls held in m_Region. blockAllSignals and reloadString use the
    // mask controls without asking whether free shape is barred, so they must exist in either
    // case.
    m_pRoiTypeCombo = m_Region.type;
    m_pMaskOverlayCheck = m_Region.maskOverlay;
    m_pEditMaskButton = m_Region.editMask;
    m_bFreeShapeBarred = m_Region.freeShapeBarred;
    // The position in this list is the channel index used for the detector's channel arrays and
    // for the histogram.
    for (int i = 0; i < 4; ++i) {
        auto* t = new CDoubleThresholdF(this, true, false);
        t->disableScore(true);
        m_RangeWidgets.append(t);
    }
    // Starting state until updateData brings the detector's own model and active channels.
    const bool all[4] = {true, true, true, true};
    setupChannelRanges(COLOR_RGB, all);
    m_pOverlayLabel = new QLabel(this);
    m_pOverlayCombo = new QComboBox(this);
    // The item data carries the overlay mode that updateData searches for and the change slot
    // reads. The texts stay empty until reloadString sets them.
    for (int mode = 0; mode < 3; ++mode)
        m_pOverlayCombo->addItem(QString(), mode);
    m_pHistogramButton = new QPushButton(this);
    m_pHistogram = new zk::CColorDisplayHistogram(this);
    m_pHistogram->hide();
    fw()->registerLanguageSwitch(this);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(30);
    // the ranges take the width, so that each keeps its values, bar and
    // invert box on one row and the three fit the pane without scrolling
    grid->setColumnStretch(0, 1);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(m_RangeWidgets[i], i, 0, Qt::AlignTop);
        grid->setRowStretch(i, 3);
    }
    auto* typeBox = new QVBoxLayout();
    typeBox->setSpacing(0);
    typeBox->setContentsMargins(0, 0, 0, 0);
    typeBox->addWidget(m_pRoiTypeLabel);
    typeBox->addWidget(m_pRoiTypeCombo);
    auto* overlayBox = new QVBoxLayout();
    overlayBox->setSpacing(0);
    overlayBox->setContentsMargins(0, 0, 0, 0);
    overlayBox->addWidget(m_pOverlayLabel);
    overlayBox->addWidget(m_pOverlayCombo);
    // With free shape barred the mask controls get no place in the layout, and the remaining
    // groups stand beside the first three ranges. Otherwise everything shares one column that
    // spans all four range rows.
    if (m_bFreeShapeBarred) {
        grid->addLayout(typeBox, 0, 1, Qt::AlignTop);
        grid->addLayout(overlayBox, 1, 1, Qt::AlignTop);
        grid->addWidget(m_pHistogramButton, 2, 1, Qt::AlignTop);
    } else {
        auto* column = new QVBoxLayout();
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        column->addLayout(typeBox);
        column->addWidget(m_pEditMaskButton);
        column->addWidget(m_pMaskOverlayCheck);
        column->addLayout(overlayBox);
        column->addWidget(m_pHistogramButton);
        grid->addLayout(column, 0, 1, 4, 1, Qt::AlignTop);
    }

    connect(m_pRoiTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CColorAreaDetectorSelectTab::onShapeChanged);
    // Qt calls slots in the order of connection, so a range edit first leaves as the tab's own
    // dataChanged and then reaches the histogram.
    for (CDoubleThresholdF* t : qAsConst(m_RangeWidgets)) {
        connect(t, &CDoubleThresholdF::dataChanged, this, &CColorAreaDetectorSelectTab::dataChanged);
        connect(t, &CDoubleThresholdF::dataChanged, this, &CColorAreaDetectorSelectTab::updateHistogramData);
    }
    if (!m_bFreeShapeBarred) {
        connect(m_pMaskOverlayCheck, &QCheckBox::stateChanged, this, &CColorAreaDetectorSelectTab::onMaskOverlayChanged);
        connect(m_pEditMaskButton, &QPushButton::clicked, this, &CColorAreaDetectorSelectTab::onEditMask);
    }
    // Connected after the combo is filled, because adding the first item to an empty combo already
    // changes the current index and would call the slot.
    connect(m_pOverlayCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CColorAreaDetectorSelectTab::onColorAreaOverlayChanged);
    connect(m_pHistogramButton, &QPushButton::clicked, this, &CColorAreaDetectorSelectTab::onHistogramBtnClicked);
    connect(m_pHistogram, QOverload<zk::CColorDisplayHistogram::CatchBin, int, int, int, bool>::of(&zk::CColorDisplayHistogram::valueChanged), this,
            &CColorAreaDetectorSelectTab::onHistValueChanged);
    // Sets the texts of the widgets created above, so it has to come after all of them.
    reloadString();
}

CColorAreaDetectorSelectTab::~CColorAreaDetectorSelectTab() { fw()->unregisterLanguageSwitch(this); }

void CColorAreaDetectorSelectTab::setupChannelRanges(TColor model, const bool* channelActive)
{
    // The prefix is needed: inside the class the plain name finds this two-argument member and
    // hides the function of the namespace.
    ZKUi::setupChannelRanges(m_RangeWidgets, model, channelActive);
}

// This is a plain switch, not a counter: one call with false unblocks the widgets even if an outer
// caller still wants them blocked, so such sections must not be nested. The tab's own dataChanged
// is not affected.
void CColorAreaDetectorSelectTab::blockAllSignals(bool block)
{
    for (QObject* o : std::initializer_list<QObject*>{m_pHistogram, m_pRoiTypeCombo, m_pMaskOverlayCheck,
                                                     m_pEditMaskButton, m_pOverlayCombo})
        o->blockSignals(block);
    for (CDoubleThresholdF* t : qAsConst(m_RangeWidgets))
        t->blockSignals(block);
}

void CColorAreaDetectorSelectTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    // Stored before the null check, so that after a call with null the mask handlers see null and
    // not the previous detector.
    m_pDetectorInfo = info;
    if (!info || !info->detector())
        return;
    blockAllSignals(true);
    m_pHistogram->updateData(info, resultsOnly);
    // After a mere result update only the histogram is refreshed, and the input fields keep what
    // the user has entered. This early exit has to unblock the signals itself.
    if (resultsOnly) {
        blockAllSignals(false);
        return;
    }
    const CDetector* base = info->detector();
    // d stays null for a detector of another class. The channel loops are then skipped, while the
    // colour model and region shape are still shown.
    const auto* d = asArea(info) ? asArea(info)->m_pDetector : nullptr;
    for (int i = 0; i < 4 && d; ++i)
        m_pHistogram->setData(i, d->m_afChannelMin[i], d->m_afChannelMax[i], 0.0f, true, d->m_abChannelActive[i],
                              d->m_abChannelInvert[i]);
    setupChannelRanges(base->m_eColorModel, base->m_abChannelActive);
    for (int i = 0; i < 4 && d; ++i) {
        m_RangeWidgets[i]->setValues(d->m_afChannelMin[i], d->m_afChannelMax[i], false);
        m_RangeWidgets[i]->setInvert(d->m_abChannelInvert[i]);
    }
    showRegionShape(m_Region, info);
    if (CColorAreaDetectorInfo* area = asArea(info)) {
        // findData gives -1 for a mode without an entry, and the combo then keeps its selection.
        const int at = m_pOverlayCombo->findData(area->overlayMode());
        if (at >= 0)
            m_pOverlayCombo->setCurrentIndex(at);
    }
    blockAllSignals(false);
}

// Reads all ranges and the shape from the widgets in one go, whichever of them was edited. Without
// an area detector nothing is written.
void CColorAreaDetectorSelectTab::uploadData()
{
    CColorAreaDetectorInfo* area = asArea(currentDetector());
    if (!area)
        return;
    CDtc_ColorArea* d = area->m_pDetector;
    for (int i = 0; i < m_RangeWidgets.size(); ++i) {
        d->m_afChannelMin[i] = m_RangeWidgets[i]->minimumValue(false);
        d->m_afChannelMax[i] = m_RangeWidgets[i]->maximumValue(false);
        d->m_abChannelInvert[i] = m_RangeWidgets[i]->isInverted();
    }
    // The combo index itself is stored as the shape, so reordering the combo's entries would
    // change the meaning of stored values.
    area->m_nShape = m_pRoiTypeCombo->currentIndex();
}

void CColorAreaDetectorSelectTab::onShapeChanged()
{
    regionTypeChosen(m_Region);
    emit dataChanged();
}

// asArea turns null or a detector of another class into null, so editMask can receive null here.
void CColorAreaDetectorSelectTab::onEditMask() { editMask(this, asArea(m_pDetectorInfo), "CColorAreaDetectorSelectTab"); }

void CColorAreaDetectorSelectTab::onMaskOverlayChanged(int state) { applyMaskOverlay(m_pDetectorInfo, state); }

void CColorAreaDetectorSelectTab::onColorAreaOverlayChanged(int index)
{
    // Qt reports index -1 when a combo has no current item.
    if (index < 0)
        return;
    if (CColorAreaDetectorInfo* area = asArea(currentDetector()))
        area->setOverlayMode(m_pOverlayCombo->itemData(index).toInt());
}

void CColorAreaDetectorSelectTab::onHistogramBtnClicked()
{
    fw()->setHelp(QStringLiteral("ZcDetectorColorHistogram.html"));
    // The help page changes even if the histogram is already open, but the curves are requested
    // here only when it is being opened.
    if (m_pHistogram->isVisible())
        return;
    m_pHistogram->show();
    if (CDetectorInfo* info = currentDetector())
        m_pHistogram->updateHistogramCurveData(info);
}

// Finds the channel through sender(), so it works only as a slot of a range widget. In a direct
// call from outside a slot, sender() is null, indexOf yields -1 and nothing happens.
void CColorAreaDetectorSelectTab::updateHistogramData()
{
    const int i = m_RangeWidgets.indexOf(qobject_cast<CDoubleThresholdF*>(sender()));
    if (i < 0)
        return;
    // Keeps the histogram from reporting these values back through onHistValueChanged.
    const QSignalBlocker block(m_pHistogram);
    m_pHistogram->setData(i, m_RangeWidgets[i]->minimumValue(false), m_RangeWidgets[i]->maximumValue(false), 0.0f,
                          true, m_RangeWidgets[i]->isEnabled(), m_RangeWidgets[i]->isInverted());
}

// The way back from the histogram to the range widgets. Invert flag and limits are set with
// signals blocked, so the host sees a single dataChanged once both are in place, and not a state
// with only one of them updated.
void CColorAreaDetectorSelectTab::onHistValueChanged(zk::CColorDisplayHistogram::CatchBin, int channel, int min, int max, bool invert)
{
    if (channel < 0 || channel >= 4)
        return;
    blockAllSignals(true);
    m_RangeWidgets[channel]->setInvert(invert);
    m_RangeWidgets[channel]->setValues(float(min), float(max), false);
    blockAllSignals(false);
    emit dataChanged();
}

void CColorAreaDetectorSelectTab::hideHistogram()
{
    // Visibility has to be read before hiding. A second call in a row would store false, and
    // restoreHistogram would then leave the histogram closed.
    m_bHistogramWasVisible = m_pHistogram->isVisible();
    m_pHistogram->hide();
}

void CColorAreaDetectorSelectTab::restoreHistogram()
{
    if (m_bHistogramWasVisible && !m_pHistogram->isVisible())
        m_pHistogram->show();
}

void CColorAreaDetectorSelectTab::showEvent(QShowEvent* event)
{
    // Set on every show, which also replaces the histogram's help page if that was the last one
    // chosen.
    fw()->setHelp(QStringLiteral("ZcDetectorColorArea.html"));
    QWidget::showEvent(event);
}

void CColorAreaDetectorSelectTab::reloadString()
{
    m_pRoiTypeLabel->setText(tr("m_ROI Type"));
    setRegionTypeTexts(m_Region, tr("m_Rectangle"), tr("m_Circle"), tr("m_Free shape"));
    m_pMaskOverlayCheck->setText(tr("m_Mask overlay"));
    m_pEditMaskButton->setText(tr("m_Edit mask"));
    m_pOverlayLabel->setText(tr("m_Overlay"));
    // The order must match the modes 0 to 2 given as item data in the constructor. Only the texts
    // change here, so the selected mode survives a language switch.
    const char* const modes[] = {"m_None", "m_Selected pixels", "m_Unselected pixels"};
    for (int i = 0; i < 3; ++i)
        m_pOverlayCombo->setItemText(i, tr(modes[i]));
    m_pHistogramButton->setText(tr("m_Histogram"));
    relabelChannelRanges(m_RangeWidgets);
}

/*
 * Builds the setup panel of the colour area detector and carries its settings between the widgets
 * and the detector. The tool entry creates the tab host on demand, and the host hands one detector
 * to three tabs. Settings travel down through updateData and back through uploadData. A user edit
 * in a tab raises dataChanged, which makes the host upload, mark the job changed and execute the
 * detector. When a run completes, the tabs are refreshed with resultsOnly set, so settings being
 * edited are not overwritten. Filling widgets from the detector happens with signals blocked;
 * otherwise a refresh would look like an edit and start another run.
 */
#include "CColorAreaDetector.h"
#include "CColorAreaDetectorInfo.h"
#include "ColorUiCommon.h"

#include <InstanceFormats.h>

#include <CCapability.h>
#include <CColorSelectionTab.h>
#include <CDalvin.h>
#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <Dtc_ColorArea.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ZKUi;

namespace {

// Gives null for a null info and for a detector of another kind, so callers test the result once
// instead of checking both cases.
CColorAreaDetectorInfo* asArea(CDetectorInfo* info) { return qobject_cast<CColorAreaDetectorInfo*>(info); }

} // namespace

// ================================================================== select tab

CColorAreaDetectorSelectTab::CColorAreaDetectorSelectTab(QWidget* parent) : QWidget(parent)
{
    // A capability code of 2 bars free shapes. A missing capability table leaves them available.
    CCapability* caps = fw()->capabilityTable();
    m_bFreeShapeBarred = caps && caps->freeShapeCapability() == 2;
    m_pRoiTypeLabel = new QLabel(this);
    m_pRoiTypeCombo = new QComboBox(this);
    // The item data holds the shape code, while the position (rectangle 0, circle 1, free 2) is
    // relied on by updateData, uploadData and reloadString. Keep the order the same in all of
    // them.
    m_pRoiTypeCombo->addItem(QString(), int(QJFormat::SHAPE_RECTANGLE));
    m_pRoiTypeCombo->addItem(QString(), int(QJFormat::SHAPE_CIRCLE));
    if (!m_bFreeShapeBarred)
        m_pRoiTypeCombo->addItem(QString(), int(QJFormat::SHAPE_FREE));
    m_pMaskOverlayCheck = new QCheckBox(this);
    m_pEditMaskButton = new QPushButton(this);
    for (int i = 0; i < 4; ++i) {
        auto* t = new CDoubleThresholdF(this, true, false);
        t->disableScore(true);
        m_RangeWidgets.append(t);
    }
    // Starts with RGB and four active channels as a placeholder state; updateData applies the
    // detector's own model and flags later.
    const bool all[4] = {true, true, true, true};
    setupChannelRanges(COLOR_RGB, all);
    m_pOverlayLabel = new QLabel(this);
    m_pOverlayCombo = new QComboBox(this);
    // Each entry carries its overlay mode, 0 to 2, as item data, which updateData looks up with
    // findData.
    for (int mode = 0; mode < 3; ++mode)
        m_pOverlayCombo->addItem(QString(), mode);
    m_pHistogramButton = new QPushButton(this);
    m_pHistogram = new CColorDisplayHistogram(this);
    m_pHistogram->hide();
    fw()->registerLanguageSwitch(this);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(30);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 4);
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
    // Without free shapes the mask controls are hidden, and the three remaining groups each take a
    // grid row beside the range widgets. Otherwise all controls are stacked in one column that
    // spans the four range rows.
    if (m_bFreeShapeBarred) {
        m_pMaskOverlayCheck->hide();
        m_pEditMaskButton->hide();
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

    // Connected only after the combo boxes are filled, because adding the first item to an empty
    // combo box changes its current index and would already call the slot.
    connect(m_pRoiTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CColorAreaDetectorSelectTab::onShapeChanged);
    for (CDoubleThresholdF* t : qAsConst(m_RangeWidgets)) {
        // Qt calls slots in the order of connection, so the forwarded signal reaches the host,
        // which uploads and executes, before the histogram markers are moved by
        // updateHistogramData.
        connect(t, &CDoubleThresholdF::dataChanged, this, &CColorAreaDetectorSelectTab::dataChanged);
        connect(t, &CDoubleThresholdF::dataChanged, this, &CColorAreaDetectorSelectTab::updateHistogramData);
    }
    if (!m_bFreeShapeBarred) {
        connect(m_pMaskOverlayCheck, &QCheckBox::stateChanged, this, &CColorAreaDetectorSelectTab::onMaskOverlayChanged);
        connect(m_pEditMaskButton, &QPushButton::clicked, this, &CColorAreaDetectorSelectTab::onEditMask);
    }
    connect(m_pOverlayCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CColorAreaDetectorSelectTab::onColorAreaOverlayChanged);
    connect(m_pHistogramButton, &QPushButton::clicked, this, &CColorAreaDetectorSelectTab::onHistogramBtnClicked);
    connect(m_pHistogram, QOverload<CColorDisplayHistogram::CatchBin, int, int, int, bool>::of(&CColorDisplayHistogram::valueChanged), this,
            &CColorAreaDetectorSelectTab::onHistValueChanged);
    // Has to come after all widgets exist, since it sets the text of each of them. The combo
    // entries were added with empty names and get their labels here.
    reloadString();
}

CColorAreaDetectorSelectTab::~CColorAreaDetectorSelectTab() { fw()->unregisterLanguageSwitch(this); }

void CColorAreaDetectorSelectTab::setupChannelRanges(TColor model, const bool* channelActive)
{
    // The qualified name selects the shared helper in ZKUi; an unqualified call would find this
    // member first.
    ZKUi::setupChannelRanges(m_RangeWidgets, model, channelActive);
}

void CColorAreaDetectorSelectTab::blockAllSignals(bool block)
{
    // blockSignals sets a flag and does not count, so blocks must not be nested: an inner release
    // would unblock the widgets for the outer caller too.
    for (QObject* o : std::initializer_list<QObject*>{m_pHistogram, m_pRoiTypeCombo, m_pMaskOverlayCheck,
                                                     m_pEditMaskButton, m_pOverlayCombo})
        o->blockSignals(block);
    for (CDoubleThresholdF* t : qAsConst(m_RangeWidgets))
        t->blockSignals(block);
}

void CColorAreaDetectorSelectTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    // Stored even when null, so that the mask slots do not go on using the previous detector.
    m_pDetectorInfo = info;
    if (!info || !info->detector())
        return;
    blockAllSignals(true);
    // The histogram is refreshed on both paths. With resultsOnly set nothing else changes, and the
    // signals have to be released before the early return.
    m_pHistogram->updateData(info, resultsOnly);
    if (resultsOnly) {
        blockAllSignals(false);
        return;
    }
    const CDetector* base = info->detector();
    const auto* d = asArea(info) ? asArea(info)->m_pDetector : nullptr;
    // The histogram gets the same limits, active flags and inversion as the range widgets below,
    // so both views of a channel agree. The loop is skipped when the detector is not a colour area
    // detector.
    for (int i = 0; i < 4 && d; ++i)
        m_pHistogram->setData(i, d->m_afChannelMin[i], d->m_afChannelMax[i], 0.0f, true, d->m_abChannelActive[i],
                              d->m_abChannelInvert[i]);
    // Model and channel flags go in before the limits, so that each range widget is set up for its
    // channel when it receives its values.
    setupChannelRanges(base->m_eColorModel, base->m_abChannelActive);
    for (int i = 0; i < 4 && d; ++i) {
        m_RangeWidgets[i]->setValues(d->m_afChannelMin[i], d->m_afChannelMax[i], false);
        m_RangeWidgets[i]->setInvert(d->m_abChannelInvert[i]);
    }
    CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
    CRoiUI* roi = overlay ? overlay->roiAt(0) : nullptr;
    const int shape = roi ? roi->getShape() : QJFormat::SHAPE_RECTANGLE;
    const bool free = shape == QJFormat::SHAPE_FREE;
    // A circle gives 1 and a free shape 2. Where free shapes are barred the combo has only two
    // entries, so 2 is not below the count and the selection falls back to 0, the rectangle.
    int index = free ? 2 : shape == QJFormat::SHAPE_CIRCLE ? 1 : 0;
    if (index >= m_pRoiTypeCombo->count())
        index = 0;
    m_pEditMaskButton->setEnabled(free);
    m_pMaskOverlayCheck->setEnabled(free);
    // Ticked only if the region is a free shape and the overlay is currently showing the
    // selected-pixels mask, so the box reflects the display and not a stored setting.
    m_pMaskOverlayCheck->setChecked(free && overlay && overlay->getMaskOverlayType() == overlayMaskType("SelectedPixels"));
    m_pRoiTypeCombo->setCurrentIndex(index);
    if (CColorAreaDetectorInfo* area = asArea(info)) {
        // findData returns -1 for a mode that has no entry; the selection then stays as it was.
        const int at = m_pOverlayCombo->findData(area->overlayMode());
        if (at >= 0)
            m_pOverlayCombo->setCurrentIndex(at);
    }
    blockAllSignals(false);
}

void CColorAreaDetectorSelectTab::uploadData()
{
    // Writes to the detector that currentDetector() returns, not to the pointer stored by
    // updateData, and does nothing if that is not a colour area detector.
    CColorAreaDetectorInfo* area = asArea(currentDetector());
    if (!area)
        return;
    CDtc_ColorArea* d = area->m_pDetector;
    for (int i = 0; i < m_RangeWidgets.size(); ++i) {
        d->m_afChannelMin[i] = m_RangeWidgets[i]->minimumValue(false);
        d->m_afChannelMax[i] = m_RangeWidgets[i]->maximumValue(false);
        d->m_abChannelInvert[i] = m_RangeWidgets[i]->isInverted();
    }
    // Stores the list position, 0 to 2, and not the QJFormat shape code kept in the item data.
    area->m_nShape = m_pRoiTypeCombo->currentIndex();
}

void CColorAreaDetectorSelectTab::onShapeChanged()
{
    const int code = m_pRoiTypeCombo->currentData().toInt();
    // The region is changed before dataChanged is emitted, so the run started by the host already
    // works on the new shape.
    changeRegionShape(code);
    const bool free = code == QJFormat::SHAPE_FREE;
    m_pEditMaskButton->setEnabled(free);
    m_pMaskOverlayCheck->setEnabled(free);
    // Signals are not blocked here on purpose of the flow: a change of the tick reaches
    // onMaskOverlayChanged, so choosing a free shape also switches the mask overlay on and leaving
    // it switches it off.
    m_pMaskOverlayCheck->setChecked(free);
    if (free)
        fw()->setHelp(QStringLiteral("ZcEditROI.html"));
    fw()->updateFlashInfo();
    emit dataChanged();
}

void CColorAreaDetectorSelectTab::onEditMask() { editMask(this, asArea(m_pDetectorInfo), "CColorAreaDetectorSelectTab"); }

void CColorAreaDetectorSelectTab::onMaskOverlayChanged(int state) { applyMaskOverlay(m_pDetectorInfo, state); }

void CColorAreaDetectorSelectTab::onColorAreaOverlayChanged(int index)
{
    // A combo box reports -1 when it has no current entry, and there is no mode to read then.
    if (index < 0)
        return;
    // The mode goes straight to the detector info. dataChanged is not emitted, so this slot does
    // not ask the host for an upload or a run.
    if (CColorAreaDetectorInfo* area = asArea(currentDetector()))
        area->setOverlayMode(m_pOverlayCombo->itemData(index).toInt());
}

void CColorAreaDetectorSelectTab::onHistogramBtnClicked()
{
    fw()->setHelp(QStringLiteral("ZcDetectorColorHistogram.html"));
    // The curves are loaded only when the histogram goes from hidden to shown; a further click
    // just sets the help page.
    if (m_pHistogram->isVisible())
        return;
    m_pHistogram->show();
    if (CDetectorInfo* info = currentDetector())
        m_pHistogram->updateHistogramCurveData(info);
}

void CColorAreaDetectorSelectTab::updateHistogramData()
{
    // Finds the channel from the widget that sent the signal. Called directly, with no sender, the
    // lookup gives -1 and nothing happens.
    const int i = m_RangeWidgets.indexOf(qobject_cast<CDoubleThresholdF*>(sender()));
    if (i < 0)
        return;
    // Keeps the histogram from answering with valueChanged, which would write the same limits back
    // into the range widget.
    const QSignalBlocker block(m_pHistogram);
    m_pHistogram->setData(i, m_RangeWidgets[i]->minimumValue(false), m_RangeWidgets[i]->maximumValue(false), 0.0f,
                          true, m_RangeWidgets[i]->isEnabled(), m_RangeWidgets[i]->isInverted());
}

void CColorAreaDetectorSelectTab::onHistValueChanged(CColorDisplayHistogram::CatchBin, int channel, int min, int max, bool invert)
{
    // The channel indexes the four range widgets, so values outside 0 to 3 are dropped.
    if (channel < 0 || channel >= 4)
        return;
    // The reverse path of updateHistogramData. With the range widgets blocked, setting inversion
    // and limits causes no signals of their own, and the single dataChanged at the end starts one
    // run instead of several.
    blockAllSignals(true);
    m_RangeWidgets[channel]->setInvert(invert);
    m_RangeWidgets[channel]->setValues(float(min), float(max), false);
    blockAllSignals(false);
    emit dataChanged();
}

void CColorAreaDetectorSelectTab::hideHistogram()
{
    // Remembers the state for restoreHistogram. It is overwritten on each call, so a second hide
    // without a restore in between would record false.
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
    fw()->setHelp(QStringLiteral("ZcDetectorColorArea.html"));
    QWidget::showEvent(event);
}

void CColorAreaDetectorSelectTab::reloadString()
{
    m_pRoiTypeLabel->setText(tr("m_ROI Type"));
    const char* const shapes[] = {"m_Rectangle", "m_Circle", "m_Free shape"};
    // The count stops the loop after two entries when the free shape was not added.
    for (int i = 0; i < m_pRoiTypeCombo->count() && i < 3; ++i)
        m_pRoiTypeCombo->setItemText(i, tr(shapes[i]));
    m_pMaskOverlayCheck->setText(tr("m_Mask overlay"));
    m_pEditMaskButton->setText(tr("m_Edit mask"));
    m_pOverlayLabel->setText(tr("m_Overlay"));
    const char* const modes[] = {"m_None", "m_Selected pixels", "m_Unselected pixels"};
    for (int i = 0; i < 3; ++i)
        m_pOverlayCombo->setItemText(i, tr(modes[i]));
    m_pHistogramButton->setText(tr("m_Histogram"));
    // The range labels are refreshed by the shared helper, since their texts are not set in this
    // method.
    relabelChannelRanges(m_RangeWidgets);
}

// ================================================================== basic tab

CColorAreaDetectorBasicTab::CColorAreaDetectorBasicTab(QWidget* parent) : QWidget(parent)
{
    m_pScoreThreshold = new CDoubleThresholdF(this, true, false);
    m_pScoreThreshold->setRange(0.0f, 100.0f);
    m_pScoreThreshold->setSingleStep(1.0f);
    // Initial limits of 50 to 100 on a scale of 0 to 100; updateData replaces them with the
    // detector's own.
    m_pScoreThreshold->setValues(50.0f, 100.0f, false);
    m_pObjectSize = new CDoubleThreshold(this, false, true);
    m_pObjectSize->disableScore(true);
    updateObjectSizeRange();
    m_pObjectSizeCheck = new QCheckBox(this);
    fw()->registerLanguageSwitch(this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pScoreThreshold, 0, 0, Qt::AlignTop);
    grid->addWidget(m_pObjectSize, 1, 0, Qt::AlignTop);
    grid->addWidget(m_pObjectSizeCheck, 1, 1, Qt::AlignBottom);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    connect(m_pScoreThreshold, &CDoubleThresholdF::dataChanged, this, &CColorAreaDetectorBasicTab::dataChanged);
    connect(m_pObjectSize, &CDoubleThreshold::dataChanged, this, &CColorAreaDetectorBasicTab::dataChanged);
    // clicked is raised by the user and not by setChecked, so filling the box in updateData does
    // not run onObjectSizeActive.
    connect(m_pObjectSizeCheck, &QCheckBox::clicked, this, &CColorAreaDetectorBasicTab::onObjectSizeActive);
    reloadString();
}

CColorAreaDetectorBasicTab::~CColorAreaDetectorBasicTab() { fw()->unregisterLanguageSwitch(this); }

void CColorAreaDetectorBasicTab::updateObjectSizeRange()
{
    // The largest object is the whole image: 640 by 480 pixels gives a range of 1 to 307200. With
    // no active job the previous range stays.
    if (CJob* job = fw()->activeJob())
        m_pObjectSize->setRange(1, job->imageSize().width() * job->imageSize().height());
}

void CColorAreaDetectorBasicTab::blockAllSignals(bool block)
{
    m_pScoreThreshold->blockSignals(block);
    m_pObjectSize->blockSignals(block);
    m_pObjectSizeCheck->blockSignals(block);
}

void CColorAreaDetectorBasicTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    // Signals are blocked before the detector is checked, so the early return has to release them
    // as well.
    blockAllSignals(true);
    m_pDetectorInfo = info;
    CColorAreaDetectorInfo* area = asArea(info);
    if (!area) {
        blockAllSignals(false);
        return;
    }
    const CDtc_ColorArea* d = area->m_pDetector;
    // The measured result is shown on every refresh, while the limits below are only loaded when
    // settings are wanted, which leaves a user's edit alone after a run.
    m_pScoreThreshold->setResult(float(d->m_dResult));
    if (!resultsOnly) {
        m_pScoreThreshold->setValues(float(d->m_dResultMin), float(d->m_dResultMax), false);
        m_pScoreThreshold->setInvert(d->m_bResultInvert);
        // The range follows the current job's image size and is renewed before the stored sizes
        // are set, so they are not measured against the limits of an earlier image.
        updateObjectSizeRange();
        m_pObjectSize->setValues(d->m_nObjectSizeMin, d->m_nObjectSizeMax);
        m_pObjectSizeCheck->setChecked(d->m_bObjectSizeActive);
        // Sets the same enabled state that onObjectSizeActive would, because setChecked does not
        // trigger that slot.
        m_pObjectSize->setEnabled(d->m_bObjectSizeActive);
    }
    blockAllSignals(false);
}

void CColorAreaDetectorBasicTab::uploadData()
{
    CColorAreaDetectorInfo* area = asArea(m_pDetectorInfo);
    if (!area)
        return;
    CDtc_ColorArea* d = area->m_pDetector;
    d->m_dResultMin = m_pScoreThreshold->minimumValue(false);
    d->m_dResultMax = m_pScoreThreshold->maximumValue(false);
    // The result bar in the image takes the new limits at once. It works in whole numbers, so a
    // minimum of 49.7 is passed as 49, while the detector keeps the fraction.
    if (area->imageWidgetOverlay())
        if (CResultBar* bar = area->imageWidgetOverlay()->resultBar(0))
            bar->setThresholdRange(int(d->m_dResultMin), int(d->m_dResultMax));
    d->m_bResultInvert = m_pScoreThreshold->isInverted();
    d->m_nObjectSizeMin = m_pObjectSize->minimumValue(false);
    d->m_nObjectSizeMax = m_pObjectSize->maximumValue(false);
    d->m_bObjectSizeActive = m_pObjectSizeCheck->isChecked();
}

void CColorAreaDetectorBasicTab::onObjectSizeActive(bool checked)
{
    // The size limits can be edited only while the check is active. The state itself reaches the
    // detector through dataChanged and uploadData.
    m_pObjectSize->setEnabled(checked);
    emit dataChanged();
}

void CColorAreaDetectorBasicTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorColorAreaBasicTab.html"));
    QWidget::showEvent(event);
}

void CColorAreaDetectorBasicTab::reloadString()
{
    m_pScoreThreshold->setLabel(tr("m_Threshold"));
    m_pObjectSize->setLabel(tr("m_Object size"), true);
    m_pObjectSize->setSuffix(tr("m_px"));
    m_pObjectSizeCheck->setText(tr("m_Active"));
}

// ================================================================== tab host

CColorAreaDetectorWidget::CColorAreaDetectorWidget(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    m_pTabWidget = new QTabWidget(this);
    // Created without a parent; addTab gives them to the tab widget, which then owns them.
    m_pChannelTab = new CColorSelectionTab();
    m_pSelectTab = new CColorAreaDetectorSelectTab();
    m_pBasicTab = new CColorAreaDetectorBasicTab();
    m_pTabWidget->addTab(m_pChannelTab, QString());
    m_pTabWidget->addTab(m_pSelectTab, QString());
    m_pTabWidget->addTab(m_pBasicTab, QString());
    m_pTabWidget->setCurrentIndex(0);
    auto* box = new QHBoxLayout(this);
    box->addWidget(m_pTabWidget);
    setFixedHeight(240);
    setMinimumWidth(400);
    setAutoFillBackground(true);
    connect(m_pSelectTab, &CColorAreaDetectorSelectTab::dataChanged, this, &CColorAreaDetectorWidget::onDataChangedTab2);
    connect(m_pBasicTab, &CColorAreaDetectorBasicTab::dataChanged, this, &CColorAreaDetectorWidget::onDataChangedTab3);
    // the framework's tab reports a model change, then a general change
    connect(m_pChannelTab, &CColorSelectionTab::colorModelChanged, this,
            [this](int model) { onColorSelectionChanged(TColor(model)); });
    connect(m_pChannelTab, &CColorSelectionTab::dataChanged, this, [this] {
        // A model change has already been uploaded and executed by onColorSelectionChanged, so the
        // general change that follows it is skipped once and the flag cleared. Without this, one
        // choice of model would run the detector twice.
        if (!m_bModelChanging)
            onChannelSelectionChanged();
        m_bModelChanging = false;
    });
    reloadString();
}

CColorAreaDetectorWidget::~CColorAreaDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

void CColorAreaDetectorWidget::reloadString()
{
    m_pTabWidget->setTabText(0, tr("m_Channel"));
    m_pTabWidget->setTabText(1, tr("m_Color select"));
    m_pTabWidget->setTabText(2, tr("m_Basic"));
}

// The framework's tab writes the model; the channel flags are ours to carry.
static void uploadChannels(CColorSelectionTab* tab)
{
    tab->uploadData();
    CDetectorInfo* info = currentDetector();
    // Only a colour area detector gets its flags written. The test also covers a null info, so
    // detector() is not reached on a null pointer.
    if (asArea(info))
        tab->channelFlags(info->detector()->m_abChannelActive);
}

void CColorAreaDetectorWidget::updateData(CDetectorInfo* info)
{
    // Drops the former detector's signal, so that its runs no longer refresh tabs that now show
    // another one.
    if (m_pDetectorInfo && m_pDetectorInfo != info)
        disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this,
                   &CColorAreaDetectorWidget::onExecutionCompleted);
    m_pDetectorInfo = info;
    // updateData may be called repeatedly for the same detector; the unique connection keeps one
    // completed run from refreshing the tabs several times.
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CColorAreaDetectorWidget::onExecutionCompleted,
                Qt::UniqueConnection);
    m_pChannelTab->updateData(info, false);
    if (asArea(info)) {
        // Loading the flags must not count as a user edit, since dataChanged from this tab would
        // upload and start a run.
        const QSignalBlocker block(m_pChannelTab);
        m_pChannelTab->setChannelFlags(info->detector()->m_abChannelActive);
    }
    m_pSelectTab->updateData(info, false);
    m_pBasicTab->updateData(info, false);
}

void CColorAreaDetectorWidget::uploadData()
{
    // After disconnectSignal there is no detector, and nothing is written.
    if (!m_pDetectorInfo)
        return;
    uploadChannels(m_pChannelTab);
    m_pSelectTab->uploadData();
    m_pBasicTab->uploadData();
}

void CColorAreaDetectorWidget::disconnectSignal()
{
    if (!m_pDetectorInfo)
        return;
    disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this, &CColorAreaDetectorWidget::onExecutionCompleted);
    // Clearing the pointer makes uploadData and onExecutionCompleted return early until updateData
    // sets a detector again.
    m_pDetectorInfo = nullptr;
}

void CColorAreaDetectorWidget::onDataChangedTab2()
{
    // Upload comes before execute, so the run uses the values just entered.
    m_pSelectTab->uploadData();
    markJobChanged();
    if (m_pDetectorInfo)
        m_pDetectorInfo->execute();
}

void CColorAreaDetectorWidget::onDataChangedTab3()
{
    m_pBasicTab->uploadData();
    markJobChanged();
    if (m_pDetectorInfo)
        m_pDetectorInfo->execute();
}

void CColorAreaDetectorWidget::onChannelSelectionChanged()
{
    // The flags are written first because the select tab then reads them back from the detector to
    // set up its channel ranges. Both refreshes block their own signals, so they do not lead back
    // into the upload slots.
    uploadChannels(m_pChannelTab);
    if (!m_pDetectorInfo)
        return;
    m_pSelectTab->updateData(m_pDetectorInfo, false);
    m_pBasicTab->updateData(m_pDetectorInfo, false);
    markJobChanged();
    m_pDetectorInfo->execute();
}

void CColorAreaDetectorWidget::onColorSelectionChanged(TColor)
{
    // Set before the early return below, so the general change that follows is skipped in that
    // case too.
    m_bModelChanging = true;
    uploadChannels(m_pChannelTab);
    CColorAreaDetectorInfo* area = asArea(m_pDetectorInfo);
    if (!area)
        return;
    // Limits chosen under the old colour model do not carry over to the new one. They are reset
    // after the model is uploaded and before the tabs read them, so the widgets show the new
    // ranges.
    area->resetColorRanges();
    m_pSelectTab->updateData(area, false);
    m_pBasicTab->updateData(area, false);
    markJobChanged();
    area->execute();
}

void CColorAreaDetectorWidget::onExecutionCompleted()
{
    if (!m_pDetectorInfo)
        return;
    // True asks for results only, so limits the user is changing while the detector runs stay
    // untouched in the select and basic tabs.
    m_pChannelTab->updateData(m_pDetectorInfo, true);
    m_pSelectTab->updateData(m_pDetectorInfo, true);
    m_pBasicTab->updateData(m_pDetectorInfo, true);
}

void CColorAreaDetectorWidget::updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    m_pSelectTab->histogram()->updateHistogramCurveData(info, image, pose);
}

void CColorAreaDetectorWidget::showEvent(QShowEvent* event)
{
    // Pairs with hideEvent: the histogram comes back only if it was visible when the panel was
    // hidden.
    m_pSelectTab->restoreHistogram();
    QWidget::showEvent(event);
}

void CColorAreaDetectorWidget::hideEvent(QHideEvent* event)
{
    m_pSelectTab->hideHistogram();
    QWidget::hideEvent(event);
}

// ================================================================== tool entry

CColorAreaDetector::CColorAreaDetector()
{
    reloadString();
    fw()->registerLanguageSwitch(this);
}

CColorAreaDetector::CColorAreaDetector(const CColorAreaDetector& other)
    : CDetectorUI(), m_pWidget(other.m_pWidget), m_strDescription(other.m_strDescription)
{
    // The base part is default-constructed, so its detector pointer is copied by hand. The widget
    // pointer is copied as well, so both objects refer to the same tab host.
    m_pDetectorInfo = other.m_pDetectorInfo;
}

CColorAreaDetector& CColorAreaDetector::operator=(const CColorAreaDetector& other)
{
    m_pDetectorInfo = other.m_pDetectorInfo;
    m_pWidget = other.m_pWidget;
    m_strDescription = other.m_strDescription;
    return *this;
}

CColorAreaDetector::~CColorAreaDetector() { fw()->unregisterLanguageSwitch(this); }

bool CColorAreaDetector::activate()
{
    fw()->setHelp(QStringLiteral("ZcDetectorColorArea.html"));
    fw()->setCurrentButton(2);
    fw()->enableAlignmentRoi(false, false);
    return true;
}

bool CColorAreaDetector::deactivate()
{
    // Leaving the tool writes the widget values to the detector, without executing it.
    uploadData();
    return true;
}

QWidget* CColorAreaDetector::widget()
{
    // The panel is built on first use. A detector that is already known is loaded straight away,
    // because updateData and uploadData do nothing while there is no panel.
    if (!m_pWidget) {
        m_pWidget = new CColorAreaDetectorWidget();
        if (m_pDetectorInfo)
            m_pWidget->updateData(m_pDetectorInfo);
    }
    return m_pWidget;
}

QString CColorAreaDetector::id() { return QStringLiteral("Navigatable.Detector.ColorArea"); }
int CColorAreaDetector::showDetectorList() { return 1; }

void CColorAreaDetector::uploadData()
{
    if (m_pWidget)
        m_pWidget->uploadData();
}

QString CColorAreaDetector::detectorName() { return QStringLiteral("Color area"); }
QString CColorAreaDetector::description() { return m_strDescription; }
QString CColorAreaDetector::iconFilePath() { return QStringLiteral("Color_Area.png"); }
QWidget* CColorAreaDetector::resultWidget() { return nullptr; }

void CColorAreaDetector::showResultHelp()
{
    CSensor* sensor = fw()->sensor();
    // Sensor mode 3 has its own results page; other modes, and a missing sensor, use the general
    // one.
    fw()->setHelp(sensor && sensor->sensorMode() == 3 ? QStringLiteral("ZvResults.html")
                                                       : QStringLiteral("ZcResult.html"));
}

void CColorAreaDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget)
        m_pWidget->updateData(info);
}

void CColorAreaDetector::disconnectSignal()
{
    if (m_pWidget)
        m_pWidget->disconnectSignal();
}

void CColorAreaDetector::reloadString()
{
    // The translated text is kept, so it has to be fetched again after each language switch for
    // description() to follow.
    m_strDescription = QCoreApplication::translate("QApplication", "m_Computes Color Area");
}

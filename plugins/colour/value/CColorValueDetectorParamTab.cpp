/*
 * Shows the region choice and the four channel range controls of a colour value instance and
 * writes edits back. updateData() fills the controls from an instance; a user's edit emits
 * dataChanged(), on which the tab host calls uploadData(). Filling uses the instance passed in,
 * while uploading goes to the current detector. The tab is registered for language switches from
 * construction to destruction, and reloadString() sets its texts.
 */
#include "CColorValueDetectorParamTab.h"
#include "CColorValueDetectorInfo.h"
#include "ColorUiCommon.h"

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CDoubleThresholdF.h>
#include <ColorModel.h>
#include <CSidePanelLayout.h>
#include <Dtc_ColorValue.h>
#include <Roi.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

using namespace ZKUi;

CColorValueDetectorParamTab::CColorValueDetectorParamTab(QWidget* parent) : QWidget(parent)
{
    // The controls must exist before configureChannels() below, which sets up the whole list.
    for (int i = 0; i < 4; ++i)
        m_lstThresholds.append(new CDoubleThresholdF(this, true, false));
    const bool all[4] = {true, true, true, true};
    configureChannels(COLOR_RGB, all);

    m_pShapeLabel = new QLabel(this);
    m_Region = makeRegionControls(this);
    // Shortcuts to controls that m_Region also refers to, so both must keep naming the same
    // widgets.
    m_pShapeCombo = m_Region.type;
    m_pShapeCombo->setMinimumWidth(120);
    m_pMaskOverlayCheck = m_Region.maskOverlay;
    m_pEditMaskButton = m_Region.editMask;
    m_bFreeShapeBarred = m_Region.freeShapeBarred;
    fw()->registerLanguageSwitch(this);

    auto* shapeBox = new QVBoxLayout();
    shapeBox->setSpacing(0);
    shapeBox->setContentsMargins(0, 0, 0, 0);
    shapeBox->addWidget(m_pShapeLabel);
    shapeBox->addWidget(m_pShapeCombo);
    auto* thresholds = new QGridLayout();
    thresholds->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        thresholds->addWidget(m_lstThresholds[i], i, 0, Qt::AlignBottom);
        thresholds->setRowStretch(i, 3);
    }
    // The region settings go beside the channel ranges where the tab is wide
    // enough, below them otherwise, so no range row is squeezed.
    auto* region = new QBoxLayout(QBoxLayout::TopToBottom);
    region->setContentsMargins(0, 0, 0, 0);
    region->addLayout(shapeBox);
    region->addWidget(m_pEditMaskButton, 0, Qt::AlignBottom);
    region->addWidget(m_pMaskOverlayCheck, 0, Qt::AlignBottom);
    // the room the ranges leave below the region settings stays empty, not
    // between the region type's caption and its choice
    region->addStretch(1);
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outer->setContentsMargins(4, 6, 4, 4);
    outer->setSpacing(12);
    outer->addLayout(thresholds, 1);
    outer->addLayout(region);
    m_pSides.reset(new CSidePanelLayout(this, outer, region));

    connect(m_pShapeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CColorValueDetectorParamTab::onShapeChanged);
    for (CDoubleThresholdF* t : qAsConst(m_lstThresholds))
        connect(t, &CDoubleThresholdF::dataChanged, this, &CColorValueDetectorParamTab::dataChanged);
    // With the free shape barred the two mask controls stay unconnected, so clicking them reaches
    // neither mask slot.
    if (!m_bFreeShapeBarred) {
        connect(m_pMaskOverlayCheck, &QCheckBox::stateChanged, this, &CColorValueDetectorParamTab::onMaskOverlayChanged);
        connect(m_pEditMaskButton, &QPushButton::clicked, this, &CColorValueDetectorParamTab::onEditMask);
    }
    reloadString();
}

// Without this the framework would keep a pointer to a destroyed tab for the next language switch.
CColorValueDetectorParamTab::~CColorValueDetectorParamTab() { fw()->unregisterLanguageSwitch(this); }

QSize CColorValueDetectorParamTab::minimumSizeHint() const
{
    // Qt can ask for the size before the constructor has created m_pSides, hence the fallback.
    return m_pSides ? m_pSides->minimumSizeHint() : QWidget::minimumSizeHint();
}

void CColorValueDetectorParamTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pSides) m_pSides->fit();
}

void CColorValueDetectorParamTab::configureChannels(TColor model, const bool active[4])
{
    setupChannelRanges(m_lstThresholds, model, active);
}

void CColorValueDetectorParamTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    // The blockers live until the function returns, so every exit restores the signals and filling
    // never looks like a user's edit.
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (QObject* o : std::initializer_list<QObject*>{m_pShapeCombo, m_pMaskOverlayCheck, m_pEditMaskButton})
        blocks.emplace_back(new QSignalBlocker(o));
    for (CDoubleThresholdF* t : qAsConst(m_lstThresholds))
        blocks.emplace_back(new QSignalBlocker(t));
    // Kept even for another kind of detector; the mask slots use it later.
    m_pDetectorInfo = info;
    CColorValueDetectorInfo* value = asValue(info);
    if (!value)
        return;
    CDtc_ColorValue* d = value->m_pDetector;
    // A result update moves the result marks and leaves the range bounds alone. An inactive
    // channel's mark goes to its control's minimum.
    if (resultsOnly) {
        for (int i = 0; i < m_lstThresholds.size(); ++i) {
            // nothing sampled (the region beyond the image): no mean to mark
            if (d->m_abChannelActive[i] && isNoMean(d->m_afChannelMean[i]))
                m_lstThresholds[i]->clearResult();
            else
                m_lstThresholds[i]->setResult(d->m_abChannelActive[i] ? d->m_afChannelMean[i]
                                                                       : m_lstThresholds[i]->minimumValue(false));
        }
        return;
    }
    // The model's full range goes in first, since the bounds set below belong to that range.
    configureChannels(d->m_eColorModel, d->m_abChannelActive);
    for (int i = 0; i < m_lstThresholds.size(); ++i) {
        m_lstThresholds[i]->setValues(d->m_afChannelMin[i], d->m_afChannelMax[i], false);
        m_lstThresholds[i]->setInvert(d->m_abChannelInvert[i]);
    }
    showRegionShape(m_Region, info);
}

void CColorValueDetectorParamTab::uploadData()
{
    // Asks for the current detector instead of using m_pDetectorInfo, which may be an instance
    // shown earlier.
    CColorValueDetectorInfo* value = asValue(currentDetector());
    if (!value)
        return; // another detector is current: left alone
    CDtc_ColorValue* d = value->m_pDetector;
    for (int i = 0; i < m_lstThresholds.size(); ++i) {
        d->m_afChannelMin[i] = m_lstThresholds[i]->minimumValue(false);
        d->m_afChannelMax[i] = m_lstThresholds[i]->maximumValue(false);
        d->m_abChannelInvert[i] = m_lstThresholds[i]->isInverted();
    }
    // The list index is stored as the shape number, so the entries' order must follow the shape
    // numbers.
    value->m_nShape = m_pShapeCombo->currentIndex();
}

void CColorValueDetectorParamTab::onShapeChanged()
{
    // Comes before the signal: the tab host reads the controls back as soon as it is emitted.
    regionTypeChosen(m_Region);
    emit dataChanged();
}

void CColorValueDetectorParamTab::onEditMask()
{
    // The cast yields null for another kind of detector.
    editMask(this, asValue(m_pDetectorInfo), "CColorValueDetectorParamTab");
}

void CColorValueDetectorParamTab::onMaskOverlayChanged(int state)
{
    applyMaskOverlay(m_pDetectorInfo, state);
}

void CColorValueDetectorParamTab::showEvent(QShowEvent* event)
{
    // Set on each showing, so the help follows the tab in view.
    fw()->setHelp(QStringLiteral("ZcDetectorColorValue.html"));
    QWidget::showEvent(event);
}

void CColorValueDetectorParamTab::reloadString()
{
    m_pShapeLabel->setText(tr("m_ROI Type"));
    setRegionTypeTexts(m_Region, tr("m_Rectangle"), tr("m_Circle"), tr("m_Free shape"));
    m_pMaskOverlayCheck->setText(tr("m_Mask overlay"));
    m_pEditMaskButton->setText(tr("m_Edit mask"));
    relabelChannelRanges(m_lstThresholds);
}

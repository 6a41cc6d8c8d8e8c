#include "CColorValueDetector.h"
#include "ZKDetectors.h"
#include "CColorValueDetectorInfo.h"
#include "ColorUiCommon.h"

#include "ByteForms.h"

#include <CCapability.h>
#include <CColorSelectionTab.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CDoubleThresholdF.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CMainWindow.h>
#include <CPatternMaskingDialog.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CSidePanelLayout.h>
#include <ColorModel.h>
#include <Dtc_ColorValue.h>
#include <Roi.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace ZKUi;

namespace {

CColorValueDetectorInfo* asValue(CDetectorInfo* info) { return qobject_cast<CColorValueDetectorInfo*>(info); }

} // namespace

// ================================================================== parameter tab

CColorValueDetectorParamTab::CColorValueDetectorParamTab(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < 4; ++i)
        m_lstThresholds.append(new CDoubleThresholdF(this, true, false));
    const bool all[4] = {true, true, true, true};
    configureChannels(COLOR_RGB, all);

    m_pShapeLabel = new QLabel(this);
    m_Region = makeRegionControls(this);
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
    if (!m_bFreeShapeBarred) {
        connect(m_pMaskOverlayCheck, &QCheckBox::stateChanged, this, &CColorValueDetectorParamTab::onMaskOverlayChanged);
        connect(m_pEditMaskButton, &QPushButton::clicked, this, &CColorValueDetectorParamTab::onEditMask);
    }
    reloadString();
}

CColorValueDetectorParamTab::~CColorValueDetectorParamTab() { fw()->unregisterLanguageSwitch(this); }

QSize CColorValueDetectorParamTab::minimumSizeHint() const
{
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
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (QObject* o : std::initializer_list<QObject*>{m_pShapeCombo, m_pMaskOverlayCheck, m_pEditMaskButton})
        blocks.emplace_back(new QSignalBlocker(o));
    for (CDoubleThresholdF* t : qAsConst(m_lstThresholds))
        blocks.emplace_back(new QSignalBlocker(t));
    m_pDetectorInfo = info;
    CColorValueDetectorInfo* value = asValue(info);
    if (!value)
        return;
    CDtc_ColorValue* d = value->m_pDetector;
    if (resultsOnly) {
        for (int i = 0; i < m_lstThresholds.size(); ++i)
            m_lstThresholds[i]->setResult(d->m_abChannelActive[i] ? d->m_afChannelMean[i]
                                                                   : m_lstThresholds[i]->minimumValue(false));
        return;
    }
    configureChannels(d->m_eColorModel, d->m_abChannelActive);
    for (int i = 0; i < m_lstThresholds.size(); ++i) {
        m_lstThresholds[i]->setValues(d->m_afChannelMin[i], d->m_afChannelMax[i], false);
        m_lstThresholds[i]->setInvert(d->m_abChannelInvert[i]);
    }
    showRegionShape(m_Region, info);
}

void CColorValueDetectorParamTab::uploadData()
{
    CColorValueDetectorInfo* value = asValue(currentDetector());
    if (!value)
        return; // another detector is current: left alone
    CDtc_ColorValue* d = value->m_pDetector;
    for (int i = 0; i < m_lstThresholds.size(); ++i) {
        d->m_afChannelMin[i] = m_lstThresholds[i]->minimumValue(false);
        d->m_afChannelMax[i] = m_lstThresholds[i]->maximumValue(false);
        d->m_abChannelInvert[i] = m_lstThresholds[i]->isInverted();
    }
    value->m_nShape = m_pShapeCombo->currentIndex();
}

void CColorValueDetectorParamTab::onShapeChanged()
{
    regionTypeChosen(m_Region);
    emit dataChanged();
}

void CColorValueDetectorParamTab::onEditMask()
{
    editMask(this, asValue(m_pDetectorInfo), "CColorValueDetectorParamTab");
}

void CColorValueDetectorParamTab::onMaskOverlayChanged(int state)
{
    applyMaskOverlay(m_pDetectorInfo, state);
}

void CColorValueDetectorParamTab::showEvent(QShowEvent* event)
{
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

// ================================================================== tab host

CColorValueDetectorWidget::CColorValueDetectorWidget(QWidget* parent) : CColorTabHost(parent)
{
    m_pParamTab = new CColorValueDetectorParamTab();
    addTab(m_pParamTab);
    connect(m_pParamTab, &CColorValueDetectorParamTab::dataChanged, this,
            &CColorValueDetectorWidget::onParameterDataChanged);
    reloadString();
}

void CColorValueDetectorWidget::reloadString()
{
    m_pTabWidget->setTabText(0, tr("m_Channel"));
    m_pTabWidget->setTabText(1, tr("m_Color Value Parameters"));
}

bool CColorValueDetectorWidget::accepts(CDetectorInfo* info) const { return asValue(info) != nullptr; }

void CColorValueDetectorWidget::updateTabs(CDetectorInfo* info, bool resultsOnly)
{
    m_pParamTab->updateData(info, resultsOnly);
}

void CColorValueDetectorWidget::uploadTabs() { m_pParamTab->uploadData(); }

void CColorValueDetectorWidget::modelChanged(CDetectorInfo* info)
{
    CColorValueDetectorInfo* value = asValue(info);
    value->resetColorRanges();
    value->modifyResultInfo(1, true); // the old model's channel results go
    m_pParamTab->updateData(value, false);
}

void CColorValueDetectorWidget::channelsChanged(CDetectorInfo* info)
{
    m_pParamTab->updateData(info, false);
    info->modifyResultInfo(0, true);
}

void CColorValueDetectorWidget::onParameterDataChanged()
{
    m_pParamTab->uploadData();
    markChangedAndRun();
}

// ================================================================== result view

CChannelWidget::CChannelWidget() : QWidget(nullptr)
{
    m_pLabel = new QLabel(this);
    // "Mean Green" may break into two lines: the result panel shares a narrow row with the tabs.
    m_pLabel->setWordWrap(true);
    m_pValueEdit = new QLineEdit(this);
    m_pValueEdit->setReadOnly(true);
    m_pValueEdit->setMinimumWidth(ZKUi::valueFieldWidth(m_pValueEdit));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pValueEdit, 0, 1, Qt::AlignRight);
}

void CChannelWidget::setChannelName(const QString& name) { m_pLabel->setText(name); }
void CChannelWidget::setValue(float value) { m_pValueEdit->setText(QString::number(value, 'g', 6)); }
void CChannelWidget::setValueText(const QString& text) { m_pValueEdit->setText(text); }
QString CChannelWidget::valueText() const { return m_pValueEdit->text(); }
QString CChannelWidget::channelName() const { return m_pLabel->text(); }

CColorValueResultWidget::CColorValueResultWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    // Named for the default model from the start: the panel is sized before the first result.
    const QList<TChannel> rgb = CColorSpecific::getChannelList(COLOR_RGB, true);
    for (int i = 0; i < 4; ++i) {
        auto* row = new CChannelWidget();
        row->setParent(this);
        if (i < rgb.size()) row->setChannel(rgb[i]);
        m_lstChannelWidgets.append(row);
        grid->addWidget(row, i, 0);
    }
    grid->setColumnStretch(1, 1);
    fw()->registerLanguageSwitch(this);
    reloadString();
}

CColorValueResultWidget::~CColorValueResultWidget() { fw()->unregisterLanguageSwitch(this); }

void CColorValueResultWidget::updateResultData(CDetectorInfo* info)
{
    CColorValueDetectorInfo* value = asValue(info);
    if (!value)
        return;
    const CDtc_ColorValue* d = value->m_pDetector;
    const QList<TChannel> channels = CColorSpecific::getChannelList(d->m_eColorModel, true);
    for (int i = 0; i < m_lstChannelWidgets.size(); ++i) {
        CChannelWidget* row = m_lstChannelWidgets[i];
        if (i < channels.size() && i < 4) {
            if (row->channel() != channels[i]) {
                row->setChannel(channels[i]);
                row->setChannelName(CColorSpecific::getMeanResultChannelString(channels[i]));
            }
            if (d->m_abChannelActive[i])
                row->setValue(d->m_afChannelMean[i]);
            else
                row->setValueText(tr("m_N/A"));
            row->setEnabled(d->m_abChannelActive[i]);
            row->setVisible(true);
        } else {
            row->setChannel(0);
            row->setVisible(false);
        }
    }
}

QList<int> CColorValueResultWidget::getResultParamStrings(QString&) { return QList<int>(); }

void CColorValueResultWidget::reloadString()
{
    for (CChannelWidget* row : qAsConst(m_lstChannelWidgets)) {
        row->setChannelName(CColorSpecific::getMeanResultChannelString(row->channel()));
        if (!row->isEnabled())
            row->setValueText(tr("m_N/A"));
    }
}

// ================================================================== tool entry

CColorValueDetector::CColorValueDetector() : CColorToolEntry(ZKDetectors::colorValue) {}
CColorTabHost* CColorValueDetector::createTabHost() { return new CColorValueDetectorWidget(); }
QWidget* CColorValueDetector::createResultView() { return new CColorValueResultWidget(); }

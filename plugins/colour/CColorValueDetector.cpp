/*
 * Shows, edits and runs the colour value detector. The tool entry creates its two widgets on first
 * request and passes calls on to the tab host, which holds the colour selection tab and the
 * parameter tab. A user's change is written to currentDetector(), the job is marked changed and
 * the bound instance executes; executionCompleted then brings the channel means back into the
 * parameter tab. The result view is filled separately through updateResultData. The parameter
 * controls are filled with their signals blocked, since an unblocked fill would count as an edit
 * and start another run.
 */
#include "CColorValueDetector.h"
#include "CColorValueDetectorInfo.h"
#include "ColorUiCommon.h"

#include <InstanceFormats.h>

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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace ZKUi;

namespace {

// Yields null for a null info and for an instance of another detector, so one test in the callers
// covers both cases.
CColorValueDetectorInfo* asValue(CDetectorInfo* info) { return qobject_cast<CColorValueDetectorInfo*>(info); }

} // namespace

// ================================================================== parameter tab

CColorValueDetectorParamTab::CColorValueDetectorParamTab(QWidget* parent) : QWidget(parent)
{
    CCapability* caps = fw()->capabilityTable();
    // Capability value 2 bars the free shape; without a capability table it stays available. When
    // barred, the combo has two entries instead of three, and both mask controls stay hidden and
    // unconnected.
    m_bFreeShapeBarred = caps && caps->freeShapeCapability() == 2;
    for (int i = 0; i < 4; ++i)
        m_lstThresholds.append(new CDoubleThresholdF(this, true, false));
    // A starting layout until updateData supplies the detector's own model and flags: RGB with all
    // four flags set.
    const bool all[4] = {true, true, true, true};
    configureChannels(COLOR_RGB, all);

    m_pShapeLabel = new QLabel(this);
    m_pShapeCombo = new QComboBox(this);
    m_pShapeCombo->addItem(QString(), int(QJFormat::SHAPE_RECTANGLE));
    m_pShapeCombo->addItem(QString(), int(QJFormat::SHAPE_CIRCLE));
    if (!m_bFreeShapeBarred)
        m_pShapeCombo->addItem(QString(), int(QJFormat::SHAPE_FREE));
    m_pShapeCombo->setFixedWidth(120);
    m_pMaskOverlayCheck = new QCheckBox(this);
    m_pEditMaskButton = new QPushButton(this);
    m_pMaskOverlayCheck->setVisible(!m_bFreeShapeBarred);
    m_pEditMaskButton->setVisible(!m_bFreeShapeBarred);
    fw()->registerLanguageSwitch(this);

    auto* shapeBox = new QVBoxLayout();
    shapeBox->setSpacing(0);
    shapeBox->setContentsMargins(0, 0, 0, 0);
    shapeBox->addWidget(m_pShapeLabel);
    shapeBox->addWidget(m_pShapeCombo);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(30);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(m_lstThresholds[i], i, 0, Qt::AlignBottom);
        grid->setRowStretch(i, 3);
    }
    grid->addLayout(shapeBox, 0, 1, Qt::AlignBottom);
    grid->addWidget(m_pEditMaskButton, 1, 1, Qt::AlignBottom);
    grid->addWidget(m_pMaskOverlayCheck, 2, 1, Qt::AlignBottom);
    grid->setColumnStretch(2, 1);
    setMinimumWidth(400);

    // Connected after the combo is filled: adding the first item moves its index from -1 to 0,
    // which would otherwise call onShapeChanged during construction.
    connect(m_pShapeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CColorValueDetectorParamTab::onShapeChanged);
    for (CDoubleThresholdF* t : qAsConst(m_lstThresholds))
        connect(t, &CDoubleThresholdF::dataChanged, this, &CColorValueDetectorParamTab::dataChanged);
    if (!m_bFreeShapeBarred) {
        connect(m_pMaskOverlayCheck, &QCheckBox::stateChanged, this, &CColorValueDetectorParamTab::onMaskOverlayChanged);
        connect(m_pEditMaskButton, &QPushButton::clicked, this, &CColorValueDetectorParamTab::onEditMask);
    }
    // Comes last because it labels the controls and combo entries created above, which were added
    // with empty texts.
    reloadString();
}

CColorValueDetectorParamTab::~CColorValueDetectorParamTab() { fw()->unregisterLanguageSwitch(this); }

void CColorValueDetectorParamTab::configureChannels(TColor model, const bool active[4])
{
    setupChannelRanges(m_lstThresholds, model, active);
}

void CColorValueDetectorParamTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    // The blockers live until the function returns, on each of its paths, so setting values, index
    // or check state below does not reach the handlers.
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (QObject* o : std::initializer_list<QObject*>{m_pShapeCombo, m_pMaskOverlayCheck, m_pEditMaskButton})
        blocks.emplace_back(new QSignalBlocker(o));
    for (CDoubleThresholdF* t : qAsConst(m_lstThresholds))
        blocks.emplace_back(new QSignalBlocker(t));
    // Stored before the type test: a null or foreign instance replaces the old one too, so the
    // mask handlers do not keep pointing at the earlier instance.
    m_pDetectorInfo = info;
    CColorValueDetectorInfo* value = asValue(info);
    if (!value)
        return;
    CDtc_ColorValue* d = value->m_pDetector;
    // After an execution the limits stay as the user left them and the result alone moves. For an
    // inactive channel the mean is not used; its result is placed at the lower limit.
    if (resultsOnly) {
        for (int i = 0; i < m_lstThresholds.size(); ++i)
            m_lstThresholds[i]->setResult(d->m_abChannelActive[i] ? d->m_afChannelMean[i]
                                                                   : m_lstThresholds[i]->minimumValue(false));
        return;
    }
    // Configured before the values are set, so the limits land on controls already laid out for
    // this model.
    configureChannels(d->m_eColorModel, d->m_abChannelActive);
    for (int i = 0; i < m_lstThresholds.size(); ++i) {
        m_lstThresholds[i]->setValues(d->m_afChannelMin[i], d->m_afChannelMax[i], false);
        m_lstThresholds[i]->setInvert(d->m_abChannelInvert[i]);
    }
    CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
    CRoiUI* roi = overlay ? overlay->roiAt(0) : nullptr;
    // Without an overlay or a region the shape counts as a rectangle.
    const int shape = roi ? roi->getShape() : QJFormat::SHAPE_RECTANGLE;
    // Combo index, not shape code: rectangle 0, circle 1, free 2. Where the free shape is barred
    // the combo holds two entries, so a free region gives 2 >= 2 and falls back to entry 0.
    int index = shape == QJFormat::SHAPE_FREE ? 2 : shape == QJFormat::SHAPE_CIRCLE ? 1 : 0;
    if (index >= m_pShapeCombo->count())
        index = 0;
    const bool free = shape == QJFormat::SHAPE_FREE;
    m_pEditMaskButton->setEnabled(free);
    m_pMaskOverlayCheck->setEnabled(free);
    // Checked when the region is free and its overlay already shows the selected pixels, so the
    // box mirrors the overlay's state rather than a setting of its own.
    m_pMaskOverlayCheck->setChecked(free && overlay && overlay->getMaskOverlayType() == overlayMaskType("SelectedPixels"));
    m_pShapeCombo->setCurrentIndex(index);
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
    // The stored value is the combo index 0, 1 or 2, not the shape code held as item data.
    value->m_nShape = m_pShapeCombo->currentIndex();
}

void CColorValueDetectorParamTab::onShapeChanged()
{
    // The item data carries the shape code, so this handler does not depend on the order of the
    // entries.
    const int code = m_pShapeCombo->currentData().toInt();
    changeRegionShape(code);
    const bool free = code == QJFormat::SHAPE_FREE;
    m_pEditMaskButton->setEnabled(free);
    m_pMaskOverlayCheck->setEnabled(free);
    // Choosing the free shape turns the overlay on and leaving it turns it off: a change of the
    // check state reaches applyMaskOverlay through onMaskOverlayChanged.
    m_pMaskOverlayCheck->setChecked(free);
    if (free)
        fw()->setHelp(QStringLiteral("ZcEditROI.html"));
    fw()->updateFlashInfo();
    // The tab host answers with an upload and a run, so this comes after the region has been given
    // its new shape.
    emit dataChanged();
}

void CColorValueDetectorParamTab::onEditMask()
{
    // The cast passes null to editMask when the stored instance is missing or is not a colour
    // value one.
    editMask(this, asValue(m_pDetectorInfo), "CColorValueDetectorParamTab");
}

void CColorValueDetectorParamTab::onMaskOverlayChanged(int state)
{
    applyMaskOverlay(m_pDetectorInfo, state);
}

void CColorValueDetectorParamTab::showEvent(QShowEvent* event)
{
    // Coming back to the tab restores the detector's help page, which onShapeChanged may have
    // switched to the region editing page.
    fw()->setHelp(QStringLiteral("ZcDetectorColorValue.html"));
    QWidget::showEvent(event);
}

void CColorValueDetectorParamTab::reloadString()
{
    m_pShapeLabel->setText(tr("m_ROI Type"));
    // Same order as the items added in the constructor; with two entries the loop stops before the
    // free shape.
    const char* const shapes[] = {"m_Rectangle", "m_Circle", "m_Free shape"};
    for (int i = 0; i < m_pShapeCombo->count() && i < 3; ++i)
        m_pShapeCombo->setItemText(i, tr(shapes[i]));
    m_pMaskOverlayCheck->setText(tr("m_Mask overlay"));
    m_pEditMaskButton->setText(tr("m_Edit mask"));
    relabelChannelRanges(m_lstThresholds);
}

// ================================================================== tab host

CColorValueDetectorWidget::CColorValueDetectorWidget(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    m_pTabWidget = new QTabWidget(this);
    m_pColorSelectionTab = new CColorSelectionTab();
    m_pParamTab = new CColorValueDetectorParamTab();
    m_pTabWidget->addTab(m_pColorSelectionTab, QString());
    m_pTabWidget->addTab(m_pParamTab, QString());
    m_pTabWidget->setCurrentIndex(0);
    auto* box = new QHBoxLayout(this);
    box->addWidget(m_pTabWidget);
    setFixedHeight(240);
    setMinimumWidth(400);
    setAutoFillBackground(true);
    // the framework's tab reports a model change and then a general change; the
    // latter counts as a channel change only when the model stayed
    connect(m_pColorSelectionTab, &CColorSelectionTab::colorModelChanged, this,
            [this](int model) { onColorSelectionChanged(TColor(model)); });
    connect(m_pColorSelectionTab, &CColorSelectionTab::dataChanged, this, [this] {
        if (!m_bModelChanging)
            onChannelSelectionChanged();
        m_bModelChanging = false;
    });
    connect(m_pParamTab, &CColorValueDetectorParamTab::dataChanged, this,
            &CColorValueDetectorWidget::onParameterDataChanged);
    reloadString();
}

CColorValueDetectorWidget::~CColorValueDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

void CColorValueDetectorWidget::reloadString()
{
    m_pTabWidget->setTabText(0, tr("m_Channel"));
    m_pTabWidget->setTabText(1, tr("m_Color Value Parameters"));
}

void CColorValueDetectorWidget::updateData(CDetectorInfo* info)
{
    // Just a different instance is disconnected; for the same one Qt::UniqueConnection refuses a
    // second link, so an execution still refreshes the tabs once.
    if (m_pDetectorInfo && m_pDetectorInfo != info)
        disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this,
                   &CColorValueDetectorWidget::onExecutionCompleted);
    m_pDetectorInfo = info;
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CColorValueDetectorWidget::onExecutionCompleted,
                Qt::UniqueConnection);
    m_pColorSelectionTab->updateData(info, false);
    if (CColorValueDetectorInfo* value = asValue(info)) {
        // Blocked, since setting the flags could otherwise reach onChannelSelectionChanged and run
        // the detector while it is merely being shown.
        const QSignalBlocker block(m_pColorSelectionTab);
        m_pColorSelectionTab->setChannelFlags(value->m_pDetector->m_abChannelActive);
    }
    m_pParamTab->updateData(info, false);
}

// The framework's tab writes the model; the channel flags are ours to carry.
static void uploadColorSelection(CColorSelectionTab* tab)
{
    tab->uploadData();
    if (CColorValueDetectorInfo* value = asValue(currentDetector()))
        tab->channelFlags(value->m_pDetector->m_abChannelActive);
}

void CColorValueDetectorWidget::uploadData()
{
    // Unbound, this upload writes nothing, so controls that no longer follow an instance do not
    // overwrite the current detector.
    if (!m_pDetectorInfo)
        return;
    uploadColorSelection(m_pColorSelectionTab);
    m_pParamTab->uploadData();
}

void CColorValueDetectorWidget::disconnectSignal()
{
    if (!m_pDetectorInfo)
        return;
    disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this,
               &CColorValueDetectorWidget::onExecutionCompleted);
    m_pDetectorInfo = nullptr;
}

void CColorValueDetectorWidget::onColorSelectionChanged(TColor)
{
    // Raised before anything else so that the general change which follows does not run the
    // detector a second time; the dataChanged handler lowers it again.
    m_bModelChanging = true;
    uploadColorSelection(m_pColorSelectionTab);
    CColorValueDetectorInfo* value = asValue(m_pDetectorInfo);
    if (!value)
        return;
    // The parameter tab reads model and limits back from the detector, so its refill has to follow
    // both the upload and resetColorRanges; done sooner, it would show the state from before the
    // change.
    value->resetColorRanges();
    value->modifyResultInfo(1, true);
    m_pParamTab->updateData(value, false);
    markJobChanged();
    value->execute();
}

void CColorValueDetectorWidget::onChannelSelectionChanged()
{
    uploadColorSelection(m_pColorSelectionTab);
    CColorValueDetectorInfo* value = asValue(m_pDetectorInfo);
    if (!value)
        return;
    // The limits are kept here, unlike after a model change: the refill lets the range controls
    // follow the new active flags.
    m_pParamTab->updateData(value, false);
    value->modifyResultInfo(0, true);
    markJobChanged();
    value->execute();
}

void CColorValueDetectorWidget::onParameterDataChanged()
{
    // Uploaded before the run, which works with the detector's stored values rather than with the
    // controls. The colour selection is left out, as a parameter edit does not touch it.
    m_pParamTab->uploadData();
    markJobChanged();
    if (m_pDetectorInfo)
        m_pDetectorInfo->execute();
}

void CColorValueDetectorWidget::onExecutionCompleted()
{
    if (!m_pDetectorInfo)
        return;
    // Passing true asks both tabs for results alone; in the parameter tab this leaves limits that
    // are being edited in place.
    m_pColorSelectionTab->updateData(m_pDetectorInfo, true);
    m_pParamTab->updateData(m_pDetectorInfo, true);
}

// ================================================================== result view

CChannelWidget::CChannelWidget() : QWidget(nullptr)
{
    m_pLabel = new QLabel(this);
    m_pValueEdit = new QLineEdit(this);
    m_pValueEdit->setReadOnly(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pValueEdit, 0, 1, Qt::AlignRight);
}

void CChannelWidget::setChannelName(const QString& name) { m_pLabel->setText(name); }
// Six significant digits: 123.456789 shows as 123.457, and 1234567 as 1.23457e+06.
void CChannelWidget::setValue(float value) { m_pValueEdit->setText(QString::number(value, 'g', 6)); }
void CChannelWidget::setValueText(const QString& text) { m_pValueEdit->setText(text); }
QString CChannelWidget::valueText() const { return m_pValueEdit->text(); }
QString CChannelWidget::channelName() const { return m_pLabel->text(); }

CColorValueResultWidget::CColorValueResultWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        auto* row = new CChannelWidget();
        // The row is created without a parent and adopted here, so it is destroyed together with
        // this view.
        row->setParent(this);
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
    // A null info or another detector's instance leaves the rows showing their last values.
    if (!value)
        return;
    const CDtc_ColorValue* d = value->m_pDetector;
    const QList<TChannel> channels = CColorSpecific::getChannelList(d->m_eColorModel, true);
    for (int i = 0; i < m_lstChannelWidgets.size(); ++i) {
        CChannelWidget* row = m_lstChannelWidgets[i];
        // Row i stands for entry i of the model's channel list and for index i of the flags and
        // means. With three channels listed, rows 0 to 2 are shown and row 3 is hidden.
        if (i < channels.size() && i < 4) {
            // The name is rewritten when the row changes channel; a language change is handled in
            // reloadString.
            if (row->channel() != channels[i]) {
                row->setChannel(channels[i]);
                row->setChannelName(CColorSpecific::getMeanResultChannelString(channels[i]));
            }
            if (d->m_abChannelActive[i])
                row->setValue(d->m_afChannelMean[i]);
            else
                row->setValueText(tr("m_N/A"));
            // The enabled state also records that the row holds the N/A text, which reloadString
            // relies on to translate it again.
            row->setEnabled(d->m_abChannelActive[i]);
            row->setVisible(true);
        } else {
            // Resetting the channel to 0 makes the row fetch its name again when a channel with
            // another number returns to it.
            row->setChannel(0);
            row->setVisible(false);
        }
    }
}

// Gives back an empty list and leaves the text argument untouched.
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

CColorValueDetector::CColorValueDetector()
{
    reloadString();
    fw()->registerLanguageSwitch(this);
}

// The copy shares the other entry's widgets by pointer instead of building its own.
// m_pDetectorInfo comes from the base class, so it is assigned in the body rather than in the
// initializer list.
CColorValueDetector::CColorValueDetector(const CColorValueDetector& other)
    : CDetectorUI(), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget),
      m_strDescription(other.m_strDescription)
{
    m_pDetectorInfo = other.m_pDetectorInfo;
}

CColorValueDetector& CColorValueDetector::operator=(const CColorValueDetector& other)
{
    m_pDetectorInfo = other.m_pDetectorInfo;
    m_pWidget = other.m_pWidget;
    m_pResultWidget = other.m_pResultWidget;
    m_strDescription = other.m_strDescription;
    return *this;
}

CColorValueDetector::~CColorValueDetector() { fw()->unregisterLanguageSwitch(this); }

bool CColorValueDetector::activate()
{
    fw()->setHelp(QStringLiteral("ZcDetectorColorValue.html"));
    fw()->setCurrentButton(2);
    fw()->enableAlignmentRoi(false, false);
    return true;
}

bool CColorValueDetector::deactivate()
{
    // Leaving the tool stores what the controls show; nothing is written if the tab host was not
    // created or has no bound instance.
    uploadData();
    return true;
}

QWidget* CColorValueDetector::widget()
{
    // Built on the first request. updateData passes nothing on while no widget exists, so a new
    // one catches up here with the instance already set.
    if (!m_pWidget) {
        m_pWidget = new CColorValueDetectorWidget();
        if (m_pDetectorInfo)
            m_pWidget->updateData(m_pDetectorInfo);
    }
    return m_pWidget;
}

QString CColorValueDetector::id() { return QStringLiteral("Navigatable.Detector.ColorValue"); }
int CColorValueDetector::showDetectorList() { return 1; }

void CColorValueDetector::uploadData()
{
    if (m_pWidget)
        m_pWidget->uploadData();
}

QString CColorValueDetector::detectorName() { return QStringLiteral("Color value"); }
QString CColorValueDetector::description() { return m_strDescription; }
QString CColorValueDetector::iconFilePath() { return QStringLiteral("Color_Value.png"); }

QWidget* CColorValueDetector::resultWidget()
{
    // Built on demand like the tab host, but left unfilled: its values arrive with
    // updateResultData.
    if (!m_pResultWidget)
        m_pResultWidget = new CColorValueResultWidget();
    return m_pResultWidget;
}

void CColorValueDetector::showResultHelp() { fw()->setHelp(QStringLiteral("ZCResult.html")); }

void CColorValueDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget)
        m_pWidget->updateData(info);
}

void CColorValueDetector::disconnectSignal()
{
    if (m_pWidget)
        m_pWidget->disconnectSignal();
}

void CColorValueDetector::reloadString()
{
    // The context is named explicitly, so the text is looked up under QApplication rather than
    // under this class.
    m_strDescription = QCoreApplication::translate("QApplication", "m_Calculates color value");
}

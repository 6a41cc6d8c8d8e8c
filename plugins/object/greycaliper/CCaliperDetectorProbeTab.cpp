/*
 * Shows and edits the probe settings of a caliper detector and the arrangement its probes work in.
 * updateData() carries the algorithm's values and scores into the widgets, and uploadData()
 * carries the widgets' values back. An edit in a probe box only emits dataChanged; the algorithm
 * gets the new value when the receiver calls uploadData(). A change of arrangement takes another
 * route: onProbeTypeChanged() hands it straight to the detector, then reads the settings back.
 * m_nProbeType keeps the arrangement on display, so a language switch can rebuild the box titles.
 */
#include "CCaliperDetectorProbeTab.h"

#include "CaliperUiSupport.h"
#include "CCaliperDetectorInfo.h"
#include "CCaliperResultDialog.h"

#include <CCustomisationManager.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CSingleThresholdF.h>
#include <Dtc_Caliper.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>
#include <memory>
#include <vector>

using namespace CaliperUi;

namespace {

// The number is the value stored in the algorithm and travels as item data, so the order on screen
// is free: a stored 2 selects the first entry, a stored 1 the second.
const Item kTransitions[] = {{2, "m_Light->dark"}, {1, "m_Dark->light"}};

// The position is the probe type: entry i is added with item data i, and the tool tips below are
// read with the same index. Both arrays must keep the same order and length.
const char* const kArrangementIcons[] = {"one_roi_width.png", "one_roi_distance.png", "two_roi_width.png", "two_roi_distance.png"};
// The items show icons only: their tool tips say what each one measures.
const char* const kArrangementTips[] = {"m_Tooltip_OneRoiWidth", "m_Tooltip_OneRoiDistance", "m_Tooltip_TwoRoiWidth",
                                        "m_Tooltip_TwoRoiDistance"};

} // namespace

// Items are filled in before the signals are connected, so building the page reports no change.
// Texts stay empty here; reloadString() sets them at the end.
CCaliperDetectorProbeTab::CCaliperDetectorProbeTab(QWidget* parent) : QWidget(parent)
{
    m_pDialog = new CCaliperResultDialog(this);
    m_pTypeLabel = new QLabel(this);
    m_pType = new QComboBox(this);
    m_pType->setIconSize(QSize(48, 16));
    for (int i = 0; i < 4; ++i)
        m_pType->addItem(CCustomisationManager::getInstance()->getIcon(QString::fromLatin1(kArrangementIcons[i])), QString(), i);
    m_pResults = new QPushButton(this);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(5);
    grid->addWidget(m_pTypeLabel, 0, 0);
    grid->addWidget(m_pType, 1, 0);
    grid->addWidget(m_pResults, 3, 0);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
    for (int k = 0; k < 2; ++k) {
        m_pBox[k] = new QGroupBox(this);
        m_pThreshold[k] = new CSingleThresholdF(m_pBox[k], false, false, 0);
        m_pThreshold[k]->setRange(0, 100);
        // an edge is found where its strength reaches the threshold
        m_pThreshold[k]->setAcceptAbove(true);
        m_pSigma[k] = new CSingleThresholdF(m_pBox[k], false, false, 0);
        m_pSigma[k]->setRange(0, 20);
        m_pSigma[k]->disableColor(true);
        m_pTransitionLabel[k] = new QLabel(m_pBox[k]);
        m_pTransition[k] = new QComboBox(m_pBox[k]);
        // Added without text: retranslateItems() supplies it from the same table, so both must go
        // through kTransitions in the same order.
        for (const Item& item : kTransitions) m_pTransition[k]->addItem(QString(), item.data);
        // as wide as its longest choice in the chosen language
        m_pTransition[k]->setMinimumWidth(119);
        m_pTransition[k]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_pRaysLabel[k] = new QLabel(m_pBox[k]);
        m_pRays[k] = new QSpinBox(m_pBox[k]);
        m_pRays[k]->setRange(1, 100);
        m_pRays[k]->setMinimumWidth(75);
        auto* inner = new QGridLayout(m_pBox[k]);
        inner->setSpacing(0);
        inner->addWidget(m_pThreshold[k], 0, 0, 1, 3);
        inner->setRowStretch(1, 1);
        inner->addWidget(m_pSigma[k], 2, 0, 1, 3);
        inner->setRowStretch(3, 1);
        auto* row = new QWidget(m_pBox[k]);
        auto* rowGrid = new QGridLayout(row);
        rowGrid->setContentsMargins(0, 0, 0, 0);
        rowGrid->setSpacing(0);
        rowGrid->addWidget(m_pTransitionLabel[k], 0, 0);
        rowGrid->addWidget(m_pRaysLabel[k], 0, 2);
        rowGrid->addWidget(m_pTransition[k], 1, 0);
        rowGrid->addWidget(m_pRays[k], 1, 2);
        rowGrid->setColumnMinimumWidth(1, 11);
        inner->addWidget(row, 4, 0, 1, 3);
        // Column 0 holds the arrangement list and the results button. Box k goes beside them in
        // column k + 1 and spans all four rows; a hidden box leaves its column empty.
        grid->addWidget(m_pBox[k], 0, k + 1, 4, 1);
        connect(m_pThreshold[k], &CSingleThresholdF::dataChanged, this, &CCaliperDetectorProbeTab::dataChanged);
        connect(m_pSigma[k], &CSingleThresholdF::dataChanged, this, &CCaliperDetectorProbeTab::dataChanged);
        connect(m_pTransition[k], QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCaliperDetectorProbeTab::dataChanged);
        connect(m_pRays[k], QOverload<int>::of(&QSpinBox::valueChanged), this, &CCaliperDetectorProbeTab::dataChanged);
    }
    connect(m_pType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCaliperDetectorProbeTab::onProbeTypeChanged);
    connect(m_pResults, &QPushButton::clicked, this, &CCaliperDetectorProbeTab::onCaliperResults);
    connect(m_pDialog, &CCaliperResultDialog::dataChanged, this, &CCaliperDetectorProbeTab::dataChanged);
    setProbeType(0);
    reloadString();
    fw()->registerLanguageSwitch(this);
}

CCaliperDetectorProbeTab::~CCaliperDetectorProbeTab() { fw()->unregisterLanguageSwitch(this); }

// Ends in setProbeType() because the box titles depend on the arrangement as well as on the
// language.
void CCaliperDetectorProbeTab::reloadString()
{
    m_pDialog->retranslate();
    m_pTypeLabel->setText(tr("m_Probe type"));
    for (int i = 0; i < m_pType->count() && i < 4; ++i) m_pType->setItemData(i, tr(kArrangementTips[i]), Qt::ToolTipRole);
    m_pResults->setText(tr("m_Caliper results"));
    for (int k = 0; k < 2; ++k) {
        m_pThreshold[k]->setLabel(tr("m_Threshold"), true);
        m_pSigma[k]->setLabel(tr("m_Sigma"), true);
        m_pSigma[k]->setSuffix(tr("m_px"));
        m_pTransitionLabel[k]->setText(tr("m_Transition"));
        m_pRaysLabel[k]->setText(tr("m_Search rays"));
        retranslateItems(m_pTransition[k], kTransitions, [](const char* key) { return CCaliperDetectorProbeTab::tr(key); });
    }
    setProbeType(m_nProbeType);
}

// Changes the display only; the algorithm is not touched. Type 0 shows the first box, type 1 the
// second, and the other types show both with numbered titles.
void CCaliperDetectorProbeTab::setProbeType(int type)
{
    m_nProbeType = type;
    const int index = m_pType->findData(type);
    if (index >= 0) {
        // Without the block, selecting the entry would run onProbeTypeChanged(), which resets the
        // detector's probe settings to their defaults.
        const QSignalBlocker block(m_pType);
        m_pType->setCurrentIndex(index);
    }
    m_pBox[0]->setVisible(type != 1);
    m_pBox[1]->setVisible(type != 0);
    if (type == 0) m_pBox[0]->setTitle(tr("m_ProbeSetting"));
    else if (type == 1) m_pBox[1]->setTitle(tr("m_ProbeSetting"));
    else {
        m_pBox[0]->setTitle(tr("m_Probe1Setting"));
        m_pBox[1]->setTitle(tr("m_Probe2Setting"));
    }
}

// With resultOnly set, only the dialog and the score markers are refreshed, so a finished run does
// not overwrite the setting widgets. Otherwise the settings and the arrangement follow too.
void CCaliperDetectorProbeTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    CDtc_Caliper* c = caliperOf(info);
    if (!c) return;
    // Held until the function returns. An unblocked setValue() would emit dataChanged halfway
    // through, and the receiver's uploadData() would then write widgets not yet filled over the
    // detector's settings.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* o : std::initializer_list<QObject*>{m_pType, m_pDialog, m_pThreshold[0], m_pThreshold[1], m_pSigma[0],
                                                      m_pSigma[1], m_pTransition[0], m_pTransition[1], m_pRays[0], m_pRays[1]})
        blockers.push_back(std::make_unique<QSignalBlocker>(o));
    m_pDialog->setData(c, info->name());
    for (int k = 0; k < 2; ++k) {
        // Types 0 and 1 have one overall score, where a negative m_dResult means no edge. The
        // other types have a found flag and a score for each probe.
        const bool one = c->m_eProbeType == 0 || c->m_eProbeType == 1;
        // A search without an edge has no score: no marker, rather than one at 0.
        if (one ? c->m_dResult < 0 : !c->m_bSearchOk[k])
            m_pThreshold[k]->clearResult();
        else
            m_pThreshold[k]->setResult(float(one ? c->m_dResult : c->m_dSearchScore[k]));
        if (resultOnly) continue;
        m_pThreshold[k]->setValue(float(c->m_dThreshold[k]));
        m_pSigma[k]->setValue(float(c->m_dSigma[k]));
        // findData() gives -1 for a stored value that is not in the list; the selection then stays
        // as it was.
        const int t = m_pTransition[k]->findData(c->m_nTransition[k]);
        if (t >= 0) m_pTransition[k]->setCurrentIndex(t);
        m_pRays[k]->setValue(c->m_nNumRay[k]);
    }
    if (!resultOnly) setProbeType(c->m_eProbeType);
}

// Writes into the detector that currentCaliper() returns, not one remembered from updateData(),
// and does not run it: the caller does that afterwards.
void CCaliperDetectorProbeTab::uploadData()
{
    CCaliperDetectorInfo* info = currentCaliper();
    if (!info) return;
    CDtc_Caliper* c = info->caliper();
    // With nothing selected, currentData() would convert to 0 and silently choose arrangement 0,
    // so the stored type is kept instead.
    if (m_pType->currentIndex() >= 0) c->m_eProbeType = m_pType->currentData().toInt();
    for (int k = 0; k < 2; ++k) {
        // One region, both probes: probe 1's widgets hold the settings.
        const int w = c->m_eProbeType == 0 ? 0 : k;
        // For type 0 both probes read box 0: a threshold of 40 there ends up in m_dThreshold[0]
        // and m_dThreshold[1]. For other types each probe reads its own box, even one that is
        // hidden.
        c->m_dThreshold[k] = m_pThreshold[w]->value();
        c->m_dSigma[k] = m_pSigma[w]->value();
        if (m_pTransition[w]->currentIndex() >= 0) c->m_nTransition[k] = m_pTransition[w]->currentData().toInt();
        c->SetRayCount(k, m_pRays[w]->value());
        // A ray chosen by hand is a zero-based index and must stay below the ray count: with 10
        // rays, a display ray of 15 becomes 9. In automatic mode the index is left alone.
        if (!c->m_bAutoDisplayRay[k] && c->m_nDisplayRay[k] >= c->m_nNumRay[k]) c->m_nDisplayRay[k] = c->m_nNumRay[k] - 1;
    }
}

// The detector resets its probe settings for the new arrangement, so they are read back at once.
// Otherwise the next uploadData() would write the old widget values over the defaults.
void CCaliperDetectorProbeTab::onProbeTypeChanged(int index)
{
    // A combo box reports -1 when it loses its selection; that is no arrangement.
    if (index < 0 || index >= m_pType->count()) return;
    if (CCaliperDetectorInfo* info = currentCaliper()) {
        const int type = m_pType->itemData(index).toInt();
        info->setProbeType(type, true);
        updateData(info, false);
        setProbeType(type);
    }
    CMainWindow* window = fw()->mainWindow();
    // The new arrangement lays the regions out afresh, so the view is fitted to them again, but
    // only at zoom index 1. At other zoom indexes the view is left as it is.
    if (window && window->imageWindow() && window->imageWindow()->currentZoomIndex() == 1)
        if (CImageWidget* widget = window->imageWindow()->imageWidget()) widget->fitDetector(0, -1);
}

// show() does not wait for the dialog to close, so the page stays usable and updateData() keeps
// feeding the open dialog.
void CCaliperDetectorProbeTab::onCaliperResults()
{
    fw()->setHelp(QStringLiteral("ZcDetectorCaliperHistogram.html"));
    m_pDialog->show();
}

void CCaliperDetectorProbeTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fw()->setHelp(QStringLiteral("ZcDetectorCaliperProbe.html"));
}

// Hiding records whether the dialog was open, and showing brings it back only in that case. Calls
// should alternate: a second hide in a row finds the dialog already hidden and records it as
// closed.
void CCaliperDetectorProbeTab::setDialogVisible(bool show)
{
    if (!show) {
        m_bDialogWasOpen = m_pDialog->isVisible();
        m_pDialog->hide();
    } else if (m_bDialogWasOpen) {
        m_pDialog->show();
    }
}

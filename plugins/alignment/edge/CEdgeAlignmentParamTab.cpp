/*
 * Carries edge alignment settings between the page's controls, the algorithm object and the image
 * overlay. updateData fills the controls from the alignment and uploadData writes them back,
 * except for the search direction, which is kept only as the rotation of the overlay's region.
 * User edits arrive in slots that adjust the overlay, upload or teach as the setting needs, and
 * then emit dataChanged. Controls are filled with their signals blocked, so that a refresh is not
 * taken for an edit. The slots that work on the alignment do so only after updateData has stored
 * an info of the edge type.
 */
#include "CEdgeAlignmentParamTab.h"

#include "AlignmentInstanceSupport.h"
#include "CEdgeAlignmentInfo.h"
#include "CEdgeAlignmentOverlay.h"

#include <Alg_Edge2.h>
#include <CDalvin.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CEdgeAlignmentParamTab::CEdgeAlignmentParamTab(QWidget* parent) : QWidget(parent), m_pInfo(nullptr)
{
    m_pSearchOrderLabel = new QLabel(this);
    m_pSearchOrder = new QComboBox(this);
    // Empty entries hold the places for reloadString, because setItemText changes only entries
    // that exist. Adding them also makes index 0 current.
    m_pSearchOrder->addItems({QString(), QString(), QString()});
    m_pHorzGroup = new QGroupBox(this);
    m_pVertGroup = new QGroupBox(this);
    // The control pointers are taken by reference, so each call creates one direction's five
    // controls and stores them straight in the members. Both directions thus start with the same
    // ranges and values.
    auto makeDirection = [](QGroupBox* group, CSingleThresholdF*& threshold, CSingleThresholdF*& sigma,
                            CSingleThreshold*& rays, QComboBox*& transition, QComboBox*& edge) {
        threshold = new CSingleThresholdF(group);
        threshold->setRange(0, 100);
        threshold->setSingleStep(1);
        threshold->setValue(11.7f);
        // an edge counts where its strength reaches the threshold
        threshold->setAcceptAbove(true);
        sigma = new CSingleThresholdF(group);
        sigma->setRange(0, 20);
        sigma->setSingleStep(1);
        sigma->setValue(0);
        sigma->disableColor(true);
        rays = new CSingleThreshold(group);
        rays->setRange(1, 100);
        rays->setSingleStep(1);
        rays->setValue(1);
        rays->disableColor(true);
        transition = new QComboBox(group);
        transition->addItems({QString(), QString()});
        edge = new QComboBox(group);
        edge->addItems({QString(), QString()});
    };
    // Both calls must come before blockAllSignals, which goes through all of these pointers; until
    // then the members are not initialised.
    makeDirection(m_pHorzGroup, m_pThresholdHorz, m_pSigmaHorz, m_pRaysHorz, m_pTransitionHorz, m_pEdgeSelectHorz);
    makeDirection(m_pVertGroup, m_pThresholdVert, m_pSigmaVert, m_pRaysVert, m_pTransitionVert, m_pEdgeSelectVert);
    m_pThresholdLabel = new QLabel(m_pHorzGroup);
    m_pSigmaLabel = new QLabel(m_pHorzGroup);
    m_pRaysLabel = new QLabel(m_pHorzGroup);
    m_pTransitionLabel = new QLabel(m_pHorzGroup);
    m_pEdgeSelectLabel = new QLabel(m_pHorzGroup);
    blockAllSignals(true);
    // The two directions' groups side by side, one setting a row, its caption
    // in the first group's first column: the rows of both groups line up, as
    // their values are the same kinds of control. One direction under the
    // other would not fit the room the image leaves at 1280x800.
    auto* horizontal = new QGridLayout(m_pHorzGroup);
    auto* vertical = new QGridLayout(m_pVertGroup);
    const QList<QLabel*> captions{m_pThresholdLabel, m_pSigmaLabel, m_pRaysLabel, m_pTransitionLabel,
                                  m_pEdgeSelectLabel};
    const QList<QWidget*> horizontalValues{m_pThresholdHorz, m_pSigmaHorz, m_pRaysHorz, m_pTransitionHorz,
                                           m_pEdgeSelectHorz};
    const QList<QWidget*> verticalValues{m_pThresholdVert, m_pSigmaVert, m_pRaysVert, m_pTransitionVert,
                                         m_pEdgeSelectVert};
    for (QGridLayout* grid : {horizontal, vertical}) {
        grid->setContentsMargins(6, 2, 6, 2);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(1);
    }
    // Row i holds the same setting in both grids, from the threshold in row 0 to the edge
    // selection in row 4. The three lists must therefore keep the same order and length. The value
    // sits in column 1 beside its caption in the first grid, and in column 0 of the second, which
    // has no captions.
    for (int i = 0; i < captions.size(); ++i) {
        // the range bar takes its column's width, the other values their own
        const Qt::Alignment align = i == 0 ? Qt::Alignment() : Qt::AlignLeft;
        horizontal->addWidget(captions[i], i, 0);
        horizontal->addWidget(horizontalValues[i], i, 1, align);
        vertical->addWidget(verticalValues[i], i, 0, align);
    }
    horizontal->setColumnStretch(1, 1);
    vertical->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto* order = new QHBoxLayout();
    order->setSpacing(8);
    order->addWidget(m_pSearchOrderLabel);
    order->addWidget(m_pSearchOrder);
    order->addStretch();
    layout->addLayout(order);
    auto* groups = new QHBoxLayout();
    groups->setSpacing(6);
    // Stretch 3 to 2 gives the horizontal group the larger share, since it also holds the caption
    // column. Of 500 spare pixels it would get about 300.
    groups->addWidget(m_pHorzGroup, 3, Qt::AlignTop);
    groups->addWidget(m_pVertGroup, 2, Qt::AlignTop);
    layout->addLayout(groups);
    layout->addStretch(1);
    // Must follow the creation of all labels and combo entries, as it writes into each of them.
    reloadString();
    CDalvin::getInstance()->registerLanguageSwitch(this);

    // Connected after the start values are set, so building the page runs none of the slots. The
    // thresholds have slots of their own because they also move the limit on their result bar.
    connect(m_pThresholdHorz, &CThresholdBase::dataChanged, this, &CEdgeAlignmentParamTab::onHorThresholdValueChanged);
    connect(m_pThresholdVert, &CThresholdBase::dataChanged, this, &CEdgeAlignmentParamTab::onVerThresholdValueChanged);
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pSigmaHorz, m_pRaysHorz, m_pRaysVert, m_pSigmaVert})
        connect(w, &CThresholdBase::dataChanged, this, &CEdgeAlignmentParamTab::onDataChanged);
    connect(m_pSearchOrder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CEdgeAlignmentParamTab::onSearchOrderChanged);
    for (QComboBox* box : {m_pTransitionHorz, m_pTransitionVert})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CEdgeAlignmentParamTab::onTransitionChanged);
    connect(m_pEdgeSelectHorz, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CEdgeAlignmentParamTab::onHorizontalSearchOrientationchanged);
    connect(m_pEdgeSelectVert, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CEdgeAlignmentParamTab::onVerticalSearchOrientationchanged);
    blockAllSignals(false);
}

// Ends the registration made in the constructor, so a later language switch does not reach a
// destroyed page.
CEdgeAlignmentParamTab::~CEdgeAlignmentParamTab()
{
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

// Changes texts only. The current indices stay, so the choices survive a language switch.
void CEdgeAlignmentParamTab::reloadString()
{
    m_pSearchOrderLabel->setText(tr("m_Search order"));
    m_pSearchOrder->setItemText(0, tr("m_Horizontal.only"));
    m_pSearchOrder->setItemText(1, tr("m_Vertical.only"));
    m_pSearchOrder->setItemText(2, tr("m_Horizontal and Vertical"));
    m_pHorzGroup->setTitle(tr("m_Horizontal"));
    m_pVertGroup->setTitle(tr("m_Vertical"));
    // one caption a row for both directions; the values' own stay hidden
    m_pThresholdLabel->setText(tr("m_Threshold"));
    m_pSigmaLabel->setText(tr("m_Sigma"));
    m_pRaysLabel->setText(tr("m_NumRay"));
    m_pTransitionLabel->setText(tr("m_Transition"));
    m_pEdgeSelectLabel->setText(tr("m_Edge Select"));
    for (CSingleThresholdF* w : {m_pThresholdHorz, m_pThresholdVert})
        w->setLabel(tr("m_Threshold"), false);
    for (CSingleThresholdF* w : {m_pSigmaHorz, m_pSigmaVert}) {
        w->setLabel(tr("m_Sigma"), false);
        w->setSuffix(tr("m_ px"));
    }
    for (CSingleThreshold* w : {m_pRaysHorz, m_pRaysVert})
        w->setLabel(tr("m_NumRay"), false);
    for (QComboBox* box : {m_pTransitionHorz, m_pTransitionVert}) {
        box->setItemText(0, tr("m_light/dark"));
        box->setItemText(1, tr("m_dark/light"));
    }
    m_pEdgeSelectHorz->setItemText(0, tr("m_LeftToRight"));
    m_pEdgeSelectHorz->setItemText(1, tr("m_RightToLeft"));
    m_pEdgeSelectVert->setItemText(0, tr("m_TopToBottom"));
    m_pEdgeSelectVert->setItemText(1, tr("m_BottomToTop"));
}

// Blocking is a flag and not a count: one call with false ends it, however often true was set
// before. Do not call a method that unblocks from inside a blocked stretch. The page itself is not
// in the list, so its own dataChanged still goes out.
void CEdgeAlignmentParamTab::blockAllSignals(bool block)
{
    for (QObject* w : std::initializer_list<QObject*>{m_pSearchOrder, m_pThresholdHorz, m_pSigmaHorz, m_pRaysHorz,
                                                       m_pTransitionHorz, m_pEdgeSelectHorz, m_pThresholdVert,
                                                       m_pSigmaVert, m_pRaysVert, m_pTransitionVert, m_pEdgeSelectVert})
        w->blockSignals(block);
}

// Null before the first updateData and when the stored info is of another type, so callers must
// check the result.
CEdgeAlignmentInfo* CEdgeAlignmentParamTab::instance() const
{
    return qobject_cast<CEdgeAlignmentInfo*>(m_pInfo);
}

// The info is stored even when it is not an edge alignment; instance() then gives null and the
// handlers leave the alignment alone. With resultOnly just the score marks change, and the
// settings on the page stay as they are.
void CEdgeAlignmentParamTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    m_pInfo = info;
    CEdgeAlignmentInfo* edge = instance();
    if (!edge)
        return;
    blockAllSignals(true);
    const CAlg_Edge2& a = *edge->algorithm();
    // A direction that found no edge (or was not searched) has no score to mark.
    for (auto [w, score] : {std::make_pair(m_pThresholdHorz, a.m_dScoreHorz), std::make_pair(m_pThresholdVert, a.m_dScoreVert)}) {
        // Only a negative score means no result; a score of 0 is still marked.
        if (score < 0)
            w->clearResult();
        else
            w->setResultPercentange(float(score));
    }
    // Signals must be released on this way out too, or later edits would reach no slot.
    if (resultOnly) {
        blockAllSignals(false);
        return;
    }
    // Set before applySearchOrder, which reads the combo box and not the algorithm. An order
    // outside 0 to 2 keeps the present choice.
    if (a.m_nSearchOrder >= 0 && a.m_nSearchOrder <= 2)
        m_pSearchOrder->setCurrentIndex(a.m_nSearchOrder);
    applySearchOrder();
    m_pThresholdHorz->setValue(float(a.m_dThresholdHorz));
    m_pSigmaHorz->setValue(float(a.m_dSigmaHorz));
    m_pRaysHorz->setValue(a.m_nNumRaysHorz);
    m_pThresholdVert->setValue(float(a.m_dThresholdVert));
    m_pSigmaVert->setValue(float(a.m_dSigmaVert));
    m_pRaysVert->setValue(a.m_nNumRaysVert);
    CImageWidgetOverlay* o = edge->imageWidgetOverlay();
    // The direction is read back from the region's rotation. The angle is cut to a whole number
    // first, so 4.9 becomes 4 and selects left to right, while 180 selects right to left. An angle
    // outside both windows, such as 30, leaves the choice unchanged.
    if (CRoiUI* horz = o->roiAt(0)) {
        const int angle = int(horz->angle());
        if (angle > -5 && angle < 5)
            m_pEdgeSelectHorz->setCurrentIndex(0);
        else if (angle > 175 && angle < 185)
            m_pEdgeSelectHorz->setCurrentIndex(1);
    }
    // The same for the vertical region: 270 selects top to bottom and 90 bottom to top.
    if (CRoiUI* vert = o->roiAt(1)) {
        const int angle = int(vert->angle());
        if (angle > 265 && angle < 275)
            m_pEdgeSelectVert->setCurrentIndex(0);
        else if (angle > 85 && angle < 95)
            m_pEdgeSelectVert->setCurrentIndex(1);
    }
    // Value 2 is entry 0, light to dark; every other value shows as entry 1. uploadData maps back
    // to 2 or 1, so these two places must change together.
    m_pTransitionHorz->setCurrentIndex(a.m_nTransitionHorz == 2 ? 0 : 1);
    m_pTransitionVert->setCurrentIndex(a.m_nTransitionVert == 2 ? 0 : 1);
    blockAllSignals(false);
    // The bar takes whole numbers, so 11.7 becomes 11. Passing the same value for both ends makes
    // the range a single limit.
    const int h = int(m_pThresholdHorz->value()), v = int(m_pThresholdVert->value());
    if (CResultBar* bar = o->resultBar(0))
        bar->setThresholdRange(h, h);
    if (CResultBar* bar = o->resultBar(1))
        bar->setThresholdRange(v, v);
}

// The target is looked up through pageAlignment and not taken from m_pInfo; without one nothing is
// written. The edge selection is left out because the region's rotation carries it.
void CEdgeAlignmentParamTab::uploadData()
{
    auto* target = AlignmentSupport::pageAlignment<CEdgeAlignmentInfo>();
    if (!target)
        return;
    blockAllSignals(true);
    CAlg_Edge2& a = *target->algorithm();
    // With no entry selected the index is -1 and the algorithm keeps its order.
    if (m_pSearchOrder->currentIndex() >= 0 && m_pSearchOrder->currentIndex() <= 2)
        a.m_nSearchOrder = m_pSearchOrder->currentIndex();
    a.m_dThresholdHorz = m_pThresholdHorz->value();
    a.m_dSigmaHorz = m_pSigmaHorz->value();
    a.m_nNumRaysHorz = m_pRaysHorz->value();
    a.m_nTransitionHorz = m_pTransitionHorz->currentIndex() == 0 ? 2 : 1;
    a.m_dThresholdVert = m_pThresholdVert->value();
    a.m_dSigmaVert = m_pSigmaVert->value();
    a.m_nNumRaysVert = m_pRaysVert->value();
    a.m_nTransitionVert = m_pTransitionVert->currentIndex() == 0 ? 2 : 1;
    blockAllSignals(false);
}

// Puts both directions back to their first entry but keeps the search order. The slots are
// blocked, so the regions are turned explicitly, to 0 and 270 degrees, and the page emits no
// dataChanged. Turning them here also corrects a region whose entry was already the first.
void CEdgeAlignmentParamTab::resetUI()
{
    applySearchOrder();
    blockAllSignals(true);
    m_pEdgeSelectHorz->setCurrentIndex(0);
    m_pEdgeSelectVert->setCurrentIndex(0);
    blockAllSignals(false);
    orientHorizontalRegion();
    orientVerticalRegion();
}

// Takes the order from the combo box and passes it on to the controls and the overlay. The
// algorithm's own copy is not touched here; uploadData writes that.
void CEdgeAlignmentParamTab::applySearchOrder()
{
    switch (m_pSearchOrder->currentIndex()) {
    case 0:
        enableHorizontalControls(true);
        enableVerticalControls(false);
        break;
    case 1:
        enableHorizontalControls(false);
        enableVerticalControls(true);
        break;
    case 2:
        enableHorizontalControls(true);
        enableVerticalControls(true);
        break;
    default: return;
    }
    if (CEdgeAlignmentInfo* edge = instance())
        edge->overlay()->setSearchOrder(m_pSearchOrder->currentIndex());
}

// Disables the single values and not the group box, since the captions inside this group also
// serve the vertical values. The horizontal region, index 0, is shown or hidden along with them.
void CEdgeAlignmentParamTab::enableHorizontalControls(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_pThresholdHorz, m_pRaysHorz, m_pSigmaHorz, m_pEdgeSelectHorz,
                                                       m_pTransitionHorz})
        w->setEnabled(enable);
    if (CEdgeAlignmentInfo* edge = instance())
        edge->overlay()->showOverlay(0, enable);
}

void CEdgeAlignmentParamTab::enableVerticalControls(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_pThresholdVert, m_pRaysVert, m_pSigmaVert, m_pEdgeSelectVert,
                                                       m_pTransitionVert})
        w->setEnabled(enable);
    if (CEdgeAlignmentInfo* edge = instance())
        edge->overlay()->showOverlay(1, enable);
}

// Entry 0 turns the region to 0 degrees and entry 1 to 180, the angles updateData reads back. No
// selection turns nothing.
void CEdgeAlignmentParamTab::orientHorizontalRegion()
{
    CEdgeAlignmentInfo* edge = instance();
    if (!edge)
        return;
    const int index = m_pEdgeSelectHorz->currentIndex();
    if (index == 0 || index == 1)
        edge->overlay()->rotateRoi(0, index == 0 ? 0.0f : 180.0f);
}

// Entry 0 turns the region to 270 degrees and entry 1 to 90, matching the windows in updateData.
void CEdgeAlignmentParamTab::orientVerticalRegion()
{
    CEdgeAlignmentInfo* edge = instance();
    if (!edge)
        return;
    const int index = m_pEdgeSelectVert->currentIndex();
    if (index == 0 || index == 1)
        edge->overlay()->rotateRoi(1, index == 0 ? 270.0f : 90.0f);
}

// With a reference, the settings are uploaded and the pose is kept before dataChanged goes out.
// Without one, dataChanged goes first and teaching follows. The taught flag is read again after
// the signal, because a directly connected slot runs within the emit and may have changed it.
void CEdgeAlignmentParamTab::takeSettings()
{
    CEdgeAlignmentInfo* edge = instance();
    if (edge && edge->algorithm()->m_bTaught) {
        // the reference taken again with the settings before the run
        uploadData();
        edge->keepPoseOfImageShown();
    }
    emit dataChanged();
    if (edge && !edge->algorithm()->m_bTaught)
        edge->teach();
}

void CEdgeAlignmentParamTab::onDataChanged()
{
    takeSettings();
}

// One slot serves both directions, as uploadData reads both boxes. Unlike takeSettings it teaches
// even when a reference exists.
void CEdgeAlignmentParamTab::onTransitionChanged()
{
    // The other polarity finds other edges: they are the new reference, taught
    // before a run under it on the old reference moves the part from where the
    // last run saw it.
    uploadData();
    if (CEdgeAlignmentInfo* edge = instance())
        edge->teach();
    emit dataChanged();
}

// The bar's limit is moved here because otherwise only a full updateData sets it.
void CEdgeAlignmentParamTab::onHorThresholdValueChanged()
{
    if (CEdgeAlignmentInfo* edge = instance())
        if (CResultBar* bar = edge->overlay()->resultBar(0))
            bar->setThresholdRange(int(m_pThresholdHorz->value()), int(m_pThresholdHorz->value()));
    takeSettings();
}

void CEdgeAlignmentParamTab::onVerThresholdValueChanged()
{
    if (CEdgeAlignmentInfo* edge = instance())
        if (CResultBar* bar = edge->overlay()->resultBar(1))
            bar->setThresholdRange(int(m_pThresholdVert->value()), int(m_pThresholdVert->value()));
    takeSettings();
}

// Nothing is uploaded or taught here: the choice takes effect by turning the region, which is done
// before dataChanged so that listeners find the new rotation.
void CEdgeAlignmentParamTab::onHorizontalSearchOrientationchanged()
{
    orientHorizontalRegion();
    emit dataChanged();
}

void CEdgeAlignmentParamTab::onVerticalSearchOrientationchanged()
{
    orientVerticalRegion();
    emit dataChanged();
}

// The overlay and the enabled controls follow the new order first, then the upload, the teaching
// and the signal.
void CEdgeAlignmentParamTab::onSearchOrderChanged()
{
    applySearchOrder();
    // Other edges are searched: the reference is taught anew with the order
    // chosen, not the one before, and before a run under the new order on the
    // old reference moves the part from where the last run saw it.
    uploadData();
    if (CEdgeAlignmentInfo* edge = instance())
        edge->teach();
    emit dataChanged();
    if (m_pInfo)
        m_pInfo->modifyResultInfo(0, true);
}

// Set at each showing, so the help page follows the tab that was opened last.
void CEdgeAlignmentParamTab::showEvent(QShowEvent* event)
{
    CDalvin::getInstance()->setHelp(QStringLiteral("ZcAlignmentEdge.html"));
    QWidget::showEvent(event);
}

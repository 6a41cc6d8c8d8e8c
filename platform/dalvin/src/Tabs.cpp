/*
 * Implements two settings tabs, one choosing a single channel and one choosing a colour model with
 * up to four channel boxes. updateData copies a detector's settings into the widgets with the
 * combo box signals blocked, and uploadData writes the selection back to the current detector of
 * the active job. Combo entries carry their code as item data, and their texts are filled in
 * separately by reloadString, so a language change leaves the selection alone.
 */
#include "CChannelSelectionTab.h"
#include "CColorSelectionTab.h"
#include "CColorSpecific.h"
#include "CDalvin.h"
#include "CDetectorInfo.h"
#include "CJob.h"
#include "CSensor.h"

#include <Detector.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const int kChannelCodes[] = {1, 6, 7, 8, 12, 13, 14, 15, 16, 17};

CDetectorInfo* currentDetector()
{
    // Without a sensor, an active job or a current detector the result is null, and both
    // uploadData methods then do nothing.
    CSensor* s = CDalvin::getInstance()->sensor();
    CJob* job = s ? s->activeJob() : nullptr;
    return job ? job->getCurrentDetector() : nullptr;
}
}

CChannelSelectionTab::CChannelSelectionTab(QWidget* parent) : QWidget(parent)
{
    m_pLabel = new QLabel(this);
    m_pChannels = new QComboBox(this);
    m_pChannels->setMinimumWidth(160);
    for (int code : kChannelCodes) m_pChannels->addItem(QString(), code);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_pLabel);
    v->addWidget(m_pChannels, 0, Qt::AlignLeft);
    v->addStretch(1);
    // Connected only after the items are added, because the first addItem moves the index from -1
    // to 0 and would already report a change.
    connect(m_pChannels, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CChannelSelectionTab::dataChanged);
    CDalvin::getInstance()->registerLanguageSwitch(this);
    reloadString();
}

CChannelSelectionTab::~CChannelSelectionTab()
{
    // There may be no instance left when the tab is destroyed; then there is nothing to unregister
    // from.
    if (CDalvin* fw = CDalvin::existingInstance()) fw->unregisterLanguageSwitch(this);
}

void CChannelSelectionTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    m_pInfo = info;
    // The info is remembered even for a result-only update, but the widgets stay as they are, so a
    // running display does not overwrite a selection.
    if (resultOnly || !info || !info->detector()) return;
    const QSignalBlocker block(m_pChannels);
    const CDetector* d = info->detector();
    // A detector that uses another colour model has no single channel to show, so code 1 is
    // preselected.
    const int channel = d->m_eColor == COLOR_SINGLE ? d->m_nChannelSingle : 1;
    setCurrentChannel(channel);
}

void CChannelSelectionTab::uploadData()
{
    CDetectorInfo* info = currentDetector();
    if (!info || !info->detector()) return;
    CDetector* d = info->detector();
    // Uploading also switches the detector to single-channel mode, whatever its colour model was
    // before.
    d->m_eColor = COLOR_SINGLE;
    d->m_nChannelSingle = currentChannel();
}

int CChannelSelectionTab::currentChannel() const { return m_pChannels->currentData().toInt(); }

void CChannelSelectionTab::setCurrentChannel(int channel)
{
    const int i = m_pChannels->findData(channel);
    // A code that is not in the list selects the first entry, code 1.
    m_pChannels->setCurrentIndex(i >= 0 ? i : 0);
}

void CChannelSelectionTab::reloadString()
{
    m_pLabel->setText(tr("m_Channel"));
    for (int i = 0; i < m_pChannels->count(); ++i)
        m_pChannels->setItemText(i, CColorSpecific::getChannelString(m_pChannels->itemData(i).toInt(), true));
}

void CChannelSelectionTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    CDalvin::getInstance()->setHelp(QStringLiteral("ZcChannel.html"));
}

void CColorSelectionTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    CDalvin::getInstance()->setHelp(QStringLiteral("ZcColorChannel.html"));
}

CColorSelectionTab::CColorSelectionTab(QWidget* parent) : QWidget(parent)
{
    m_pModelLabel = new QLabel(this);
    m_pModel = new QComboBox(this);
    for (int model : {int(COLOR_RGB), int(COLOR_HSV), int(COLOR_LAB)}) m_pModel->addItem(QString(), model);
    auto* g = new QGridLayout(this);
    g->addWidget(m_pModelLabel, 0, 0);
    g->addWidget(m_pModel, 0, 1);
    for (int i = 0; i < 4; ++i) {
        m_pChannel[i] = new QCheckBox(this);
        // The first three boxes start checked. This comes before the connect, so it reports no
        // change.
        m_pChannel[i]->setChecked(i < 3);
        g->addWidget(m_pChannel[i], 1 + i, 1);
        connect(m_pChannel[i], &QCheckBox::toggled, this, &CColorSelectionTab::dataChanged);
    }
    g->setRowStretch(5, 1);
    g->setColumnStretch(2, 1);
    connect(m_pModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        // The boxes are refreshed first, so that receivers of the signals find the channels of the
        // new model.
        refreshChannels();
        emit colorModelChanged(colorModel());
        emit dataChanged();
    });
    CDalvin::getInstance()->registerLanguageSwitch(this);
    reloadString();
}

CColorSelectionTab::~CColorSelectionTab()
{
    if (CDalvin* fw = CDalvin::existingInstance()) fw->unregisterLanguageSwitch(this);
}

int CColorSelectionTab::colorModel() const { return m_pModel->currentData().toInt(); }

void CColorSelectionTab::setColorModel(int model)
{
    const int i = m_pModel->findData(model);
    if (i >= 0) m_pModel->setCurrentIndex(i);
    // Needed although the combo box handler does the same: that handler does not run when signals
    // are blocked, as in updateData, or when the index stays the same.
    refreshChannels();
}

void CColorSelectionTab::setChannelFlags(const bool active[4])
{
    for (int i = 0; i < 4; ++i) {
        // Blocked so that setting the flags from code does not emit dataChanged for each box.
        const QSignalBlocker b(m_pChannel[i]);
        m_pChannel[i]->setChecked(active[i]);
    }
}

void CColorSelectionTab::channelFlags(bool active[4]) const
{
    // isVisible() is false for every box while the tab itself is hidden; isVisibleTo(this) still
    // tells which boxes the model uses. A box hidden by refreshChannels keeps its check mark but
    // counts as false, such as the fourth one of a three-channel model.
    for (int i = 0; i < 4; ++i) active[i] = m_pChannel[i]->isVisible() || m_pChannel[i]->isVisibleTo(this) ? m_pChannel[i]->isChecked() : false;
}

void CColorSelectionTab::refreshChannels()
{
    const QList<TChannel> list = CColorSpecific::getChannelList(colorModel(), true);
    for (int i = 0; i < 4; ++i) {
        m_pChannel[i]->setVisible(i < list.size());
        if (i < list.size()) m_pChannel[i]->setText(CColorSpecific::getChannelString(list[i], true));
    }
}

void CColorSelectionTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    m_pInfo = info;
    if (resultOnly || !info || !info->detector()) return;
    const QSignalBlocker b(m_pModel);
    setColorModel(info->detector()->m_eColor);
}

void CColorSelectionTab::uploadData()
{
    CDetectorInfo* info = currentDetector();
    if (!info || !info->detector()) return;
    // Only the model is stored here; the channel boxes are read through channelFlags.
    info->detector()->m_eColor = TColor(colorModel());
}

void CColorSelectionTab::reloadString()
{
    m_pModelLabel->setText(tr("m_Color model"));
    for (int i = 0; i < m_pModel->count(); ++i)
        m_pModel->setItemText(i, CColorSpecific::getColorModelName(m_pModel->itemData(i).toInt(), true));
    refreshChannels();
}

#include "CColorAreaDetectorBasicTab.h"
#include "DetectorPage.h"
#include "CColorAreaDetectorInfo.h"
#include "ColorUiCommon.h"

#include <CDalvin.h>
#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CResultBar.h>
#include <Dtc_ColorArea.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>

using namespace ZKUi;

CColorAreaDetectorBasicTab::CColorAreaDetectorBasicTab(QWidget* parent) : QWidget(parent)
{
    m_pScoreThreshold = new CDoubleThresholdF(this, true, false);
    m_pScoreThreshold->setRange(0.0f, 100.0f);
    m_pScoreThreshold->setSingleStep(1.0f);
    m_pScoreThreshold->setValues(50.0f, 100.0f, false);
    m_pObjectSize = new CDoubleThreshold(this, false, true);
    m_pObjectSize->disableScore(true);
    updateObjectSizeRange();
    m_pObjectSizeCheck = new QCheckBox(this);
    m_pNotice = PluginKit::noteLabel(this);
    fw()->registerLanguageSwitch(this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pScoreThreshold, 0, 0, Qt::AlignTop);
    grid->addWidget(m_pObjectSize, 1, 0, Qt::AlignTop);
    grid->addWidget(m_pObjectSizeCheck, 1, 1, Qt::AlignBottom);
    grid->addWidget(m_pNotice, 2, 0, 1, 2, Qt::AlignTop);
    // the ranges take most of the width: a range held at its narrowest form
    // spends three rows where one has the room
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    connect(m_pScoreThreshold, &CDoubleThresholdF::dataChanged, this, &CColorAreaDetectorBasicTab::dataChanged);
    connect(m_pObjectSize, &CDoubleThreshold::dataChanged, this, &CColorAreaDetectorBasicTab::dataChanged);
    connect(m_pObjectSizeCheck, &QCheckBox::clicked, this, &CColorAreaDetectorBasicTab::onObjectSizeActive);
    reloadString();
}

CColorAreaDetectorBasicTab::~CColorAreaDetectorBasicTab() { fw()->unregisterLanguageSwitch(this); }

void CColorAreaDetectorBasicTab::updateObjectSizeRange()
{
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
    blockAllSignals(true);
    m_pDetectorInfo = info;
    CColorAreaDetectorInfo* area = asArea(info);
    if (!area) {
        blockAllSignals(false);
        return;
    }
    const CDtc_ColorArea* d = area->m_pDetector;
    // -1: nothing was searched, which is no share of 0
    if (d->m_dResult < 0)
        m_pScoreThreshold->clearResult();
    else
        m_pScoreThreshold->setResult(float(d->m_dResult));
    // A person sees a fail with a score of 0 and no reason otherwise.
    m_pNotice->setVisible(area->regionBeyondImage());
    if (!resultsOnly) {
        m_pScoreThreshold->setValues(float(d->m_dResultMin), float(d->m_dResultMax), false);
        m_pScoreThreshold->setInvert(d->m_bResultInvert);
        updateObjectSizeRange();
        m_pObjectSize->setValues(d->m_nObjectSizeMin, d->m_nObjectSizeMax);
        m_nStoredSizeMin = d->m_nObjectSizeMin;
        m_nStoredSizeMax = d->m_nObjectSizeMax;
        m_nShownSizeMin = m_pObjectSize->minimumValue(false);
        m_nShownSizeMax = m_pObjectSize->maximumValue(false);
        m_pObjectSizeCheck->setChecked(d->m_bObjectSizeActive);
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
    if (area->imageWidgetOverlay())
        if (CResultBar* bar = area->imageWidgetOverlay()->resultBar(0))
            bar->setThresholdRange(int(d->m_dResultMin), int(d->m_dResultMax));
    d->m_bResultInvert = m_pScoreThreshold->isInverted();
    const int min = m_pObjectSize->minimumValue(false), max = m_pObjectSize->maximumValue(false);
    d->m_nObjectSizeMin = min == m_nShownSizeMin ? m_nStoredSizeMin : min;
    d->m_nObjectSizeMax = max == m_nShownSizeMax ? m_nStoredSizeMax : max;
    d->m_bObjectSizeActive = m_pObjectSizeCheck->isChecked();
}

void CColorAreaDetectorBasicTab::onObjectSizeActive(bool checked)
{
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
    m_pNotice->setText(tr("m_The search region reaches beyond the image: nothing was searched. Move it into the "
                          "image or make it smaller."));
}

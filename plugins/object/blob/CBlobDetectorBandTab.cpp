/*
 * Edits the deviation limits and the minimum defect size of one of two fitted shapes, chosen once
 * by the constructor's flag. updateData copies the algorithm's values into the widgets, and
 * uploadData writes the widgets back to the algorithm of the sensor's current detector. A user
 * change is only announced through dataChanged; storing it is left to whoever handles that signal
 * and calls uploadData.
 */
#include "CBlobDetectorBandTab.h"

#include "BlobShapeFitSupport.h"

#include <CDoubleThresholdF.h>
#include <CSingleThreshold.h>
#include <Dtc_Blob.h>

#include <QGridLayout>

using namespace BlobShapeFit;

CBlobDetectorBandTab::CBlobDetectorBandTab(QWidget* parent, bool ellipse) : QWidget(parent), m_bEllipse(ellipse)
{
    m_pDeviation = new CDoubleThresholdF(this, false, false);
    m_pDeviation->setLabel(QString());
    m_pDeviation->setSpinBoxWidth(90);
    m_pDeviation->setRange(-100.0f, 100.0f);
    m_pDeviation->setSingleStep(1.0f);
    m_pDeviation->setValues(-5.0f, 5.0f);
    m_pDefectSize = makeDefectSize(this);
    fw()->registerLanguageSwitch(this);
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(5);
    grid->addWidget(m_pDeviation, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 20);
    grid->addWidget(m_pDefectSize, 2, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 11);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    reloadString();
    connect(m_pDeviation, &CDoubleThresholdF::dataChanged, this, &CBlobDetectorBandTab::dataChanged);
    connect(m_pDefectSize, &CSingleThreshold::dataChanged, this, &CBlobDetectorBandTab::dataChanged);
}

CBlobDetectorBandTab::~CBlobDetectorBandTab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorBandTab::blockWidgetSignals(bool block)
{
    m_pDeviation->blockSignals(block);
    m_pDefectSize->blockSignals(block);
}

void CBlobDetectorBandTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    // Without the block, filling the widgets could announce values just read from the algorithm as
    // a user's edit. The matching call at the end lifts the block outright, so a block the caller
    // set earlier does not outlast this method.
    blockWidgetSignals(true);
    m_pInfo = info;
    CDtc_Blob* b = blobOf(info);
    // A result-only update leaves the inputs alone, so it cannot overwrite an entry that has not
    // been uploaded yet.
    if (b && !resultOnly) {
        if (m_bEllipse) {
            m_pDeviation->setValues(float(b->m_dEllipse2ThresholdMinDeviation), float(b->m_dEllipse2ThresholdMaxDeviation), false);
            m_pDefectSize->setValue(b->m_nEllipse2DefectSizeMin);
        } else {
            m_pDeviation->setValues(float(b->m_dCircle1ThresholdMinDeviation), float(b->m_dCircle1ThresholdMaxDeviation), false);
            m_pDefectSize->setValue(b->m_nCircle1DefectSizeMin);
        }
    }
    blockWidgetSignals(false);
}

void CBlobDetectorBandTab::uploadData()
{
    CDtc_Blob* b = currentBlobAlgorithm();
    if (!b) return;
    // The references choose the target members once, so the three assignments below serve both
    // shapes and the other shape's members stay untouched.
    double& lower = m_bEllipse ? b->m_dEllipse2ThresholdMinDeviation : b->m_dCircle1ThresholdMinDeviation;
    double& upper = m_bEllipse ? b->m_dEllipse2ThresholdMaxDeviation : b->m_dCircle1ThresholdMaxDeviation;
    int& size = m_bEllipse ? b->m_nEllipse2DefectSizeMin : b->m_nCircle1DefectSizeMin;
    lower = m_pDeviation->minimumValue(false);
    upper = m_pDeviation->maximumValue(false);
    size = m_pDefectSize->value();
}

void CBlobDetectorBandTab::reloadString()
{
    m_pDeviation->setLabel(sharedText("m_ThresholdDeviation"));
    m_pDeviation->setSuffix(QStringLiteral("px"));
    m_pDefectSize->setLabel(sharedText("m_DefectSizeMin"), true);
    m_pDefectSize->setSuffix(QStringLiteral("px"));
}

void CBlobDetectorBandTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(m_bEllipse ? QStringLiteral("ZcDetectorBlob_Ellipse2.html") : QStringLiteral("ZcDetectorBlob_Circle1.html"));
    QWidget::showEvent(event);
}

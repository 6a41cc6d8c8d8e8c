/*
 * Implements one page for two sets of parameters, rectangle 2 and rectangle 3. The number given to
 * the constructor selects the algorithm fields, the unit suffix and the help page for the life of
 * the object. As on the other pages, updateData fills the controls silently, an edit emits
 * dataChanged, and uploadData stores the controls in the current algorithm.
 */
#include "CBlobDetectorRectangleTab.h"

#include "BlobSortingSupport.h"

#include <CDoubleThresholdF.h>
#include <CSingleThreshold.h>
#include <Dtc_Blob.h>

#include <QGridLayout>

using namespace BlobSorting;

CBlobDetectorRectangleTab::CBlobDetectorRectangleTab(QWidget* parent, int which) : QWidget(parent), m_nWhich(which)
{
    m_pDeviation = makeDeviation(this);
    // Only the rectangle 3 variant passes true.
    m_pDefectSize = makeDefectSize(this, which == 3);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pDeviation, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 20);
    grid->addWidget(m_pDefectSize, 2, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 11);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(5);
    // Needs m_nWhich and both controls, since it picks the suffix by variant and sets it on each
    // of them.
    reloadString();
    connect(m_pDeviation, &CDoubleThresholdF::dataChanged, this, &CBlobDetectorRectangleTab::dataChanged);
    connect(m_pDefectSize, &CSingleThreshold::dataChanged, this, &CBlobDetectorRectangleTab::dataChanged);
    fw()->registerLanguageSwitch(this);
}

CBlobDetectorRectangleTab::~CBlobDetectorRectangleTab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorRectangleTab::blockControlSignals(bool block)
{
    m_pDeviation->blockSignals(block);
    m_pDefectSize->blockSignals(block);
}

void CBlobDetectorRectangleTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    blockControlSignals(true);
    CDtc_Blob* b = algorithmOf(info);
    // Without an algorithm, or after a mere run, the controls keep their contents; the unblocking
    // below is reached either way.
    if (b && !resultOnly) {
        if (m_nWhich == 2) {
            m_pDeviation->setValues(float(b->m_dRectangle2ThresholdMinDeviation), float(b->m_dRectangle2ThresholdMaxDeviation), false);
            m_pDefectSize->setValue(b->m_nRectangle2DefectSizeMin);
        } else {
            m_pDeviation->setValues(float(b->m_dRectangle3ThresholdMinDeviation), float(b->m_dRectangle3ThresholdMaxDeviation), false);
            m_pDefectSize->setValue(b->m_nRectangle3DefectSizeMin);
        }
    }
    blockControlSignals(false);
}

void CBlobDetectorRectangleTab::uploadData()
{
    CDtc_Blob* b = currentAlgorithm();
    if (!b) return;
    // The references choose the target once, so the three assignments below serve both variants:
    // with m_nWhich 2, lower is the rectangle 2 minimum, otherwise the rectangle 3 minimum.
    double& lower = m_nWhich == 2 ? b->m_dRectangle2ThresholdMinDeviation : b->m_dRectangle3ThresholdMinDeviation;
    double& upper = m_nWhich == 2 ? b->m_dRectangle2ThresholdMaxDeviation : b->m_dRectangle3ThresholdMaxDeviation;
    int& size = m_nWhich == 2 ? b->m_nRectangle2DefectSizeMin : b->m_nRectangle3DefectSizeMin;
    lower = double(m_pDeviation->minimumValue(false));
    upper = double(m_pDeviation->maximumValue(false));
    size = m_pDefectSize->value();
}

void CBlobDetectorRectangleTab::reloadString()
{
    // Rectangle 2 shows its unit with a blank, rectangle 3 without.
    const QString suffix = m_nWhich == 2 ? QStringLiteral(" px") : QStringLiteral("px");
    m_pDeviation->setLabel(rectangleText("m_ThresholdDeviation"));
    m_pDeviation->setSuffix(suffix);
    m_pDefectSize->setLabel(rectangleText("m_DefectSizeMin"), true);
    m_pDefectSize->setSuffix(suffix);
}

void CBlobDetectorRectangleTab::showEvent(QShowEvent* event)
{
    // Any variant other than 2 is treated as 3, here as in the rest of the class.
    fw()->setHelp(m_nWhich == 2 ? QStringLiteral("ZcDetectorBlob_Rectangle2.html") : QStringLiteral("ZcDetectorBlob_Rectangle3.html"));
    QWidget::showEvent(event);
}

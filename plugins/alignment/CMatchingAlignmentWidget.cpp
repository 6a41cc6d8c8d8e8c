/*
 * Connects the parameter tab with the alignment instance. A changed teach parameter is written
 * into the instance, which then teaches; patterns travel the other way, into the tab.
 */
#include "CMatchingAlignmentWidget.h"

#include "CMatchingAlignmentParamTab.h"

#include <CDetectorInfo.h>
#include <CImageWidgetOverlay.h>

CMatchingAlignmentWidget::CMatchingAlignmentWidget(CMatchingAlignmentParamTab* paramTab, QWidget* parent)
    : CAlignmentTabHost(paramTab, parent), m_pParamTab(paramTab)
{
    connect(m_pParamTab, &CMatchingAlignmentParamTab::teachParamDataChanged, this,
            &CMatchingAlignmentWidget::onTeachParamDataChangedGeneral);
}

// This one override serves both bases, since the host interface declares the same signature.
void CMatchingAlignmentWidget::updateData(CDetectorInfo* info, bool fromResult)
{
    CAlignmentTabHost::updateData(info, fromResult);
}

void CMatchingAlignmentWidget::onTeachParamDataChangedGeneral()
{
    if (!m_pInstance)
        return;
    // The upload has to come first, or teach() would run with the old values.
    m_pParamTab->uploadData();
    m_pInstance->teach();
}

void CMatchingAlignmentWidget::onPatternChanged(CImageWidgetOverlay* overlay)
{
    if (m_pInstance && overlay)
        m_pParamTab->setPattern(overlay->pattern());
}

void CMatchingAlignmentWidget::setResultPattern(QImage image)
{
    m_pParamTab->setResultPattern(image);
}

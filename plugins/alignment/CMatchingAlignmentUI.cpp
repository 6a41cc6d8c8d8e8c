/*
 * Shows the settings page and result view of a matching alignment and moves values between page
 * and instance. Both widgets are built on first request and then kept. activate() fills the page
 * from the instance, and deactivate() writes the page's values back. updateData() and uploadData()
 * go through widget(), so either one builds the page if it does not exist yet.
 */
#include "CMatchingAlignmentUI.h"

#include "CMatchingAlignmentWidget.h"

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CJob.h>

CMatchingAlignmentUI::CMatchingAlignmentUI(const char* helpPage) : m_helpPage(helpPage) {}

// The base is default-constructed, so its state is not taken over; the copy points at the same two
// widgets as the original.
CMatchingAlignmentUI::CMatchingAlignmentUI(const CMatchingAlignmentUI& other)
    : CDetectorUI(), m_helpPage(other.m_helpPage), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget)
{
}

CMatchingAlignmentUI& CMatchingAlignmentUI::operator=(const CMatchingAlignmentUI& other)
{
    m_helpPage = other.m_helpPage;
    m_pWidget = other.m_pWidget;
    m_pResultWidget = other.m_pResultWidget;
    return *this;
}

CMatchingAlignmentUI::~CMatchingAlignmentUI() = default;

bool CMatchingAlignmentUI::activate()
{
    CDalvin* fw = CDalvin::getInstance();
    fw->setHelp(QLatin1String(m_helpPage));
    // The detector the framework handed over; a job may hold several alignments.
    CDetectorInfo* alignment = m_pDetectorInfo;
    // Without a detector handed over, the active job's alignment is used; with neither, the page
    // keeps what it shows.
    if (!alignment)
        if (CJob* job = fw->activeJob())
            alignment = job->alignmentDetectorInfo();
    if (alignment)
        updateData(alignment);
    return true;
}

bool CMatchingAlignmentUI::deactivate()
{
    uploadData();
    return true;
}

QWidget* CMatchingAlignmentUI::widget()
{
    if (!m_pWidget)
        m_pWidget = createWidget();
    return m_pWidget;
}

QWidget* CMatchingAlignmentUI::resultWidget()
{
    if (!m_pResultWidget)
        m_pResultWidget = createResultWidget();
    return m_pResultWidget;
}

void CMatchingAlignmentUI::showResultHelp()
{
    CDalvin::getInstance()->setHelp(QStringLiteral("ZcResult.html"));
}

void CMatchingAlignmentUI::updateData(CDetectorInfo* info)
{
    static_cast<CMatchingAlignmentWidget*>(widget())->updateData(info, false);
}

void CMatchingAlignmentUI::uploadData()
{
    static_cast<CMatchingAlignmentWidget*>(widget())->uploadData();
}

void CMatchingAlignmentUI::disconnectSignal()
{
    // Tests the member rather than calling widget(), which would build a page only to disconnect
    // it.
    if (m_pWidget)
        static_cast<CMatchingAlignmentWidget*>(m_pWidget)->disconnectSignal();
}

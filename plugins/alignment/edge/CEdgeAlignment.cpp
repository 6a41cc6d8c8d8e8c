#include "CEdgeAlignment.h"

#include "AlignmentDetectors.h"
#include "AlignmentInstanceSupport.h"
#include "CEdgeAlignmentInfo.h"
#include "CEdgeAlignmentResultUI.h"
#include "CEdgeAlignmentWidget.h"

#include <CDalvin.h>

CEdgeAlignment::CEdgeAlignment() = default;
CEdgeAlignment::CEdgeAlignment(const CEdgeAlignment& other)
    : CDetectorUI(), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget)
{
}
CEdgeAlignment& CEdgeAlignment::operator=(const CEdgeAlignment& other)
{
    m_pWidget = other.m_pWidget;
    m_pResultWidget = other.m_pResultWidget;
    return *this;
}
CEdgeAlignment::~CEdgeAlignment() = default;

bool CEdgeAlignment::activate()
{
    CDalvin* fw = CDalvin::getInstance();
    fw->setHelp(QString::fromLatin1(AlignmentDetectors::edge.helpPage));
    if (CEdgeAlignmentInfo* alignment = AlignmentSupport::pageAlignment<CEdgeAlignmentInfo>())
        updateData(alignment);
    return true;
}

bool CEdgeAlignment::deactivate()
{
    uploadData();
    return true;
}

QWidget* CEdgeAlignment::widget()
{
    if (!m_pWidget)
        m_pWidget = new CEdgeAlignmentWidget();
    return m_pWidget;
}

QString CEdgeAlignment::id()
{
    return QString::fromLatin1(AlignmentDetectors::edge.id);
}

QWidget* CEdgeAlignment::resultWidget()
{
    if (!m_pResultWidget)
        m_pResultWidget = new CEdgeAlignmentResultUI();
    return m_pResultWidget;
}

void CEdgeAlignment::showResultHelp()
{
    CDalvin::getInstance()->setHelp(QStringLiteral("ZcResult.html"));
}

void CEdgeAlignment::uploadData()
{
    static_cast<CEdgeAlignmentWidget*>(widget())->uploadData();
}

void CEdgeAlignment::updateData(CDetectorInfo* info)
{
    static_cast<CEdgeAlignmentWidget*>(widget())->updateData(info, false);
}

void CEdgeAlignment::resetUI()
{
    static_cast<CEdgeAlignmentWidget*>(widget())->resetUI();
}

QString CEdgeAlignment::detectorName() { return QString::fromLatin1(AlignmentDetectors::edge.name); }
QString CEdgeAlignment::iconFilePath() { return QString::fromLatin1(AlignmentDetectors::edge.icon); }

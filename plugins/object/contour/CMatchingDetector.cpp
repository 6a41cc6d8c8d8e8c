#include "CMatchingDetector.h"

#include "CContourDetectorWidget.h"
#include "CContourResultWidget.h"
#include "CPatternMatchingDetectorWidget.h"
#include "CPatternMatchingResultWidget.h"
#include "DetectorPages.h"
#include "MatchingUiSupport.h"
#include "QJDetectors.h"

#include <QApplication>

using namespace MatchingUi;

CMatchingDetector::CMatchingDetector(bool contour) : m_bContour(contour)
{
    fw()->registerLanguageSwitch(this);
    reloadString();
}

void CMatchingDetector::reloadString()
{
    m_strName = QApplication::translate("QApplication", m_bContour ? "m_Contour" : "m_PatternMatching");
    m_strDescription = QApplication::translate(row().descriptionContext, row().descriptionKey);
}

const PluginKit::DetectorRow& CMatchingDetector::row() const
{
    return m_bContour ? QJDetectors::contour : QJDetectors::patternMatching;
}

QString CMatchingDetector::id() { return QString::fromLatin1(row().id); }

QString CMatchingDetector::detectorName() { return QString::fromLatin1(row().name); }

QString CMatchingDetector::iconFilePath() { return QString::fromLatin1(row().icon); }

bool CMatchingDetector::activate()
{
    QJUi::openDetectorPage(QString::fromLatin1(row().helpPage));
    if (m_bContour && m_pWidget) m_pWidget->onTabChanged();
    return true;
}

bool CMatchingDetector::deactivate()
{
    uploadData();
    return true;
}

QWidget* CMatchingDetector::widget()
{
    if (!m_pWidget) m_pWidget = m_bContour ? static_cast<CMatchingDetectorWidget*>(new CContourDetectorWidget())
                                           : new CPatternMatchingDetectorWidget();
    return m_pWidget;
}

QWidget* CMatchingDetector::resultWidget()
{
    if (!m_pResultWidget) m_pResultWidget = m_bContour ? static_cast<QWidget*>(new CContourResultWidget())
                                                       : new CPatternMatchingResultWidget();
    return m_pResultWidget;
}

void CMatchingDetector::showResultHelp() { fw()->setHelp(QStringLiteral("ZcResult.html")); }

void CMatchingDetector::uploadData()
{
    if (m_pWidget) m_pWidget->uploadData();
}

void CMatchingDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget) m_pWidget->updateData(info);
}

void CMatchingDetector::disconnectSignal()
{
    if (m_pWidget) m_pWidget->disconnectSignal();
}

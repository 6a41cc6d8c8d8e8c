#include "CCaliperDetector.h"

#include "CaliperUiSupport.h"
#include "QJDetectors.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <vector>
#include <DetectorPages.h>

using namespace CaliperUi;

CCaliperDetector::CCaliperDetector()
{
    fw()->registerLanguageSwitch(this);
    reloadString();
}

CCaliperDetector::CCaliperDetector(const CCaliperDetector& other)
    : CDetectorUI(), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget), m_strName(other.m_strName),
      m_strDescription(other.m_strDescription)
{
    fw()->registerLanguageSwitch(this);
}

CCaliperDetector::~CCaliperDetector() { fw()->unregisterLanguageSwitch(this); }

void CCaliperDetector::reloadString()
{
    m_strName = QCoreApplication::translate("CCaliperDetector", "m_Caliper");
    m_strDescription = QCoreApplication::translate("QApplication", "m_Measure geometric properties in the captured image");
}

bool CCaliperDetector::activate()
{
    QJUi::openDetectorPage(QStringLiteral("ZcDetectorCaliper.html"));
    return true;
}

bool CCaliperDetector::deactivate()
{
    uploadData();
    return true;
}

QWidget* CCaliperDetector::widget()
{
    if (!m_pWidget) {
        m_pWidget = new CCaliperDetectorWidget();
        // The framework may have bound an instance before the host existed.
        if (m_pDetectorInfo) m_pWidget->updateData(m_pDetectorInfo);
    }
    return m_pWidget;
}

QString CCaliperDetector::id() { return QString::fromLatin1(QJDetectors::caliper.id); }

int CCaliperDetector::showDetectorList() { return 1; }

QString CCaliperDetector::detectorName() { return QStringLiteral("Caliper"); }

QString CCaliperDetector::description() { return m_strDescription; }

QString CCaliperDetector::iconFilePath() { return QStringLiteral("Caliper.png"); }

void CCaliperDetector::uploadData()
{
    if (m_pWidget) m_pWidget->uploadData();
}

QWidget* CCaliperDetector::resultWidget()
{
    if (!m_pResultWidget) m_pResultWidget = new CCaliperResultWidget();
    return m_pResultWidget;
}

void CCaliperDetector::showResultHelp()
{
    QJUi::showSensorResultHelp();
}

void CCaliperDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget) m_pWidget->updateData(info);
}

void CCaliperDetector::disconnectSignal()
{
    if (m_pWidget) m_pWidget->disconnectSignal();
}

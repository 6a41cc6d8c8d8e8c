// Small bases and defaults of the plug-in contract.
#include "CCapability.h"
#include "CDalvin.h"
#include "CDetectorInfo.h"
#include "CDetectorUI.h"
#include "CJobInfo.h"
#include "CResultUI.h"
#include "CSensorType.h"
#include "IDetectorHandler.h"
#include "IImageProcessingHandler.h"
#include "INavigatable.h"
#include "ISensorHandler.h"
#include "ISerialisable.h"

#include "CJob.h"
#include <Detector.h>
#include <QCoreApplication>

ISerialisable::~ISerialisable() = default;
INavigatable::~INavigatable() = default;
IDetectorHandler::~IDetectorHandler() = default;
ISensorHandler::~ISensorHandler() = default;

void INavigatable::updateData(CSensor*) {}
// Default test by id text, case-sensitive: an alignment whose id lacks "Alignment" has to override
// this.
bool INavigatable::isAlignmentDetector() { return id().contains(QLatin1String("Alignment")); }

IImageProcessingHandler::IImageProcessingHandler(QObject* parent) : QObject(parent) {}
IImageProcessingHandler::~IImageProcessingHandler() = default;
void IImageProcessingHandler::setDataFromInstance(IImageProcessingHandler*, int) {}
void IImageProcessingHandler::setResultDataFromInstance(IImageProcessingHandler*) {}
QString IImageProcessingHandler::handlerId() const { return m_strHandlerId; }
bool IImageProcessingHandler::isDuplicate(QString) { return false; }
bool IImageProcessingHandler::isJob() const { return false; }
bool IImageProcessingHandler::isDetector() const { return true; }

CDetectorUI::CDetectorUI() = default;
// existingInstance may return null, for instance when the entry outlives the framework; there is
// then nothing to unregister from.
CDetectorUI::~CDetectorUI()
{
    // The entry may have registered itself for language switches.
    if (CDalvin* fw = CDalvin::existingInstance()) fw->unregisterLanguageSwitch(this);
}
QString CDetectorUI::description() { return QString(); }
QString CDetectorUI::iconFilePath() { return QString(); }
// Keeps a plain pointer without taking ownership; the destructor does not delete the info.
void CDetectorUI::setDetectorInfo(CDetectorInfo* info) { m_pDetectorInfo = info; }
CDetectorInfo* CDetectorUI::detectorInfo() { return m_pDetectorInfo; }
QWidget* CDetectorUI::roiSymbol() { return nullptr; }
void CDetectorUI::disconnectSignal() {}
void CDetectorUI::resetUI() {}
void CDetectorUI::reloadString() {}

CSensorType::CSensorType() = default;
CSensorType::~CSensorType() = default;
// The base version ignores its argument and resets the shared capability table, if there is one,
// to its defaults.
void CSensorType::setCapability(int)
{
    if (CCapability* c = CDalvin::getInstance()->capabilityTable()) c->setDefaults();
}
void CSensorType::init() {}
// The caller receives a new info with its defaults already filled in.
CJobInfo* CSensorType::createJobInfo()
{
    auto* info = new CJobInfo();
    info->setDefaults();
    return info;
}

CJobInfo::CJobInfo() = default;
CJobInfo::~CJobInfo() = default;
// Asks the framework for the resolution, so CDalvin must be usable here. The constructor does not
// call this; createJobInfo does.
void CJobInfo::setDefaults()
{
    m_strName = QStringLiteral("Job");
    m_ucResolution = CDalvin::getInstance()->getDefaultResolution();
    m_nTriggerMode = 0;
}

// Filled on construction, so a new table has usable limits before any sensor type sets them.
CCapability::CCapability() { setDefaults(); }
void CCapability::setDefaults()
{
    m_nJob = 8;
    m_nDetector = 32;
    m_nLogic = 1;
    m_nInterfaces = 2;
    m_nEncoder = 2;
    m_nFreeShape = 1;
    m_nContourFreeShape = 1;
    m_nTelegram = 1;
}

void CResultUI::updateResultData(CDetectorInfo*) {}

// Describes the active job's current detector. Without a job, a selection or a detector, the list
// is empty and text stays untouched; otherwise text is overwritten, not appended to.
QList<int> CResultUI::getResultParamStrings(QString& text)
{
    QList<int> ids;
    CJob* job = CDalvin::getInstance()->activeJob();
    CDetectorInfo* info = job ? job->getCurrentDetector() : nullptr;
    if (!info || !info->detector()) return ids;
    // The score is written with six significant digits, so 0.123456789 appears as 0.123457.
    const CDetector* d = info->detector();
    text = QCoreApplication::translate("CResultUI", "m_Overall result") + QStringLiteral(": ")
           + (d->m_bPass ? QStringLiteral("OK") : QStringLiteral("NOK")) + QLatin1Char('\n')
           + QCoreApplication::translate("CResultUI", "m_Score value") + QStringLiteral(": ")
           + QString::number(d->m_dResult, 'g', 6) + QLatin1Char('\n');
    // One id for each line of the text, in the same order: 0 for the overall result, 1 for the
    // score.
    ids << 0 << 1;
    return ids;
}

#include "CPatternMatchingAlignmentInfo.h"

#include "AlignmentFormats.h"
#include "AlignmentInstanceSupport.h"
#include "CPatternAlignmentOverlay.h"
#include "ByteForms.h"

#include <InstanceSupport.h>
#include <Alg_Correlation3.h>
#include <CDalvin.h>
#include <CJob.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <AngleUnits.h>

CPatternMatchingAlignmentInfo::CPatternMatchingAlignmentInfo(QString id)
    : CMatchingAlignmentInfo(id, new CPatternAlignmentOverlay(id)), m_pAlgorithm(nullptr)
{
    m_pAlgorithm = PluginKit::newAtJobSize<CAlg_Correlation3>();
    CAlg_Correlation3& a = *m_pAlgorithm;
    // Collected for the translators.
    tr("Pattern Matching Alignment Detector");
    tr("Pattern matching");
    completeConstruction(m_pAlgorithm, {&a.m_pPattern, &a.m_nNumInstances, &a.m_dRow, &a.m_dCol, &a.m_dAngle,
                                        &a.m_dDeltaRow, &a.m_dDeltaCol, &a.m_dDeltaAngle, &a.m_dAngleStart,
                                        &a.m_dAngleExtent, &a.m_dAngleStep});
}

CPatternMatchingAlignmentInfo::~CPatternMatchingAlignmentInfo()
{
    PluginKit::deleteInOrder(m_pImageWidgetOverlay, m_pAlgorithm);
}

void CPatternMatchingAlignmentInfo::setDefaults()
{
    CDetectorInfo::setDefaults();
    CAlg_Correlation3& a = *m_pAlgorithm;
    a.m_eColorModel = COLOR_SINGLE;
    a.m_nChannel = 1;
    a.m_dAngleStart = -0.7853981633974483;
    a.m_dAngleExtent = 1.5707963267948966;
    a.m_dAngleStep = 0.017453292519943295;
    a.m_dResultMin = 50.0;
    a.m_dResultMax = 100.0;
    a.m_bInvert = false;
    a.m_nNumLevel = 3;
    CSensor* sensor = CDalvin::getInstance()->sensor();
    if (CJob* job = sensor ? sensor->activeJob() : nullptr) {
        const QSize size = job->imageSize();
        if (size.width() <= 160 && size.height() <= 120)
            a.m_nNumLevel = 2;
        else if (size.width() >= 1280 && size.height() >= 1024)
            a.m_nNumLevel = 4;
    }
    m_ucActive = 1;
}

int CPatternMatchingAlignmentInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    if (!m_bTeachSucceeded)
        return 0;
    return CMatchingAlignmentInfo::executeOnImage(image, pose);
}

int CPatternMatchingAlignmentInfo::writeMiddle(QByteArray& data, int p)
{
    CTarrow::intTo4Byte(m_pAlgorithm->m_nNumLevel, data, p);
    // Four reserved bytes, written as zeros.
    CTarrow::intTo4Byte(0, data, p + 4);
    return p + 8;
}

void CPatternMatchingAlignmentInfo::readMiddle(PluginKit::CByteCursor& r)
{
    qint32 levels = 0;
    r.int4(levels);
    r.skip(4);
    m_pAlgorithm->m_nNumLevel = levels;
}

void CPatternMatchingAlignmentInfo::writeOwnKeys(QMap<QString, QString>& map)
{
    const CAlg_Correlation3& a = *m_pAlgorithm;
    map.insert(QStringLiteral("StepImage"), PluginKit::intText(a.m_nNumLevel));
    map.insert(QStringLiteral("LastAlignmentTrafoX"), PluginKit::realText(a.m_FoundPose.m_dCol));
    map.insert(QStringLiteral("LastAlignmentTrafoY"), PluginKit::realText(a.m_FoundPose.m_dRow));
    map.insert(QStringLiteral("LastAlignmentTrafoAngle"), PluginKit::realText(a.m_FoundPose.m_dAngle));
}

void CPatternMatchingAlignmentInfo::readOwnKeys(const QMap<QString, QString>& m)
{
    CAlg_Correlation3& a = *m_pAlgorithm;
    a.m_nNumLevel = PluginKit::readInt(m, QStringLiteral("StepImage"));
    // These keys carry the same pose as the "LastAlignmentTransformation_" ones and win.
    using AlignmentSupport::readRealKeeping;
    a.m_FoundPose.m_dCol = readRealKeeping(m, QStringLiteral("LastAlignmentTrafoX"), a.m_FoundPose.m_dCol);
    a.m_FoundPose.m_dRow = readRealKeeping(m, QStringLiteral("LastAlignmentTrafoY"), a.m_FoundPose.m_dRow);
    a.m_FoundPose.SetAngle(readRealKeeping(m, QStringLiteral("LastAlignmentTrafoAngle"), a.m_FoundPose.m_dAngle));
}

QList<CMapValue::Rule> CPatternMatchingAlignmentInfo::ownRules() const
{
    using namespace CMapValue;
    // A step of 0 lets the correlation choose its own; pyramid levels as the page offers them.
    static const QList<Rule> rules = {realRule(QStringLiteral("AngleStep"), 0, 0.1964), intRule(QStringLiteral("StepImage"), 1, 10),
                                      PluginKit::positionRule(QStringLiteral("LastAlignmentTrafoX")),
                                      PluginKit::positionRule(QStringLiteral("LastAlignmentTrafoY")),
                                      PluginKit::angleRule(QStringLiteral("LastAlignmentTrafoAngle"))};
    return rules;
}

void CPatternMatchingAlignmentInfo::handOverToJob(CJob* job, const AlignmentFormat::MatchingRecord& r)
{
    job->setTransformationDisplacement(r.header.frameColumn, r.header.frameRow, r.header.frameAngle * kRadToDeg);
}

QImage CPatternMatchingAlignmentInfo::buildPreview() const
{
    return m_pImageWidgetOverlay ? m_pImageWidgetOverlay->pattern() : QImage();
}

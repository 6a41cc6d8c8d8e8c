/*
 * Adds to the shared matching alignment what the correlation search has of its own: the pyramid
 * level count and the pose last found. One table, middleParams, describes the middle fields for
 * the binary block, the key map and the rules, so a change there reaches these forms together. The
 * algorithm object is created here, and the base class gets pointers to its result and angle
 * fields, so both work on the same memory.
 */
#include "CPatternMatchingAlignmentInfo.h"

#include "AlignmentFormats.h"
#include "AlignmentInstanceSupport.h"
#include "CPatternAlignmentOverlay.h"
#include "ByteForms.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <Alg_Correlation3.h>
#include <CDalvin.h>
#include <CJob.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <AngleUnits.h>

// Between the angle range and the pass range: pyramid levels as the page offers
// them (their default follows the image size, setOwnDefaults) and a reserved word.
const CPatternMatchingAlignmentInfo::PatternParams& CPatternMatchingAlignmentInfo::middleParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CPatternMatchingAlignmentInfo;
    // The second entry has no key and no target: it writes 0 and drops what is read, which keeps
    // the fields behind it at their place in the block.
    static const PatternParams table{
        {"StepImage", Wire::Int4, Text::Int, PluginKit::kKeep, 1, 10,
         {[](const S& s) { return double(s.m_pAlgorithm->m_nNumLevel); },
          [](S& s, double v) { s.m_pAlgorithm->m_nNumLevel = PluginKit::fromDouble<int>(v); }}},
        {nullptr, Wire::Int4, Text::None, PluginKit::kKeep, 0, 0, {[](const S&) { return 0.0; }, [](S&, double) {}}},
    };
    return table;
}

CPatternMatchingAlignmentInfo::CPatternMatchingAlignmentInfo(QString id)
    : CMatchingAlignmentInfo(id, new CPatternAlignmentOverlay(id)), m_pAlgorithm(nullptr)
{
    m_pAlgorithm = PluginKit::newAtJobSize<CAlg_Correlation3>();
    CAlg_Correlation3& a = *m_pAlgorithm;
    // Collected for the translators.
    tr("Pattern Matching Alignment Detector");
    tr("Pattern matching");
    // The base class keeps working on fields inside the algorithm, so that object must live as
    // long as they are used. The three numbers are radians: a start of -45 degrees, an extent of
    // 90 and a step of 1.
    completeConstruction(m_pAlgorithm, {{&a.m_pPattern, &a.m_nNumInstances, &a.m_dRow, &a.m_dCol, &a.m_dAngle,
                                         &a.m_dDeltaRow, &a.m_dDeltaCol, &a.m_dDeltaAngle},
                                        &a.m_dAngleStart, &a.m_dAngleExtent, &a.m_dAngleStep},
                         {-0.7853981633974483, 1.5707963267948966, 0.017453292519943295});
}

CPatternMatchingAlignmentInfo::~CPatternMatchingAlignmentInfo()
{
    PluginKit::deleteInOrder(m_pImageWidgetOverlay, m_pAlgorithm);
}

// Pyramid levels by the job's image size.
void CPatternMatchingAlignmentInfo::setOwnDefaults()
{
    CAlg_Correlation3& a = *m_pAlgorithm;
    // Three levels also stay when there is no sensor or job. Width and height must both meet a
    // limit: 160 x 120 gets 2 and 1280 x 1024 gets 4, but 1280 x 960 keeps 3.
    a.m_nNumLevel = 3;
    CSensor* sensor = CDalvin::getInstance()->sensor();
    if (CJob* job = sensor ? sensor->activeJob() : nullptr) {
        const QSize size = job->imageSize();
        if (size.width() <= 160 && size.height() <= 120)
            a.m_nNumLevel = 2;
        else if (size.width() >= 1280 && size.height() >= 1024)
            a.m_nNumLevel = 4;
    }
}

int CPatternMatchingAlignmentInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // Without a successful teach the search is skipped; the caller gets 0, as for a run without an
    // error, and its pose is left as it was.
    if (!m_bTeachSucceeded)
        return 0;
    return CMatchingAlignmentInfo::executeOnImage(image, pose);
}

int CPatternMatchingAlignmentInfo::writeMiddle(QByteArray& data, int p) { return middleParams().writeBlock(data, p, *this); }

void CPatternMatchingAlignmentInfo::readMiddle(PluginKit::CByteCursor& r)
{
    middleParams().applyBlock(*this, middleParams().readBlock(r));
}

int CPatternMatchingAlignmentInfo::middleSize() const { return middleParams().blockSize(); }

void CPatternMatchingAlignmentInfo::writeOwnKeys(QMap<QString, QString>& map)
{
    const CAlg_Correlation3& a = *m_pAlgorithm;
    middleParams().writeMap(map, *this);
    map.insert(QStringLiteral("LastAlignmentTrafoX"), PluginKit::realText(a.m_FoundPose.m_dCol));
    map.insert(QStringLiteral("LastAlignmentTrafoY"), PluginKit::realText(a.m_FoundPose.m_dRow));
    map.insert(QStringLiteral("LastAlignmentTrafoAngle"), PluginKit::realText(a.m_FoundPose.m_dAngle));
}

void CPatternMatchingAlignmentInfo::readOwnKeys(const QMap<QString, QString>& m)
{
    CAlg_Correlation3& a = *m_pAlgorithm;
    middleParams().readMap(m, *this);
    // These keys carry the same pose as the "LastAlignmentTransformation_" ones and win.
    using PluginKit::readRealKeeping;
    // Each call is handed the present value to fall back on, so a map without these keys keeps the
    // pose set before.
    a.m_FoundPose.m_dCol = readRealKeeping(m, QStringLiteral("LastAlignmentTrafoX"), a.m_FoundPose.m_dCol);
    a.m_FoundPose.m_dRow = readRealKeeping(m, QStringLiteral("LastAlignmentTrafoY"), a.m_FoundPose.m_dRow);
    a.m_FoundPose.SetAngle(readRealKeeping(m, QStringLiteral("LastAlignmentTrafoAngle"), a.m_FoundPose.m_dAngle));
}

QList<CMapValue::Rule> CPatternMatchingAlignmentInfo::ownRules() const
{
    // Built on the first call and shared by the instances, so no rule here may depend on the state
    // of one of them.
    static const QList<CMapValue::Rule> rules =
        middleParams().rules()
        + QList<CMapValue::Rule>{PluginKit::positionRule(QStringLiteral("LastAlignmentTrafoX")),
                                 PluginKit::positionRule(QStringLiteral("LastAlignmentTrafoY")),
                                 PluginKit::angleRule(QStringLiteral("LastAlignmentTrafoAngle"))};
    return rules;
}

void CPatternMatchingAlignmentInfo::handOverToJob(CJob* job, const AlignmentFormat::MatchingRecord& r)
{
    // The record's angle is in radians and the job is given degrees, hence the factor.
    job->setTransformationDisplacement(r.header.frameColumn, r.header.frameRow, r.header.frameAngle * kRadToDeg);
}

QImage CPatternMatchingAlignmentInfo::buildPreview() const
{
    return m_pImageWidgetOverlay ? m_pImageWidgetOverlay->pattern() : QImage();
}

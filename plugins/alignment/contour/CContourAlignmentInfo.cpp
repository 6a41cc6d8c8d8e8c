#include "CContourAlignmentInfo.h"

#include "AlignmentFormats.h"
#include "CContourAlignmentOverlay.h"
#include "ByteForms.h"

#include <InstanceSupport.h>
#include <Alg_ShapeMatching.h>
#include <CDalvin.h>
#include <CJob.h>
#include <CTarrow.h>
#include <Image.h>

#include <QVector>

#include <cmath>
#include <AngleUnits.h>

CContourAlignmentInfo::CContourAlignmentInfo(QString id)
    : CMatchingAlignmentInfo(id, new CContourAlignmentOverlay(id)), m_pAlgorithm(nullptr)
{
    m_pAlgorithm = PluginKit::newAtJobSize<CAlg_ShapeMatching>();
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    completeConstruction(m_pAlgorithm, {&a.m_pPattern, &a.m_nNumInstances, &a.m_dRow, &a.m_dCol, &a.m_dAngle,
                                        &a.m_dDeltaRow, &a.m_dDeltaCol, &a.m_dDeltaAngle, &a.m_dAngleStart,
                                        &a.m_dAngleExtent, &a.m_dAngleStep});
}

CContourAlignmentInfo::~CContourAlignmentInfo()
{
    // The overlay goes first (the base), then the algorithm.
    PluginKit::deleteInOrder(m_pImageWidgetOverlay, m_pAlgorithm);
}

void CContourAlignmentInfo::setDefaults()
{
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    a.m_eColorModel = COLOR_SINGLE;
    a.m_nChannel = 1;
    a.m_dAngleStart = -0.3490658503988659;
    a.m_dAngleExtent = 0.6981317007977318;
    a.m_dAngleStep = 0.0;
    a.m_dMinScoreHalcon = 0.5;
    a.m_lContrast = 0;
    a.m_lMinContrast = 0;
    a.m_dScaleStep = 0.0;
    m_ucActive = 1;
    a.m_dResultMin = 50.0;
    a.m_dResultMax = 100.0;
    a.m_bInvert = false;
    CDetectorInfo::setDefaults();
}

int CContourAlignmentInfo::writeMiddle(QByteArray& data, int p)
{
    const CAlg_ShapeMatching& a = *m_pAlgorithm;
    PluginKit::putByte(data, p, static_cast<unsigned char>(a.m_lContrast & 0xFF));
    PluginKit::putByte(data, p + 1, static_cast<unsigned char>(a.m_lMinContrast & 0xFF));
    CTarrow::floatTo4Byte(static_cast<float>(a.m_dMinScoreHalcon), data, p + 2);
    CTarrow::floatTo4Byte(static_cast<float>(a.m_dMaxOverlap), data, p + 6);
    return p + 10;
}

void CContourAlignmentInfo::readMiddle(PluginKit::CByteCursor& r)
{
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    unsigned char contrast = 0, minContrast = 0;
    float minScore = 0, overlap = 0;
    r.byte(contrast);
    r.byte(minContrast);
    r.float4(minScore);
    r.float4(overlap);
    a.m_lContrast = contrast;
    a.m_lMinContrast = minContrast;
    a.m_dMinScoreHalcon = minScore;
    a.m_dMaxOverlap = overlap;
}

void CContourAlignmentInfo::writeOwnKeys(QMap<QString, QString>& map)
{
    const CAlg_ShapeMatching& a = *m_pAlgorithm;
    map.insert(QStringLiteral("Contrast"), PluginKit::intText(a.m_lContrast));
    map.insert(QStringLiteral("MinContrast"), PluginKit::intText(a.m_lMinContrast));
    map.insert(QStringLiteral("MinScoreHalcon"), PluginKit::realText(a.m_dMinScoreHalcon));
    map.insert(QStringLiteral("MaxOverlap"), PluginKit::realText(a.m_dMaxOverlap));
}

void CContourAlignmentInfo::readOwnKeys(const QMap<QString, QString>& m)
{
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    a.m_lContrast = PluginKit::readInt(m, QStringLiteral("Contrast"));
    a.m_lMinContrast = PluginKit::readInt(m, QStringLiteral("MinContrast"));
    a.m_dMinScoreHalcon = PluginKit::readReal(m, QStringLiteral("MinScoreHalcon"));
    // Files of older versions write "MaxOVerlap"; that one wins.
    a.m_dMaxOverlap = PluginKit::readReal(m, m.contains(QStringLiteral("MaxOVerlap")) ? QStringLiteral("MaxOVerlap")
                                                                                    : QStringLiteral("MaxOverlap"));
}

QList<CMapValue::Rule> CContourAlignmentInfo::ownRules() const
{
    using namespace CMapValue;
    // Angle step 0: automatic (finer ones than a degree the model clips); contrasts are grey-level steps.
    static const QList<Rule> rules = {realRule(QStringLiteral("AngleStep"), 0, 0.1964),
                                      intRule(QStringLiteral("Contrast"), 0, 255), intRule(QStringLiteral("MinContrast"), 0, 255),
                                      realRule(QStringLiteral("MinScoreHalcon"), 0, 1), realRule(QStringLiteral("MaxOverlap"), 0, 1),
                                      realRule(QStringLiteral("MaxOVerlap"), 0, 1)};
    return rules;
}

void CContourAlignmentInfo::keepOwnBlockPrecision()
{
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    a.m_dMinScoreHalcon = static_cast<float>(a.m_dMinScoreHalcon);
    a.m_dMaxOverlap = static_cast<float>(a.m_dMaxOverlap);
}

void CContourAlignmentInfo::takeOverScale(float scale)
{
    m_pAlgorithm->m_dScale = scale;
}

void CContourAlignmentInfo::handOverToJob(CJob* job, const AlignmentFormat::MatchingRecord&)
{
    // The job moves every region by its pose (rotation about the image
    // origin, then the shift), so the pose that turns about the taught
    // contour carries the shift that makes the teach point land on the match.
    const CAlg_ShapeMatching& a = *m_pAlgorithm;
    const CTransformation& t = a.m_TeachPose;
    const double c = std::cos(a.m_dDeltaAngle), s = std::sin(a.m_dDeltaAngle);
    const double foundRow = t.m_dRow + a.m_dDeltaRow, foundCol = t.m_dCol + a.m_dDeltaCol;
    job->setTransformationDisplacement(foundCol - (t.m_dRow * s + t.m_dCol * c),
                                       foundRow - (t.m_dRow * c - t.m_dCol * s), a.m_dDeltaAngle * kRadToDeg);
}

QStringList CContourAlignmentInfo::csvTail() const
{
    return {PluginKit::csvReal(m_pAlgorithm->m_dScale)};
}

QStringList CContourAlignmentInfo::resultKeys() const
{
    return CMatchingAlignmentInfo::resultKeys() << QStringLiteral("m_Scaling");
}

QImage CContourAlignmentInfo::buildPreview() const
{
    // The model contour: cyan where a contour point falls, clear elsewhere.
    const CImage* contour = m_pAlgorithm->m_pContourOverlay;
    if (!contour || !contour->m_pPlane[0] || contour->m_nRows < 1 || contour->m_nCols < 1)
        return QImage();
    QImage view(contour->m_pPlane[0], contour->m_nCols, contour->m_nRows, contour->m_nCols, QImage::Format_Indexed8);
    QVector<QRgb> table(256, qRgba(0, 0, 0, 0));
    table[3] = qRgba(0, 255, 255, 255);
    view.setColorTable(table);
    return view.copy();
}

#include "CContourAlignmentInfo.h"

#include "AlignmentFormats.h"
#include "CContourAlignmentOverlay.h"
#include "ByteForms.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <Alg_ShapeMatching.h>
#include <CDalvin.h>
#include <CJob.h>
#include <CTarrow.h>
#include <Image.h>

#include <QVector>

#include <cmath>
#include <AngleUnits.h>

namespace {

CAlg_ShapeMatching& shapeOf(CContourAlignmentInfo& s) { return *s.algorithm(); }

template <auto M>
constexpr PluginKit::ParamField<CContourAlignmentInfo> shapeField()
{
    return PluginKit::member<CContourAlignmentInfo, &shapeOf, M>();
}

} // namespace

// Between the angle range and the pass range: contrasts (grey-level steps),
// score and overlap. The scale step rides along for its default.
const CContourAlignmentInfo::ContourParams& CContourAlignmentInfo::middleParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using C = CAlg_ShapeMatching;
    static const ContourParams table{
        {"Contrast", Wire::Byte, Text::Int, 0, 0, 255, shapeField<&C::m_lContrast>()},
        {"MinContrast", Wire::Byte, Text::Int, 0, 0, 255, shapeField<&C::m_lMinContrast>()},
        {"MinScoreHalcon", Wire::Float4, Text::Real, 0.5, 0, 1, shapeField<&C::m_dMinScoreHalcon>()},
        // files of older versions write "MaxOVerlap", which wins (readOwnKeys)
        {"MaxOverlap", Wire::Float4, Text::Real, PluginKit::kKeep, 0, 1, shapeField<&C::m_dMaxOverlap>()},
        {nullptr, Wire::None, Text::None, 0.0, 0, 0, shapeField<&C::m_dScaleStep>()},
    };
    return table;
}

CContourAlignmentInfo::CContourAlignmentInfo(QString id)
    : CMatchingAlignmentInfo(id, new CContourAlignmentOverlay(id)), m_pAlgorithm(nullptr)
{
    m_pAlgorithm = PluginKit::newAtJobSize<CAlg_ShapeMatching>();
    CAlg_ShapeMatching& a = *m_pAlgorithm;
    completeConstruction(m_pAlgorithm, {{&a.m_pPattern, &a.m_nNumInstances, &a.m_dRow, &a.m_dCol, &a.m_dAngle,
                                         &a.m_dDeltaRow, &a.m_dDeltaCol, &a.m_dDeltaAngle},
                                        &a.m_dAngleStart, &a.m_dAngleExtent, &a.m_dAngleStep},
                         {-0.3490658503988659, 0.6981317007977318, 0.0});
}

CContourAlignmentInfo::~CContourAlignmentInfo()
{
    // The overlay goes first (the base), then the algorithm.
    PluginKit::deleteInOrder(m_pImageWidgetOverlay, m_pAlgorithm);
}

void CContourAlignmentInfo::setOwnDefaults() { middleParams().setDefaults(*this); }

int CContourAlignmentInfo::writeMiddle(QByteArray& data, int p) { return middleParams().writeBlock(data, p, *this); }

void CContourAlignmentInfo::readMiddle(PluginKit::CByteCursor& r)
{
    middleParams().applyBlock(*this, middleParams().readBlock(r));
}

int CContourAlignmentInfo::middleSize() const { return middleParams().blockSize(); }

void CContourAlignmentInfo::writeOwnKeys(QMap<QString, QString>& map) { middleParams().writeMap(map, *this); }

void CContourAlignmentInfo::readOwnKeys(const QMap<QString, QString>& m)
{
    // Files of older versions write "MaxOVerlap"; that one wins.
    const QString older = QStringLiteral("MaxOVerlap");
    if (!m.contains(older)) {
        middleParams().readMap(m, *this);
        return;
    }
    QMap<QString, QString> keyed = m;
    keyed.insert(QStringLiteral("MaxOverlap"), m.value(older));
    middleParams().readMap(keyed, *this);
}

QList<CMapValue::Rule> CContourAlignmentInfo::ownRules() const
{
    static const QList<CMapValue::Rule> rules =
        middleParams().rules() << CMapValue::realRule(QStringLiteral("MaxOVerlap"), 0, 1);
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

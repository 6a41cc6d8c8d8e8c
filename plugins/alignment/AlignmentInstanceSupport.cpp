#include "AlignmentInstanceSupport.h"

#include <QPointF>
#include <cmath>

#include "ByteForms.h"

#include <Alignment.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorInfo.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <Transformation.h>

namespace AlignmentSupport {

CJob* sensorJob()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

CJob* frameworkJob()
{
    return CDalvin::getInstance()->activeJob();
}

void createResultItems(CDetectorResultInfoGroup* group, const QStringList& names, const QList<int>& kinds)
{
    if (!group)
        return;
    for (int id = 0; id < names.size(); ++id) {
        auto* item = new CDetectorResultInfo(static_cast<unsigned short>(id), names.at(id), kinds.value(id, 4), nullptr,
                                             true);
        if (id == 0)
            item->enableForArchive(false);
        group->appendResultInfo(item);
    }
}

void deleteResultItems(CDetectorResultInfoGroup* group)
{
    if (!group)
        return;
    QList<CDetectorResultInfo*>& items = group->getResultInfoGroup();
    const QList<CDetectorResultInfo*> owned = items;
    items.clear();
    qDeleteAll(owned);
}

QString readName(const QMap<QString, QString>& map)
{
    return map.contains(QStringLiteral("name")) ? map.value(QStringLiteral("name")) : map.value(QStringLiteral("Name"));
}

void writePoseKeys(QMap<QString, QString>& map, const CTransformation& teach, const CTransformation& found)
{
    using PluginKit::realText;
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaCol"), realText(teach.m_dCol));
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaRow"), realText(teach.m_dRow));
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaAngle"), realText(teach.m_dAngle));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaCol"), realText(found.m_dCol));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaRow"), realText(found.m_dRow));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaAngle"), realText(found.m_dAngle));
}

double readRealKeeping(const QMap<QString, QString>& map, const QString& key, double current)
{
    const QString text = map.value(key);
    if (map.contains(key) && text == PluginKit::realText(current))
        return current;
    return PluginKit::readReal(map, key);
}

void readPoseKeys(const QMap<QString, QString>& m, CTransformation& teach, CTransformation& found)
{
    const bool old = m.contains(QStringLiteral("TransformationAlignmentTeach_DetlaCol"));
    const QString prefix = old ? QStringLiteral("TransformationAlignmentTeach_Detla")
                               : QStringLiteral("TransformationAlignmentTeach_Delta");
    // The six-digit map texts of a pose the block already gave keep the block's values.
    teach.m_dCol = readRealKeeping(m, prefix + QStringLiteral("Col"), teach.m_dCol);
    teach.m_dRow = readRealKeeping(m, prefix + QStringLiteral("Row"), teach.m_dRow);
    teach.SetAngle(readRealKeeping(m, prefix + QStringLiteral("Angle"), teach.m_dAngle));
    found.m_dCol = readRealKeeping(m, QStringLiteral("LastAlignmentTransformation_DeltaCol"), found.m_dCol);
    found.m_dRow = readRealKeeping(m, QStringLiteral("LastAlignmentTransformation_DeltaRow"), found.m_dRow);
    found.SetAngle(readRealKeeping(m, QStringLiteral("LastAlignmentTransformation_DeltaAngle"), found.m_dAngle));
}

QList<CMapValue::Rule> commonRules()
{
    QList<CMapValue::Rule> r;
    for (const char* prefix : {"TransformationAlignmentTeach_Delta", "TransformationAlignmentTeach_Detla",
                               "LastAlignmentTransformation_Delta"}) {
        const QString p = QString::fromLatin1(prefix);
        r << PluginKit::positionRule(p + QStringLiteral("Col")) << PluginKit::positionRule(p + QStringLiteral("Row"))
          << PluginKit::angleRule(p + QStringLiteral("Angle"));
    }
    r << CMapValue::flagRule(QStringLiteral("Active"))
      << CMapValue::checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord, QStringLiteral("a channel name"));
    return r;
}

void reportRun(CDetectorInfo* info, bool pass)
{
    info->updateContextResultAndStatics();
    if (CJob* job = frameworkJob())
        if (job->indexOf(info) >= 0)
            CDalvin::getInstance()->onExecutionCompleted(job->indexOf(info) + 1, pass);
}

namespace {
// Corners of a region's rotated rectangle, pulled in by `inset` pixels.
QList<QPointF> cornersOf(const CRoi* roi, double inset)
{
    const double hh = qMax(0.0, roi->GetHalfHeight() - inset), hw = qMax(0.0, roi->GetHalfWidth() - inset);
    const double c = std::cos(roi->GetAngle()), s = std::sin(roi->GetAngle());
    QList<QPointF> out; // (column, row)
    for (const double dr : {-hh, hh})
        for (const double dc : {-hw, hw})
            out << QPointF(roi->GetCenterCol() + dr * s + dc * c, roi->GetCenterRow() + dr * c - dc * s);
    return out;
}
} // namespace

bool teachInsideSearch(const CRoi* search, const CRoi* teach)
{
    if (!search || !teach)
        return false;
    for (const QPointF& p : cornersOf(teach, 0.5)) {
        bool inside = false;
        if (search->Contains(p.y(), p.x(), &inside) != 0 || !inside)
            return false;
    }
    return true;
}

void growSearchToHold(CRoi* search, const CRoi* teach)
{
    if (!search || !teach)
        return;
    double r0 = 0, r1 = 0, c0 = 0, c1 = 0, tr0 = 0, tr1 = 0, tc0 = 0, tc1 = 0;
    search->GetBoundingBox(&r0, &r1, &c0, &c1);
    teach->GetBoundingBox(&tr0, &tr1, &tc0, &tc1);
    r0 = std::floor(qMin(r0, tr0)) - 1;
    r1 = std::ceil(qMax(r1, tr1)) + 1;
    c0 = std::floor(qMin(c0, tc0)) - 1;
    c1 = std::ceil(qMax(c1, tc1)) + 1;
    search->m_dCenterRow = (r0 + r1) / 2;
    search->m_dCenterCol = (c0 + c1) / 2;
    search->m_dHalfHeight = (r1 - r0) / 2;
    search->m_dHalfWidth = (c1 - c0) / 2;
    search->m_dAngle = 0.0;
}

void handOverAllRegions(CImageWidgetOverlay* overlay, CAlignment* algorithm)
{
    const QList<CRoiUI*> rois = overlay->getROIs();
    // Regions beyond the algorithm's slots (the result region) stay with the overlay.
    for (int i = 0; i < rois.size() && unsigned(i) < algorithm->m_nNumRoi; ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        if (region && algorithm->SetRoi(region, i) != 0)
            delete region;
    }
}

} // namespace AlignmentSupport

#include "AlignmentInstanceSupport.h"

#include "InstanceFormats.h"

#include <Alignment.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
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
    using QJFormat::realText;
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaCol"), realText(teach.m_dCol));
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaRow"), realText(teach.m_dRow));
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaAngle"), realText(teach.m_dAngle));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaCol"), realText(found.m_dCol));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaRow"), realText(found.m_dRow));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaAngle"), realText(found.m_dAngle));
}

void readPoseKeys(const QMap<QString, QString>& m, CTransformation& teach, CTransformation& found)
{
    using QJFormat::readReal;
    const bool old = m.contains(QStringLiteral("TransformationAlignmentTeach_DetlaCol"));
    const QString prefix = old ? QStringLiteral("TransformationAlignmentTeach_Detla")
                               : QStringLiteral("TransformationAlignmentTeach_Delta");
    teach.m_dCol = readReal(m, prefix + QStringLiteral("Col"));
    teach.m_dRow = readReal(m, prefix + QStringLiteral("Row"));
    teach.SetAngle(readReal(m, prefix + QStringLiteral("Angle")));
    found.m_dCol = readReal(m, QStringLiteral("LastAlignmentTransformation_DeltaCol"));
    found.m_dRow = readReal(m, QStringLiteral("LastAlignmentTransformation_DeltaRow"));
    found.SetAngle(readReal(m, QStringLiteral("LastAlignmentTransformation_DeltaAngle")));
}

void handOverAllRegions(CImageWidgetOverlay* overlay, CAlignment* algorithm)
{
    const QList<CRoiUI*> rois = overlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        if (region && algorithm->SetRoi(region, i) != 0)
            delete region;
    }
}

} // namespace AlignmentSupport

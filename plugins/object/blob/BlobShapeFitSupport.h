#pragma once
// What the blob detector's shape-fit tabs share.

#include "CBlobDetectorInfo.h"

#include <FrameworkAccess.h>
#include <CJob.h>
#include <CSensor.h>
#include <CSingleThreshold.h>
#include <Dtc_Blob.h>

#include <QCoreApplication>

namespace BlobShapeFit {

inline CDtc_Blob* currentBlobAlgorithm()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    auto* info = job ? qobject_cast<CBlobDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    return info ? info->blob() : nullptr;
}

inline CDtc_Blob* blobOf(CDetectorInfo* info)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    return blob ? blob->blob() : nullptr;
}

// The shared texts of the shape-fit tabs live in the rectangle3 tab's context.
inline QString sharedText(const char* key) { return QCoreApplication::translate("CBlobDetectorRectangle3Tab", key); }

inline CSingleThreshold* makeDefectSize(QWidget* parent)
{
    auto* w = new CSingleThreshold(parent, false, false, 0);
    w->setLabel(QString());
    w->setRange(1, 300);
    w->setValue(1);
    w->setInvert(true);
    return w;
}

} // namespace BlobShapeFit

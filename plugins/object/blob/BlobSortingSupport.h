/*
 * Finds the blob detector being worked on and builds preset input widgets for several tabs. One
 * lookup starts from the sensor's active job and its current detector, the other from a detector
 * info the caller already holds. Both give nullptr as soon as a link is missing or the detector is
 * of another kind, so callers test the result. The factories set ranges and start values but
 * connect no signals.
 */
#pragma once
// What the blob detector's sorting, rectangle and test tabs share.

#include "CBlobDetectorInfo.h"

#include <FrameworkAccess.h>
#include <CDoubleThresholdF.h>
#include <CJob.h>
#include <CSensor.h>
#include <CSingleThreshold.h>
#include <Dtc_Blob.h>

#include <QCoreApplication>
#include <QSpinBox>

namespace BlobSorting {

inline CBlobDetectorInfo* currentBlobInstance()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? qobject_cast<CBlobDetectorInfo*>(job->getCurrentDetector()) : nullptr;
}

inline CDtc_Blob* currentAlgorithm()
{
    CBlobDetectorInfo* info = currentBlobInstance();
    return info ? info->blob() : nullptr;
}

inline CDtc_Blob* algorithmOf(CDetectorInfo* info)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    return blob ? blob->blob() : nullptr;
}

// The rectangle pages share the captions of the rectangle-3 page.
inline QString rectangleText(const char* key) { return QCoreApplication::translate("CBlobDetectorRectangle3Tab", key); }

inline CDoubleThresholdF* makeDeviation(QWidget* parent)
{
    auto* w = new CDoubleThresholdF(parent, false, false);
    w->setSpinBoxWidth(90);
    w->setRange(-100.0f, 100.0f);
    w->setSingleStep(1.0f);
    w->setValues(-5.0f, 5.0f, false);
    return w;
}

inline CSingleThreshold* makeDefectSize(QWidget* parent, bool inverted)
{
    auto* w = new CSingleThreshold(parent, false, false, 0);
    w->setRange(1, 300);
    w->setValue(1);
    if (inverted) w->setInvert(true);
    return w;
}

inline QSpinBox* makeSpin(QWidget* parent, int min, int max, int value, int width)
{
    auto* box = new QSpinBox(parent);
    // The range comes before the value because QSpinBox clamps to its current range: with the
    // default 0..99 a start value of 500 would become 99.
    box->setRange(min, max);
    box->setSingleStep(1);
    box->setValue(value);
    if (width > 0) box->setFixedWidth(width);
    return box;
}

} // namespace BlobSorting

#pragma once
#include "CRangeDetectorInfo.h"

class CDtc_Contrast;

// One contrast detector in a job: spread of the grey values of the search
// region in percent; passes inside the threshold range.
class QJ_EXPORT CContrastDetectorInfo : public CRangeDetectorInfo
{
    Q_OBJECT
public:
    explicit CContrastDetectorInfo(const QString& id);
    // A bare instance: the algorithm for width x height only; its range keeps
    // the algorithm's own until a parameter block or map is read.
    CContrastDetectorInfo(const QString& id, int width, int height);

    CDtc_Contrast* contrast() const;
    CImage* sampleImage() const override;
    CImage* markImage() const override;
    int markRow() const override;
    int markColumn() const override;
};

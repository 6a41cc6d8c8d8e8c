#pragma once
#include "CRangeDetectorInfo.h"

class CDtc_Brightness;

// One brightness detector in a job: mean grey value of the search region in
// percent; passes inside the threshold range.
class QJ_EXPORT CBrightnessDetectorInfo : public CRangeDetectorInfo
{
    Q_OBJECT
public:
    // A complete instance for the active job: overlay, connections, result items, defaults.
    explicit CBrightnessDetectorInfo(const QString& id);
    // A bare instance: the algorithm for width x height only.
    CBrightnessDetectorInfo(const QString& id, int width, int height);

    CDtc_Brightness* brightness() const;
    CImage* sampleImage() const override;
    CImage* markImage() const override;
    int markRow() const override;
    int markColumn() const override;
};

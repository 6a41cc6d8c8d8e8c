#pragma once
// The tab host of a matching alignment, as the instance drives it.
#include <QImage>

class CDetectorInfo;
class CImageWidgetOverlay;

class IMatchingAlignmentHost
{
public:
    virtual ~IMatchingAlignmentHost();
    virtual void onPatternChanged(CImageWidgetOverlay* overlay) = 0;
    virtual void setResultPattern(QImage image) = 0;
    virtual void updateData(CDetectorInfo* info, bool fromResult) = 0;
};

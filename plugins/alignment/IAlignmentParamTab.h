#pragma once
// What the tab host asks of a parameter tab; the tab also has the signal
// dataChanged(), and may have teachParamDataChanged().
class CDetectorInfo;

class IAlignmentParamTab
{
public:
    virtual ~IAlignmentParamTab();
    virtual void updateData(CDetectorInfo* info, bool fromResult) = 0;
    virtual void uploadData() = 0;
};

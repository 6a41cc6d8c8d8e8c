#pragma once
#include "Dalvin_global.h"
#include <QList>
#include <QString>

class CDetectorResultInfo;

// The result items of one detector instance, in order. The instance owns the
// items it appends (its destructor takes them out of the list and deletes them).
//
// CSV header text (getCSV_ResultString): for every item in order that is
// visible and enabled for archiving, "," followed by its name; a group item
// (id 0xFFFF or kind 0) contributes its children instead. The overall-result
// item is excluded from archiving by the instances, so the header's columns
// follow the value line: type word, name, then one column per item. The instance's header line is
// tr("m_Detector") + "," + tr("m_Name") + getCSV_ResultString() + "\n".
class DALVIN_EXPORT CDetectorResultInfoGroup
{
public:
    CDetectorResultInfoGroup();
    ~CDetectorResultInfoGroup();
    void appendResultInfo(CDetectorResultInfo* info);
    QList<CDetectorResultInfo*>& getResultInfoGroup() { return m_items; }
    CDetectorResultInfo* findById(unsigned short id) const;
    QString getCSV_ResultString() const;
    // Deletes every item of the list (for instances that leave it to the group).
    void clear();

private:
    QList<CDetectorResultInfo*> m_items;
};

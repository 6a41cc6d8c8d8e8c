#pragma once
// The grey-level detector's tool entry, and its words: its table row and the
// log text of its tab host.

#include "CRangeDetector.h"
#include "CRangeDetectorWidget.h"

QJ_EXPORT const CRangeDetectorWords& greyWords();

class QJ_EXPORT CGreyDetector : public CRangeDetector
{
public:
    CGreyDetector();
    void uploadData() override;
    using CRangeDetector::updateData;
    void updateData(CDetectorInfo* info) override;
    // After a language switch the description is looked up under its key
    // with the full stop.
    QString description() override;
    void reloadString() override;

protected:
    CRangeDetectorWidget* createTabHost() override;

private:
    QString m_strReloadedDescription;
};

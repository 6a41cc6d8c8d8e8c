#pragma once
// The user-facing side of the contour and pattern-matching detectors: tool
// entries, tab hosts, parameter tabs and result widgets. A tab writes a change
// into the current detector of the active job; the host then marks the job
// changed and runs the detector again (dataChanged) or teaches it again from
// its stored pattern (teachParamDataChanged).

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CMatchingDetectorInfo;

class QJ_EXPORT CMatchingParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    virtual void updateData(CDetectorInfo* info, bool resultOnly) = 0;
    virtual void uploadData() = 0;

signals:
    void dataChanged();
    void teachParamDataChanged();

public slots:
    void onDataChanged() { emit dataChanged(); }

protected:
    explicit CMatchingParamTab(QWidget* parent);
    // The current detector of the active job when it is of the tab's detector.
    static CMatchingDetectorInfo* currentInstance(bool contour);
    static QSize jobImageSize();
    QString tr2(const char* key) const;
    void blockControls(bool block);
};

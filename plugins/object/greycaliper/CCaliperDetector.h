#pragma once
// The caliper's tool entry, tab host (channel, probe and distance tabs) and
// result widget. Every tab change is written at once into the current
// detector's algorithm; the host then marks the job changed and runs it.

#include "CCaliperDetectorWidget.h"
#include "CCaliperResultWidget.h"
#include "QJ_global.h"

#include <CDetectorUI.h>

#include <QWidget>

class CDetectorInfo;

class QJ_EXPORT CCaliperDetector : public CDetectorUI
{
public:
    CCaliperDetector();
    CCaliperDetector(const CCaliperDetector& other);
    ~CCaliperDetector() override;

    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override;
    void uploadData() override;
    QString detectorName() override;
    QString description() override;
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    using CDetectorUI::updateData;
    void updateData(CDetectorInfo* info) override;
    void disconnectSignal() override;
    void reloadString() override;

    CCaliperDetectorWidget* tabHost() const { return m_pWidget; }

private:
    CCaliperDetectorWidget* m_pWidget = nullptr;
    CCaliperResultWidget* m_pResultWidget = nullptr;
    QString m_strName;
    QString m_strDescription;
};

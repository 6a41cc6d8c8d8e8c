#pragma once

#include "CMatchingDetectorWidget.h"
#include "QJ_global.h"

#include <CDetectorUI.h>
#include <DetectorTable.h>

#include <QWidget>

class CDetectorInfo;

class QJ_EXPORT CMatchingDetector : public CDetectorUI
{
public:
    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override { return 1; }
    void uploadData() override;
    QString detectorName() override;
    QString description() override { return m_strDescription; }
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    using CDetectorUI::updateData;
    void updateData(CDetectorInfo* info) override;
    void disconnectSignal() override;
    void reloadString() override;
    CMatchingDetectorWidget* tabHost() const { return m_pWidget; }
    // The detector's row: identifier, texts, icon, help page.
    const PluginKit::DetectorRow& row() const;

protected:
    explicit CMatchingDetector(bool contour);

private:
    bool m_bContour;
    CMatchingDetectorWidget* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
    QString m_strName;
    QString m_strDescription;
};

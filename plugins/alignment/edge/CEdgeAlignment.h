#pragma once
// The edge alignment's tool entry in the configuration program: it shows the
// tab host (CEdgeAlignmentWidget) and the result view (CEdgeAlignmentResultUI).
#include "Alignment_global.h"

#include <CDetectorUI.h>

class CDetectorInfo;
class QWidget;

class ALIGNMENT_EXPORT CEdgeAlignment : public CDetectorUI
{
public:
    CEdgeAlignment();
    CEdgeAlignment(const CEdgeAlignment& other);
    CEdgeAlignment& operator=(const CEdgeAlignment& other);
    ~CEdgeAlignment() override;

    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override { return 2; }
    void uploadData() override;
    bool isAlignmentDetector() override { return true; }
    QString detectorName() override;
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    void updateData(CDetectorInfo* info) override;
    using CDetectorUI::updateData;
    void resetUI() override;

private:
    QWidget* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
};

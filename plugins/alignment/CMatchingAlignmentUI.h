#pragma once
// The tool entry the contour and pattern-matching alignments share.
#include "Alignment_global.h"

#include <CDetectorUI.h>

class CDetectorInfo;
class QWidget;

// The tool entry: widget() and resultWidget() are created on the first call.
class ALIGNMENT_EXPORT CMatchingAlignmentUI : public CDetectorUI
{
public:
    CMatchingAlignmentUI(const CMatchingAlignmentUI& other);
    CMatchingAlignmentUI& operator=(const CMatchingAlignmentUI& other);
    ~CMatchingAlignmentUI() override;

    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    int showDetectorList() override { return 2; }
    void uploadData() override;
    bool isAlignmentDetector() override { return true; }
    QWidget* resultWidget() override;
    void showResultHelp() override;
    void updateData(CDetectorInfo* info) override;
    using CDetectorUI::updateData;
    void disconnectSignal() override;

protected:
    explicit CMatchingAlignmentUI(const char* helpPage);
    virtual QWidget* createWidget() = 0;
    virtual QWidget* createResultWidget() = 0;

private:
    const char* m_helpPage;
    QWidget* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
};

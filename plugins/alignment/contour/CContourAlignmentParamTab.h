#pragma once
// The "m_Parameters" tab of the contour alignment: besides the shared pass
// range, angle range and pattern, the minimum score, contrast and minimum
// contrast of the shape model (0 = automatic).
#include "CMatchingAlignmentParamTab.h"

class CSingleThreshold;

class ALIGNMENT_EXPORT CContourAlignmentParamTab : public CMatchingAlignmentParamTab
{
    Q_OBJECT
public:
    explicit CContourAlignmentParamTab(QWidget* parent = nullptr);

    CSingleThresholdF* minScore() const { return m_pMinScore; }
    CSingleThreshold* contrast() const { return m_pContrast; }
    CSingleThreshold* minContrast() const { return m_pMinContrast; }

protected:
    void showOwnResults(CMatchingAlignmentInfo*) override {}
    void fillOwn(CMatchingAlignmentInfo* instance) override;
    void uploadOwn(CMatchingAlignmentInfo* instance) override;
    void reloadOwnStrings() override;
    void blockOwnSignals(bool block) override;
    CMatchingAlignmentInfo* jobAlignment() const override;

private:
    CSingleThresholdF* m_pMinScore = nullptr;
    CSingleThreshold* m_pContrast = nullptr;
    CSingleThreshold* m_pMinContrast = nullptr;
};

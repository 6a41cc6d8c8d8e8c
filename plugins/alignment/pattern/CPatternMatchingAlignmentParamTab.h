#pragma once
// The "m_Parameters" tab of the pattern-matching alignment: besides the
// shared pass range and pattern, the number of pyramid levels. The angle
// controls stay hidden (the search does not rotate) but carry their values.
#include "CMatchingAlignmentParamTab.h"

class CSingleThreshold;

class ALIGNMENT_EXPORT CPatternMatchingAlignmentParamTab : public CMatchingAlignmentParamTab
{
    Q_OBJECT
public:
    explicit CPatternMatchingAlignmentParamTab(QWidget* parent = nullptr);

    CSingleThreshold* numLevel() const { return m_pNumLevel; }
    // The level control back to the job's alignment's value (signals blocked).
    void restoreNumLevel();

public slots:
    void onNumLevelChanged();

protected:
    void showOwnResults(CMatchingAlignmentInfo* instance) override;
    void fillOwn(CMatchingAlignmentInfo* instance) override;
    void uploadOwn(CMatchingAlignmentInfo* instance) override;
    void reloadOwnStrings() override;
    void blockOwnSignals(bool block) override;
    CMatchingAlignmentInfo* jobAlignment() const override;

private:
    CSingleThreshold* m_pNumLevel = nullptr;
    CSingleThreshold* m_pStepPattern = nullptr;
};

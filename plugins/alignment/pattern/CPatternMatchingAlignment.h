#pragma once
// The pattern-matching alignment in the configuration program's user
// interface: the tool entry, its tab host and its result view
// (CMatchingAlignmentWidget.h).
#include "CMatchingAlignmentWidget.h"
#include "CPatternMatchingAlignmentParamTab.h"

class CPatternMatchingAlignment : public CMatchingAlignmentUI
{
public:
    CPatternMatchingAlignment();
    QString id() override;
    QString detectorName() override;
    QString iconFilePath() override;

protected:
    QWidget* createWidget() override;
    QWidget* createResultWidget() override;
};

class ALIGNMENT_EXPORT CPatternMatchingAlignmentWidget : public CMatchingAlignmentWidget
{
    Q_OBJECT
public:
    explicit CPatternMatchingAlignmentWidget(QWidget* parent = nullptr);
    CPatternMatchingAlignmentParamTab* paramTab() const
    {
        return static_cast<CPatternMatchingAlignmentParamTab*>(m_pParamTab);
    }
};

class ALIGNMENT_EXPORT CPatternMatchingAlignmentResultUI : public CMatchingAlignmentResultUI
{
    Q_OBJECT
public:
    CPatternMatchingAlignmentResultUI();
};

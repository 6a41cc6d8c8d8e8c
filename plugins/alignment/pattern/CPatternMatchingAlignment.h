#pragma once
// The pattern-matching alignment's tool entry in the configuration program: it shows
// CPatternMatchingAlignmentWidget and CPatternMatchingAlignmentResultUI.
#include "CMatchingAlignmentUI.h"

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

#pragma once
// The contour alignment in the configuration program's user interface: the
// tool entry, its tab host and its result view (CMatchingAlignmentWidget.h).
#include "CContourAlignmentParamTab.h"
#include "CMatchingAlignmentWidget.h"

class ALIGNMENT_EXPORT CContourAlignment : public CMatchingAlignmentUI
{
public:
    CContourAlignment();
    CContourAlignment(const CContourAlignment& other);
    CContourAlignment& operator=(const CContourAlignment& other);
    ~CContourAlignment() override;
    QString id() override;
    QString detectorName() override;
    QString iconFilePath() override;

protected:
    QWidget* createWidget() override;
    QWidget* createResultWidget() override;
};

class ALIGNMENT_EXPORT CContourAlignmentWidget : public CMatchingAlignmentWidget
{
    Q_OBJECT
public:
    explicit CContourAlignmentWidget(QWidget* parent = nullptr);
    CContourAlignmentParamTab* paramTab() const { return static_cast<CContourAlignmentParamTab*>(m_pParamTab); }
};

class ALIGNMENT_EXPORT CContourAlignmentResultUI : public CMatchingAlignmentResultUI
{
    Q_OBJECT
public:
    CContourAlignmentResultUI();
};

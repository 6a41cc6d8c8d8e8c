#pragma once
// The data-code reader's "m_Quality" tab: the grade list follows the symbol
// type, and the mean light (Data Matrix and QR Code) is checked as a number
// from 0 to 100 instead of a grade.

#include "CCodeReaderQualityTab.h"

class XW_EXPORT CDataCodeQualityTab : public CCodeReaderQualityTab
{
    Q_OBJECT
public:
    explicit CDataCodeQualityTab(QWidget* parent = nullptr);
    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    // A new symbol type from the general tab: new list, parameter and minimum reset.
    void updateSymbolType(int symbolType);
    void reloadString() override;
    int symbolType() const { return m_symbolType; }
    // The grades' names of a symbol type, one per grade slot, as the threshold list shows them.
    static QStringList gradeNames(int symbolType);

public slots:
    void onQualityTypeChanged(int row) override;
    void onQualityResultTypeChanged(int row) override;
    void onQualityParameterChanged(int row) override;

protected:
    Members members() const override;

private:
    void buildList(int symbolType);
    void applyRangeRule();
    void applyDataCodeEnabling();
    int m_symbolType = 0;
};

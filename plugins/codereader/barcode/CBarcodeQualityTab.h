#pragma once
// The barcode reader's "m_Quality" tab: ISO/IEC 15416 grading on or off; a
// switch of the grading asks for a new teach.

#include "CCodeReaderQualityTab.h"

class XW_EXPORT CBarcodeQualityTab : public CCodeReaderQualityTab
{
    Q_OBJECT
public:
    explicit CBarcodeQualityTab(QWidget* parent = nullptr);
    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    // The grades' names, one per grade slot, as the threshold list shows them.
    static QStringList gradeNames();

public slots:
    void onQualityTypeChanged(int row) override;
    void onQualityResultTypeChanged(int row) override;
    void onQualityParameterChanged(int row) override;

protected:
    Members members() const override;
};

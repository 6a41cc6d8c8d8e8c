#pragma once
// The barcode reader's tab host. It turns each tab's change into an upload of
// that tab, a change mark on the job, a teach when the change needs one, and
// a new execution of the detector.

#include "CCodeReaderTabHost.h"

#include <vector>

class CBarCodeReaderDetectorParamTab;
class CBarCodeReaderDetectorParamTab1;
class CBarCodeReaderDetectorStructureTab;
class CBarcodeQualityTab;
class CBarcodeRefStringParamTab;
class CDtc_Barcode;

class XW_EXPORT CBarCodeReaderDetectorWidget : public CCodeReaderTabHost
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorWidget(QWidget* parent = nullptr);

    void updateData(CDetectorInfo* info) override;
    void uploadData() override;

    CBarCodeReaderDetectorParamTab* basicTab() const { return m_pBasicTab; }
    CBarCodeReaderDetectorParamTab1* barsTab() const { return m_pBarsTab; }
    CBarcodeRefStringParamTab* refStringTab() const { return m_pRefStringTab; }
    CBarcodeQualityTab* qualityTab() const { return m_pQualityTab; }
    CBarCodeReaderDetectorStructureTab* structureTab() const { return m_pStructureTab; }

public slots:
    void onExecutionCompleted() override;
    void onBasicDataChanged();
    void onAdvancedDataChanged();
    void onRefStringDataChanged();
    void onQualityDataChanged();
    void onBasicTeachParamChanged();
    void onQualityTeachDataChanged();
    void onAdvancedTeachParamChanged();
    void onStructureDataChanged();
    void onStructureTeachParamChanged();

private:
    static std::vector<double> modelSettings(const CDtc_Barcode& b);
    // Uploads a tab, then marks, teaches when asked and executes.
    template <typename Tab>
    void apply(Tab* tab, bool teach);

    CBarCodeReaderDetectorParamTab* m_pBasicTab;
    CBarCodeReaderDetectorParamTab1* m_pBarsTab;
    CBarcodeRefStringParamTab* m_pRefStringTab;
    CBarcodeQualityTab* m_pQualityTab;
    CBarCodeReaderDetectorStructureTab* m_pStructureTab;
};

#pragma once
// The 2-D data-code reader's tab host. The tabs write every change into the
// reader themselves; the host answers with a refresh of the tabs, a change
// mark on the job and a new execution, and hands a new symbol type to the
// tabs whose lists depend on it.

#include "CCodeReaderTabHost.h"

class CDataCodeAdvanceTab;
class CDataCodeAdvanceTab1;
class CDataCodeAdvanceTab2;
class CDataCodeAdvanceTab3;
class CDataCodeAdvanceTab4;
class CDataCodeGeneralTab;
class CDataCodeQualityTab;
class CDataCodeRefStringTab;

class XW_EXPORT CDataCodeDetectorWidget : public CCodeReaderTabHost
{
    Q_OBJECT
public:
    explicit CDataCodeDetectorWidget(QWidget* parent = nullptr);

    void updateData(CDetectorInfo* info) override;
    void uploadData() override;

    CDataCodeGeneralTab* generalTab() const { return m_pGeneralTab; }
    CDataCodeRefStringTab* refStringTab() const { return m_pRefStringTab; }
    CDataCodeQualityTab* qualityTab() const { return m_pQualityTab; }
    CDataCodeAdvanceTab* advanceTab(int n) const;

public slots:
    void onExecutionCompleted() override;
    void onBasicDataChanged();
    void onRefStringataChanged();
    void onsymbolTypeChanged(int type);
    void onDataChanged();
    void onUpdateData();
    void onResetData();

private:
    QList<CDataCodeAdvanceTab*> advanceTabs() const;

    CDataCodeGeneralTab* m_pGeneralTab;
    CDataCodeRefStringTab* m_pRefStringTab;
    CDataCodeQualityTab* m_pQualityTab;
    CDataCodeAdvanceTab1* m_pAdvanceTab1;
    CDataCodeAdvanceTab2* m_pAdvanceTab2;
    CDataCodeAdvanceTab3* m_pAdvanceTab3;
    CDataCodeAdvanceTab4* m_pAdvanceTab4;
};

#pragma once
// Image overlays of the code readers: one editable search region and five
// result regions (the rectangles around the codes of string slots 0 to 4).

#include "XW_global.h"

#include <CImageWidgetOverlay.h>

class CRoi;

class XW_EXPORT CCodeReaderImageWidgetOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CCodeReaderImageWidgetOverlay(const QString& id);
    CCodeReaderImageWidgetOverlay();
    ~CCodeReaderImageWidgetOverlay() override;

    bool hasToBeNumbered() override { return true; }
    void setResult(double score, bool pass) override;
    using CImageWidgetOverlay::setResult;
    void showROI(unsigned char flags) override;
    void showROI(int type, bool show) override;
    int setData(QByteArray data, int position) override;
    using CImageWidgetOverlay::setData;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
    // index 0..4: string slot; a null region collapses the result region.
    void setResultROI(int index, CRoi* roi, bool show) override;
    using CImageWidgetOverlay::setResultROI;

    // Adds result regions until there are n.
    virtual void setResultRoiCount(int n);

public slots:
    void onResultRoiChanged(int index, CRoi* roi, bool show);

signals:
    void resultRoisChanged(int index, CRoi* roi, bool show);
    void resultRoisChanged(int index, CRoi* roi);

protected:
    int m_nRepaintIndex = 0;
};

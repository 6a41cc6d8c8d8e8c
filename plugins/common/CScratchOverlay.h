#pragma once
// Region data of a detector instance that has no overlay: the instance
// blocks read regions through a scratch overlay and, when writing, take the
// regions the algorithm holds.

#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <Detector.h>
#include <Roi.h>

#include <QByteArray>
#include <QList>

namespace PluginKit {

// An overlay with no view; it owns the regions it holds.
class CScratchOverlay : public CImageWidgetOverlay
{
public:
    ~CScratchOverlay() override
    {
        // The list is taken out first: a deleted region leaves the list on its own.
        const QList<CRoiUI*> rois = getROIs();
        getROIs().clear();
        qDeleteAll(rois);
    }
    bool hasToBeNumbered() override { return false; }
    void setResult(double, bool) override {}
    void showROI(int, bool) override {}
    CImageWidgetOverlay* copy() override { return nullptr; }
    void initializeROI() override {}
};

// Writes the region list at pos: the overlay's when there is one, else the
// regions the algorithm holds. Returns the position after it.
inline int writeRegions(QByteArray& data, int pos, CImageWidgetOverlay* overlay, const CDetector& d)
{
    if (overlay) return overlay->getData(data, pos);
    CScratchOverlay scratch;
    for (unsigned int i = 0; d.m_ppRoi && i < d.m_nNumRoi; ++i) {
        if (!d.m_ppRoi[i]) break;
        auto* roi = new CRoiUI(static_cast<unsigned char>(d.m_ppRoi[i]->m_nPurpose));
        roi->setFromRoi(d.m_ppRoi[i]);
        scratch.addROI(roi, true);
    }
    return scratch.CImageWidgetOverlay::getData(data, pos);
}

} // namespace PluginKit

#pragma once
// Image overlay of the contour alignment: the kit's matching overlay as an
// alignment's (overlay number 1): region 0 search (purpose code 1), region 1
// teach (0), region 2 result (3, display only) and the alignment frame at
// the found pose.
//
// Its part of the parameter block: the framework's region list, then the
// pattern section (ByteForms.h).
#include "Alignment_global.h"

#include <CMatchingOverlay.h>

class ALIGNMENT_EXPORT CContourAlignmentOverlay : public PluginKit::CMatchingOverlay
{
    Q_OBJECT
public:
    explicit CContourAlignmentOverlay(const QString& id);
    // Without regions (copy builds on it).
    CContourAlignmentOverlay();

    void drawOverlay(QPainter* painter, int& pass) override;
    bool hasToBeNumbered() override { return false; }
    void activate() override;
    void deactivate() override;
    void setScale(float scale) override;
    void setInitialScale(float scale) override;
    void setROIFocus(bool focus) override;
    void setFrameTransfroms(double x, double y, double angleDegrees) override;
    CAlignmentFrame* getAlignmentFrame() override;
    // The frame marks a found pose: shown (on the alignment's own page) only
    // while the last search found the part.
    void setMatchFound(bool found);

    // Puts a region (by purpose code) on an image position, in degrees.
    void placeRoi(unsigned char code, double column, double row, double angleDegrees);
    // The mask image (cells of the free-shape teach region, in the colours of
    // the job property map's selected-pixels type), or none without a mask.
    void setMaskImageFromROI();

protected:
    CContourAlignmentOverlay(const QString& id, const char* icon, bool withRegions);
    CMatchingOverlay* createEmpty() const override { return new CContourAlignmentOverlay(); }
    // The teach region's mask follows every region list read.
    void regionsRead() override { setMaskImageFromROI(); }
    void showOn(CImageWidget* widget) override;

private:
    bool m_bMatchFound = false;
};

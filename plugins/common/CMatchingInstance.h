#pragma once
// What the contour and pattern-matching instances share, detector and
// alignment alike: the overlay's region slots, the wiring of the overlay's
// pattern signal, the algorithm's private copy of the overlay's pattern, the
// teach report on the teach region and the pass range on the result bar.
// Region codes and places are the matching overlay's (CMatchingOverlay.h).

#include <CDetectorInfo.h>

#include <QtGlobal>

class CImage;
class CRoi;
class QObject;

namespace PluginKit {

class CMatchingOverlay;

// The teach region lies inside the search region (half a pixel of slack): a
// pattern taught outside can only be found somewhere else.
bool teachInsideSearch(const CRoi* search, const CRoi* teach);
// The search region grown, axis-parallel, to the box that holds both.
void growSearchToHold(CRoi* search, const CRoi* teach);

// The algorithm's result members that both families read, whichever
// algorithm it is; each family's instance adds its own behind them.
struct MatchResults
{
    CImage** pattern;
    qint32* instances;
    double* row;
    double* column;
    double* angle;
    double* deltaRow;
    double* deltaColumn;
    double* deltaAngle;
};

class CMatchingInstance : public CDetectorInfo
{
    Q_OBJECT
public:
    bool isTeachable() override { return true; }

public slots:
    // A region was edited, moved or resized (region codes).
    virtual void onROIDataChanged(unsigned char code) = 0;
    // The teach region was edited: the pattern is cut again.
    virtual void onPatternChanged(CImageWidgetOverlay* overlay) = 0;
    virtual void onROIResized(unsigned char code) = 0;
    virtual void onROIResizedCompleted(unsigned char code) = 0;
    // A region changed its shape.
    virtual void onROIShapeChanged(unsigned char code) = 0;

protected:
    explicit CMatchingInstance(const QString& id);

    // The overlay's finished resizes and edited patterns to this instance; an
    // edited pattern reaches the tab host first (its slot of the same name,
    // when it has one).
    void connectPatternSignals(CMatchingOverlay* overlay, QObject* host);
    // The algorithm's pattern becomes a private copy of `pattern` (none
    // without pixels), never the overlay's image itself.
    static void lendPattern(CImage*& own, const CImage* pattern);
    // Logs the outcome of a teach and marks the overlay's teach region.
    void reportTeach(bool taught);
    // The pass range on the overlay's result bar.
    void showPassRange(double min, double max);
    // A teach region that is no free shape carries no mask.
    void dropMaskUnlessFree();
    // A teach region (in the overlay's frame) dragged out of the overlay's
    // search region (place 0) takes the search region with it, so that the
    // taught place stays one the search can find. Without signals: true when
    // the search region grew and is to be handed to the algorithm.
    bool holdTeachInSearch(const CRoi* teach);
};

} // namespace PluginKit

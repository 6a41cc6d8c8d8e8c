#pragma once
// What the detector instance bases do alike when they are made and
// destroyed. Templates over the instance's own slots and members, so that
// each base keeps its layout and only calls these from its constructor and
// destructor.
#include <CImageWidgetOverlay.h>

#include <QObject>
#include <QRgb>
#include <QSize>
#include <QString>

class CDetectorInfo;
class CDetectorResultInfoGroup;

namespace PluginKit {

// The detector selected in the framework's active job, or null (no sensor,
// no job or nothing selected).
CDetectorInfo* currentDetector();

// The image size of the framework's active job; `fallback` without one.
QSize jobImageSize(const QSize& fallback = QSize(640, 480));

// The overlay colour of `key` made translucent, as found blobs are filled:
// pixels marked with it over the image leave the print beneath readable.
QRgb translucentOverlayColor(const QString& key);

// The mask overlay of a search region (region 0) read from a job: a free
// shape shows its mask, as choosing that shape does, and any other shape none.
// The job keeps no such choice, so without this a free shape read back showed
// neither the tick nor the mask it was saved with.
void showMaskOfReadRegion(CImageWidgetOverlay* overlay);

// A new algorithm of type A (constructed from rows and columns) for the
// active job's image size.
template <class A>
A* newAtJobSize(const QSize& fallback = QSize(640, 480))
{
    const QSize size = jobImageSize(fallback);
    return new A(size.height(), size.width());
}

// The overlay's region signals to the instance's slots of the same names:
// roiResized, shapeChangedByPurpose and overlayDataChanged. Nothing without
// an overlay (a sized instance has none).
template <class T>
void connectRegionSignals(CImageWidgetOverlay* overlay, T* instance)
{
    if (!overlay)
        return;
    QObject::connect(overlay, &CImageWidgetOverlay::roiResized, instance, &T::onROIResized);
    QObject::connect(overlay, &CImageWidgetOverlay::shapeChangedByPurpose, instance, &T::onROIShapeChanged);
    QObject::connect(overlay, &CImageWidgetOverlay::overlayDataChanged, instance, &T::onROIDataChanged);
}

// The last construction steps: result items, then defaults; the regions
// reach the algorithm at the first run.
template <class T>
void finishConstruction(T* instance, bool& roisInitialized)
{
    instance->createResultInfo();
    instance->setDefaults();
    roisInitialized = false;
}

// The log lines of a run on this computer, as every instance writes them: an
// inactive instance's flag, or the outcome of its algorithm's Execute (result
// code, the overlay's region number, score and pass flag).
void logInactive(unsigned char active);
void logRun(int result, int number, double score, bool pass);

// The sensor's capabilities a sensor type sets for capability 2 (the only one
// that sets any): a value below 0 leaves that capability as it is.
struct SensorCapabilities
{
    int job, detector, logic, interfaces, encoder, freeShape;
    int contourFreeShape = -1;
    int telegram = -1;
};
void applySensorCapabilities(int capability, const SensorCapabilities& values);

// Empties the instance's result group (null: nothing).
void clearResultItems(CDetectorResultInfoGroup* results);

// Deletes the owned objects in the order given and clears each pointer.
template <class... Owned>
void deleteInOrder(Owned*&... owned)
{
    ((delete owned, owned = nullptr), ...);
}

// What an instance base's destructor releases: the algorithm, then the
// overlay, then the framework's result items of the instance.
template <class A>
void releaseInstance(A*& algorithm, CImageWidgetOverlay*& overlay, CDetectorResultInfoGroup* results)
{
    deleteInOrder(algorithm, overlay);
    clearResultItems(results);
}

} // namespace PluginKit

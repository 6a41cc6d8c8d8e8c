#pragma once
// What the colour detectors' tabs share: the current detector of the active
// job, the mask overlay types of the job property map, the region-shape
// change, the mask editor and the channel range set-up.

#include <Image.h>
#include <InstanceSupport.h>

#include <QList>
#include <QString>

class CColorDetectorInfo;
class CDalvin;
class CDetectorInfo;
class CDoubleThresholdF;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

namespace ZKUi {

// The search-region controls of every colour tab: the region types (item
// data = shape code; the free shape only when the capability allows it), the
// mask editor button and the mask-overlay box (both hidden when barred).
struct RegionControls
{
    QComboBox* type = nullptr;
    QPushButton* editMask = nullptr;
    QCheckBox* maskOverlay = nullptr;
    bool freeShapeBarred = false;
};
RegionControls makeRegionControls(QWidget* parent);
// Shows the shape of the instance's search region (signals are the caller's to block).
void showRegionShape(const RegionControls& controls, CDetectorInfo* info);
// The user chose a type: the region takes the shape and the mask controls follow.
void regionTypeChosen(const RegionControls& controls);
// Item texts from the tab's translations of "m_Rectangle", "m_Circle", "m_Free shape".
void setRegionTypeTexts(const RegionControls& controls, const QString& rectangle, const QString& circle,
                        const QString& freeShape);

CDalvin* fw();
// The current detector of the sensor's active job, or null.
using PluginKit::currentDetector;
// Section "OverlayMask" of the job property map (-1 when missing).
int overlayMaskType(const char* key);
// The active job's updateDate().
void markJobChanged();
// The region of the image widget's overlay 0 takes the shape; help page and flash info follow.
void changeRegionShape(int code);
// The overlay's mask colours for the check box state.
void applyMaskOverlay(CDetectorInfo* info, int state);
// Opens the mask editor on the search region of info and hands the edited
// mask to the algorithm; messages in the given translation context.
void editMask(QWidget* parent, CColorDetectorInfo* info, const char* context);
// Range control i: channel i of the model (label, full range, shown, enabled
// when active, property "Channel"); beyond the model's channels hidden.
void setupChannelRanges(const QList<CDoubleThresholdF*>& controls, TColor model, const bool* active);
// Relabels the controls from their "Channel" property.
void relabelChannelRanges(const QList<CDoubleThresholdF*>& controls);

// What a result field shows for a value a run did not produce (it failed): a dash,
// not the placeholder the algorithm keeps, in every language.
QString noResultText();
// True for the placeholder a colour algorithm keeps in a channel mean it did not measure.
bool isNoMean(float mean);

// A channel mean or colour distance as the result fields show it: two decimals,
// as the ranges beside them, so that the values of one run line up ("198.06",
// "194.09", "5.60").
QString resultText(float value);

// Width of a read-only result field that shows a mean such as "-128.00" or
// "360.00" in full with this platform's font.
int valueFieldWidth(const QWidget* field);

} // namespace ZKUi

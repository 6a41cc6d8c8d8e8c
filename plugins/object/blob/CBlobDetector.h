#pragma once
// The blob detector's user-facing side: the image overlay, the tab host with
// its binarization and filter tabs, the result widget and the tool entry.

#include "CBlobDetectorWidget.h"
#include "QJ_global.h"

#include <CKitToolEntry.h>

#include <QWidget>

// The kit's entry over the blob tab host; it deletes its widgets.
class QJ_EXPORT CBlobDetector : public PluginKit::CKitToolEntry<CBlobDetectorWidget>
{
public:
    CBlobDetector();
    // The help page of the sensor mode the sensor runs in.
    void showResultHelp() override;

protected:
    CBlobDetectorWidget* createTabHost() override;
    QWidget* createResultView() override;
};

#pragma once
// The caliper's tool entry, tab host (channel, probe and distance tabs) and
// result widget. Every tab change is written at once into the current
// detector's algorithm; the host then marks the job changed and runs it.

#include "CCaliperDetectorWidget.h"
#include "QJ_global.h"

#include <CKitToolEntry.h>

class QJ_EXPORT CCaliperDetector : public PluginKit::CKitToolEntry<CCaliperDetectorWidget>
{
public:
    CCaliperDetector();
    // The result help of the mode the sensor runs in.
    void showResultHelp() override;

protected:
    CCaliperDetectorWidget* createTabHost() override;
    QWidget* createResultView() override;
};

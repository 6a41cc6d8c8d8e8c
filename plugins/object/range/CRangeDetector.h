#pragma once

#include "CRangeDetectorWidget.h"
#include "CRangeDetectorWords.h"
#include "QJ_global.h"

#include <CKitToolEntry.h>

#include <QWidget>

// The kit's entry over the range tab host; it deletes its widgets.
class QJ_EXPORT CRangeDetector : public PluginKit::CKitToolEntry<CRangeDetectorWidget>
{
public:
    // The help page of the sensor mode the sensor runs in.
    void showResultHelp() override;

protected:
    explicit CRangeDetector(const CRangeDetectorWords& words)
        : CKitToolEntry(words.row, Widgets::OwnedByEntry)
    {
    }
    QWidget* createResultView() override;
};

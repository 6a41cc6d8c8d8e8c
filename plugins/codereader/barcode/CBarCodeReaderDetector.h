/*
 * Declares the barcode tool entry, which supplies its own tab host and result view and gives typed
 * access to the host.
 */
#pragma once
// The barcode reader's tool entry.

#include "CCodeReaderDetector.h"
#include "CBarCodeReaderDetectorWidget.h"

class XW_EXPORT CBarCodeReaderDetector : public CCodeReaderDetector
{
public:
    CBarCodeReaderDetector();
    // The cast is unchecked and relies on createTabHost making a CBarCodeReaderDetectorWidget.
    CBarCodeReaderDetectorWidget* tabHost() const { return static_cast<CBarCodeReaderDetectorWidget*>(host()); }

protected:
    CCodeReaderTabHost* createTabHost() override;
    QWidget* createResultView() override;
};

/*
 * Fits the shared code-reader detector to data codes through two factory overrides.
 */
#pragma once
// The 2-D data-code reader's tool entry.

#include "CCodeReaderDetector.h"
#include "CDataCodeDetectorWidget.h"

class XW_EXPORT CDataCodeDetector : public CCodeReaderDetector
{
public:
    CDataCodeDetector();
    // The cast relies on host() being the object createTabHost() made.
    CDataCodeDetectorWidget* tabHost() const { return static_cast<CDataCodeDetectorWidget*>(host()); }

protected:
    CCodeReaderTabHost* createTabHost() override;
    QWidget* createResultView() override;
};

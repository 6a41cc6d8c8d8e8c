#pragma once
// The OCR reader's tool entry: its tab host and result panel.

#include "CCodeReaderDetector.h"
#include "COpticalCharcaterReaderDetectorWidget.h"

class XW_EXPORT COpticalCharacterDetector : public CCodeReaderDetector
{
public:
    COpticalCharacterDetector();
    COpticalCharcaterReaderDetectorWidget* tabHost() const
    {
        return static_cast<COpticalCharcaterReaderDetectorWidget*>(host());
    }

protected:
    CCodeReaderTabHost* createTabHost() override;
    QWidget* createResultView() override;
};

#pragma once
// The data-code reader's image overlay: the code readers' regions under the
// data-code icon.

#include "CCodeReaderImageWidgetOverlay.h"

class CDataCodeImageWidgetOverlay : public CCodeReaderImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CDataCodeImageWidgetOverlay(const QString& id);
    CDataCodeImageWidgetOverlay();
    ~CDataCodeImageWidgetOverlay() override;
    QPixmap getIcon() override;
    // A run that finds no code leaves the reader's score at -1: the bar shows
    // 0 for it, as the barcode reader's does.
    void setResult(double score, bool pass) override;
    using CCodeReaderImageWidgetOverlay::setResult;
};

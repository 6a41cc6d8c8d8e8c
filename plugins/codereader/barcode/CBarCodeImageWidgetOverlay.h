#pragma once
// The barcode reader's image overlay: the code readers' regions under the
// barcode icon.

#include "CCodeReaderImageWidgetOverlay.h"

class XW_EXPORT CBarCodeImageWidgetOverlay : public CCodeReaderImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CBarCodeImageWidgetOverlay(const QString& id);
    CBarCodeImageWidgetOverlay();
    QPixmap getIcon() override;
};

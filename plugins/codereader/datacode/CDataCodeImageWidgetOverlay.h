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
};

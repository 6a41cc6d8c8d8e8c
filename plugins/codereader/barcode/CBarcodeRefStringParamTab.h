#pragma once
// The barcode reader's "m_Ref. string" tab: the expression lives in the
// reader's own buffer.

#include "CCodeReaderRefStringTab.h"

class XW_EXPORT CBarcodeRefStringParamTab : public CCodeReaderRefStringTab
{
    Q_OBJECT
public:
    explicit CBarcodeRefStringParamTab(QWidget* parent = nullptr);

protected:
    Access access(CDetectorInfo* info) const override;
};

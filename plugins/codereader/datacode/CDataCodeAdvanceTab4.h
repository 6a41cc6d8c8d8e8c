#pragma once
// The data-code reader's advanced tab 4: version, model and pattern settings.

#include "CDataCodeAdvanceTab.h"

class XW_EXPORT CDataCodeAdvanceTab4 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab4(QWidget* parent = nullptr);
};

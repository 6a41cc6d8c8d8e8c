#pragma once
// The data-code reader's advanced tab 2: symbol size, rows and columns (steps by symbol type).

#include "CDataCodeAdvanceTab.h"

class XW_EXPORT CDataCodeAdvanceTab2 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab2(QWidget* parent = nullptr);

protected:
    void setSteps(int symbolType) override;
};

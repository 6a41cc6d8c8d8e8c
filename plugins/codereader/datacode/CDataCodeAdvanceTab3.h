#pragma once
// The data-code reader's advanced tab 3: module size, width, aspect and gaps.

#include "CDataCodeAdvanceTab.h"

class XW_EXPORT CDataCodeAdvanceTab3 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab3(QWidget* parent = nullptr);
};

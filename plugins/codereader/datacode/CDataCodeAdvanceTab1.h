#pragma once
// The data-code reader's advanced tab 1: contrast, slant, polarity and mirroring.

#include "CDataCodeAdvanceTab.h"

class XW_EXPORT CDataCodeAdvanceTab1 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab1(QWidget* parent = nullptr);
};

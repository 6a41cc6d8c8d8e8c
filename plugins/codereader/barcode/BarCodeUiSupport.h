#pragma once
// What the barcode reader's tabs share: the reader of an instance and of the
// active job's current detector, and a threshold widget without colours.

#include "CBarCodeReaderDetectorInfo.h"
#include "CodeReaderUi.h"

#include <Dtc_Barcode.h>

#include <QWidget>

namespace BarCodeUi {

inline CDtc_Barcode* readerOf(CDetectorInfo* info)
{
    return info ? dynamic_cast<CDtc_Barcode*>(info->detector()) : nullptr;
}

inline CDtc_Barcode* currentReader()
{
    auto* info = XWUi::current<CBarCodeReaderDetectorInfo>();
    return info ? info->reader() : nullptr;
}

template <typename T>
T* threshold(QWidget* parent)
{
    auto* w = new T(parent, false, false, 0);
    w->disableColor(true);
    return w;
}

} // namespace BarCodeUi

#pragma once
// What the range detectors' pages share.

#include <FrameworkAccess.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>

namespace RangeUi {

inline CImageWidget* imageWidget()
{
    CMainWindow* window = fw()->mainWindow();
    return window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
}

} // namespace RangeUi

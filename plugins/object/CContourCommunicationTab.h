#pragma once

#include "QJ_global.h"
#include "CCommunicationTab.h"

#include <QWidget>

// The output tab of contour detectors: a sixth box for the scale.
class QJ_EXPORT CContourCommunicationTab : public CCommunicationTab
{
public:
    explicit CContourCommunicationTab(QWidget* parent = nullptr);
};

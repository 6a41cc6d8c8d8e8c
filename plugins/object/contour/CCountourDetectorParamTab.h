/*
 * Passes true to CMatchingInspectionTab, which supplies the behaviour of the contour inspection
 * tab.
 */
#pragma once

#include "CMatchingInspectionTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CCountourDetectorParamTab : public CMatchingInspectionTab
{
    Q_OBJECT
public:
    explicit CCountourDetectorParamTab(QWidget* parent = nullptr) : CMatchingInspectionTab(parent, true) {}
};

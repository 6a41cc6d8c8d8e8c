/*
 * Selects the contour variant of CMatchingAngleTab, with minimum score and automatic angle step.
 */
#pragma once

#include "CMatchingAngleTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CCountourDetectorParamTab1 : public CMatchingAngleTab
{
    Q_OBJECT
public:
    explicit CCountourDetectorParamTab1(QWidget* parent = nullptr) : CMatchingAngleTab(parent, true) {}
};

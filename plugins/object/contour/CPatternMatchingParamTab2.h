/*
 * Angle page of pattern matching: the shared angle page with its second argument off.
 */
#pragma once

#include "CMatchingAngleTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CPatternMatchingParamTab2 : public CMatchingAngleTab
{
    Q_OBJECT
public:
    explicit CPatternMatchingParamTab2(QWidget* parent = nullptr) : CMatchingAngleTab(parent, false) {}
};

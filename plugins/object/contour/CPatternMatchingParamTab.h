/*
 * Inspection page of pattern matching: the shared matching page, constructed with its second
 * argument off.
 */
#pragma once

#include "CMatchingInspectionTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CPatternMatchingParamTab : public CMatchingInspectionTab
{
    Q_OBJECT
public:
    explicit CPatternMatchingParamTab(QWidget* parent = nullptr) : CMatchingInspectionTab(parent, false) {}
};

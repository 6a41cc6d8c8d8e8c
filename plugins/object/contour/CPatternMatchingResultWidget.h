/*
 * Result view of pattern matching: the shared matching view, constructed with its second argument
 * off.
 */
#pragma once

#include "CMatchingResultWidget.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CPatternMatchingResultWidget : public CMatchingResultWidget
{
    Q_OBJECT
public:
    explicit CPatternMatchingResultWidget(QWidget* parent = nullptr) : CMatchingResultWidget(parent, false) {}
};

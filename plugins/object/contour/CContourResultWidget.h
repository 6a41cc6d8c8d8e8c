/*
 * Passes true to CMatchingResultWidget, which supplies the behaviour of the contour result view.
 */
#pragma once

#include "CMatchingResultWidget.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CContourResultWidget : public CMatchingResultWidget
{
    Q_OBJECT
public:
    explicit CContourResultWidget(QWidget* parent = nullptr) : CMatchingResultWidget(parent, true) {}
};

/*
 * Declares the contour detector's tool page, whose behaviour comes from CMatchingDetectorWidget.
 */
#pragma once

#include "CMatchingDetectorWidget.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CContourDetectorWidget : public CMatchingDetectorWidget
{
    Q_OBJECT
public:
    explicit CContourDetectorWidget(QWidget* parent = nullptr);
};

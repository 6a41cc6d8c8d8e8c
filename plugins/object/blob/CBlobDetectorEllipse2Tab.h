/*
 * Gives the band tab a type of its own, fixing the base constructor's flag to true.
 */
#pragma once

#include "CBlobDetectorBandTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CBlobDetectorEllipse2Tab : public CBlobDetectorBandTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorEllipse2Tab(QWidget* parent = nullptr) : CBlobDetectorBandTab(parent, true) {}
};

/*
 * Gives the band tab a type of its own, fixing the base constructor's flag to false.
 */
#pragma once

#include "CBlobDetectorBandTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CBlobDetectorCircle1Tab : public CBlobDetectorBandTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorCircle1Tab(QWidget* parent = nullptr) : CBlobDetectorBandTab(parent, false) {}
};

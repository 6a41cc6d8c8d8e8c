/*
 * Fixes the shared test page to variant 1, so it edits the Test1 parameters.
 */
#pragma once

#include "CBlobDetectorTestTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CBlobDetectorTest1Tab : public CBlobDetectorTestTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorTest1Tab(QWidget* parent = nullptr) : CBlobDetectorTestTab(parent, 1) {}
};

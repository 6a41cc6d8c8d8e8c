/*
 * Fixes the shared test page to variant 2, so it edits the Test2 parameters.
 */
#pragma once

#include "CBlobDetectorTestTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CBlobDetectorTest2Tab : public CBlobDetectorTestTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorTest2Tab(QWidget* parent = nullptr) : CBlobDetectorTestTab(parent, 2) {}
};

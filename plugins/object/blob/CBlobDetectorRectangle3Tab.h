/*
 * Fixes the shared rectangle page to variant 3, so it edits the rectangle 3 fields.
 */
#pragma once

#include "CBlobDetectorRectangleTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CBlobDetectorRectangle3Tab : public CBlobDetectorRectangleTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorRectangle3Tab(QWidget* parent = nullptr) : CBlobDetectorRectangleTab(parent, 3) {}
};

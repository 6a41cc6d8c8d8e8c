/*
 * Fixes the shared rectangle page to variant 2, so it edits the rectangle 2 fields.
 */
#pragma once

#include "CBlobDetectorRectangleTab.h"
#include "QJ_global.h"

#include <QWidget>

class QJ_EXPORT CBlobDetectorRectangle2Tab : public CBlobDetectorRectangleTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorRectangle2Tab(QWidget* parent = nullptr) : CBlobDetectorRectangleTab(parent, 2) {}
};

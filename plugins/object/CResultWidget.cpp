/*
 * Hands the parent to QWidget, which deletes the widget with it.
 */
#include "CResultWidget.h"

CResultWidget::CResultWidget(QWidget* parent) : QWidget(parent) {}

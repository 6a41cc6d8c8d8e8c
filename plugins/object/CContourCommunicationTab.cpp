/*
 * Only selects the base class's form with the scale box.
 */
#include "CContourCommunicationTab.h"

CContourCommunicationTab::CContourCommunicationTab(QWidget* parent) : CCommunicationTab(parent, true) {}

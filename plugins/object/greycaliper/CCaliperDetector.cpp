#include "CCaliperDetector.h"

#include "CCaliperResultWidget.h"
#include "QJDetectors.h"

#include <DetectorPages.h>

// The framework places the tab host and the result widget in its window and keeps them.
CCaliperDetector::CCaliperDetector() : CKitToolEntry(QJDetectors::caliper, Widgets::OwnedByFramework) {}

void CCaliperDetector::showResultHelp() { QJUi::showSensorResultHelp(); }

CCaliperDetectorWidget* CCaliperDetector::createTabHost() { return new CCaliperDetectorWidget(); }

QWidget* CCaliperDetector::createResultView() { return new CCaliperResultWidget(); }

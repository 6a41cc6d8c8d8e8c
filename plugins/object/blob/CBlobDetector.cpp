/*
 * Creates the blob tab host and result view on request; both are new objects that the entry,
 * constructed as their owner, deletes.
 */
#include "CBlobDetector.h"

#include "ByteForms.h"
#include "CBlobResultWidget.h"
#include "QJDetectors.h"
#include <DetectorPages.h>

CBlobDetector::CBlobDetector() : CKitToolEntry(QJDetectors::blob, Widgets::OwnedByEntry) {}

CBlobDetectorWidget* CBlobDetector::createTabHost() { return new CBlobDetectorWidget(); }

QWidget* CBlobDetector::createResultView() { return new CBlobResultWidget(); }

void CBlobDetector::showResultHelp() { QJUi::showSensorResultHelp(); }

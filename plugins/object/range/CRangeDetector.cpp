/*
 * Supplies the result view and help page that the range detectors' tool entries share.
 */
#include "CRangeDetector.h"

#include "ByteForms.h"
#include "CResultWidget.h"
#include "DetectorPages.h"

QWidget* CRangeDetector::createResultView() { return new CResultWidget(); }

void CRangeDetector::showResultHelp() { QJUi::showSensorResultHelp(); }

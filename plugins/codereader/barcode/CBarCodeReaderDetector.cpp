/*
 * Connects the barcode row of the detector table with the barcode reader's own tab host and result
 * view.
 */
#include "CBarCodeReaderDetector.h"
#include "XWDetectors.h"

#include "CBarCodeReaderResultWidget.h"

CBarCodeReaderDetector::CBarCodeReaderDetector() : CCodeReaderDetector(XWDetectors::barcode) {}
CCodeReaderTabHost* CBarCodeReaderDetector::createTabHost() { return new CBarCodeReaderDetectorWidget(); }
QWidget* CBarCodeReaderDetector::createResultView() { return new CBarCodeReaderResultWidget(); }

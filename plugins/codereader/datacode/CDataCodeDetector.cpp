/*
 * Supplies the shared code-reader detector with the data-code identity, tab host and result view.
 */
#include "CDataCodeDetector.h"
#include "XWDetectors.h"

#include "CDataCodeResultWidget.h"

CDataCodeDetector::CDataCodeDetector() : CCodeReaderDetector(XWDetectors::dataCode) {}
CCodeReaderTabHost* CDataCodeDetector::createTabHost() { return new CDataCodeDetectorWidget(); }
QWidget* CDataCodeDetector::createResultView() { return new CDataCodeResultWidget(); }

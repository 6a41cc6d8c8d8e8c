/*
 * Sets up the shared code reader detector for OCR by passing its detector type and creating its
 * tab host and result view.
 */
#include "COpticalCharacterDetector.h"

#include "COCRResultWidget.h"
#include "COpticalCharcaterReaderDetectorWidget.h"
#include "XWDetectors.h"

COpticalCharacterDetector::COpticalCharacterDetector() : CCodeReaderDetector(XWDetectors::ocr) {}
// The header's tabHost() static_casts host() to this class, so the two must change together.
CCodeReaderTabHost* COpticalCharacterDetector::createTabHost() { return new COpticalCharcaterReaderDetectorWidget(); }
QWidget* COpticalCharacterDetector::createResultView() { return new COCRResultWidget(); }

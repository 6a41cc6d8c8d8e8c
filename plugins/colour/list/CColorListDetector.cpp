/*
 * Hands the colour list key to the tool entry base and returns a new tab host or result view on
 * each call.
 */
#include "CColorListDetector.h"
#include "CColorListDetectorWidget.h"
#include "CColorListResultWidget.h"
#include "CColorTabHost.h"
#include "ZKDetectors.h"

#include <ColorModel.h>

CColorListDetector::CColorListDetector() : CColorToolEntry(ZKDetectors::colorList) {}

CColorTabHost* CColorListDetector::createTabHost() { return new CColorListDetectorWidget(); }

QWidget* CColorListDetector::createResultView() { return new CColorListResultWidget(); }

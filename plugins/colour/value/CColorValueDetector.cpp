/*
 * Supplies the colour value tool's two views: each call makes a new tab host or result view, under
 * the ZKDetectors::colorValue entry.
 */
#include "CColorValueDetector.h"
#include "CColorTabHost.h"
#include "CColorValueDetectorWidget.h"
#include "CColorValueResultWidget.h"
#include "ZKDetectors.h"

#include <ColorModel.h>
#include <Roi.h>

#include <vector>

CColorValueDetector::CColorValueDetector() : CColorToolEntry(ZKDetectors::colorValue) {}

CColorTabHost* CColorValueDetector::createTabHost() { return new CColorValueDetectorWidget(); }

QWidget* CColorValueDetector::createResultView() { return new CColorValueResultWidget(); }

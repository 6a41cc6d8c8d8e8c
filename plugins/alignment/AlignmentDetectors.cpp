/*
 * Defines one constant row per alignment detector and gathers the rows into a table. Each row ties
 * an identifier, texts, icon and help page to template-made factories for the detector's entry,
 * its info object and its overlay, so the three classes named in a row must belong together.
 */
#include "AlignmentDetectors.h"

#include "CContourAlignment.h"
#include "CContourAlignmentInfo.h"
#include "CContourAlignmentOverlay.h"
#include "CEdgeAlignment.h"
#include "CEdgeAlignmentInfo.h"
#include "CEdgeAlignmentOverlay.h"
#include "CPatternAlignmentOverlay.h"
#include "CPatternMatchingAlignment.h"
#include "CPatternMatchingAlignmentInfo.h"

using namespace PluginKit;

namespace AlignmentDetectors {

// Alignment entries carry no description; none makes an instance for a given image size.
const DetectorRow patternMatching{"Navigatable.Detector.PatternMatchingAlignment", "Pattern matching", "",
                                  "QApplication", "PatternMatchingA.png", "ZcAlignmentPattern.html",
                                  &makeEntry<CPatternMatchingAlignment>, &makeInstance<CPatternMatchingAlignmentInfo>,
                                  &makeOverlay<CPatternAlignmentOverlay>, nullptr};
const DetectorRow edge{"Navigatable.Detector.EdgeAlignment", "Edge detector", "", "QApplication",
                       "EdgeDetectionA.png", "ZcAlignmentEdge.html", &makeEntry<CEdgeAlignment>,
                       &makeInstance<CEdgeAlignmentInfo>, &makeOverlay<CEdgeAlignmentOverlay>, nullptr};
const DetectorRow contour{"Navigatable.Detector.ContourAlignment", "Contour detection", "", "QApplication",
                          "ContourA.png", "ZcAlignmentContour.html", &makeEntry<CContourAlignment>,
                          &makeInstance<CContourAlignmentInfo>, &makeOverlay<CContourAlignmentOverlay>, nullptr};

// Built on the first call and then shared by later callers. It is filled with the rows' addresses,
// so a new detector needs its row, an extern declaration in the header and an entry here.
const DetectorTable& table()
{
    static const DetectorTable rows{&patternMatching, &edge, &contour};
    return rows;
}

} // namespace AlignmentDetectors

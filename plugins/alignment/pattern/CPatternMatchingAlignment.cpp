#include "CPatternMatchingAlignment.h"

#include "AlignmentDetectors.h"
#include "CPatternMatchingAlignmentResultUI.h"
#include "CPatternMatchingAlignmentWidget.h"

CPatternMatchingAlignment::CPatternMatchingAlignment() : CMatchingAlignmentUI(AlignmentDetectors::patternMatching.helpPage) {}

QString CPatternMatchingAlignment::id()
{
    return QString::fromLatin1(AlignmentDetectors::patternMatching.id);
}

QWidget* CPatternMatchingAlignment::createWidget()
{
    return new CPatternMatchingAlignmentWidget();
}

QWidget* CPatternMatchingAlignment::createResultWidget()
{
    return new CPatternMatchingAlignmentResultUI();
}

QString CPatternMatchingAlignment::detectorName() { return QString::fromLatin1(AlignmentDetectors::patternMatching.name); }
QString CPatternMatchingAlignment::iconFilePath() { return QString::fromLatin1(AlignmentDetectors::patternMatching.icon); }

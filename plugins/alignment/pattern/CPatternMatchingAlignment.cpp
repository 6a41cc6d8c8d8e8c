#include "CPatternMatchingAlignment.h"

#include "AlignmentDetectors.h"

namespace {
const char* const kLabels[6] = {"m_PositionX",   "m_PositionY", "m_Delta pos.X",
                                "m_Delta pos.Y", "m_Angle",     "m_Delta angle"};
}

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

CPatternMatchingAlignmentWidget::CPatternMatchingAlignmentWidget(QWidget* parent)
    : CMatchingAlignmentWidget(new CPatternMatchingAlignmentParamTab(), parent)
{
}

CPatternMatchingAlignmentResultUI::CPatternMatchingAlignmentResultUI()
    : CMatchingAlignmentResultUI(kLabels, false, {3, 4, 5, 6, 7, 8})
{
}

QString CPatternMatchingAlignment::detectorName() { return QString::fromLatin1(AlignmentDetectors::patternMatching.name); }
QString CPatternMatchingAlignment::iconFilePath() { return QString::fromLatin1(AlignmentDetectors::patternMatching.icon); }

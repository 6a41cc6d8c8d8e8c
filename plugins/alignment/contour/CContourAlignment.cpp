#include "CContourAlignment.h"

#include "AlignmentDetectors.h"

namespace {
const char* const kLabels[6] = {"m_Hor. Position", "m_Ver. Position", "m_Delta pos.X",
                                "m_Delta pos.Y",   "m_Angle",         "m_Delta angle"};
}

CContourAlignment::CContourAlignment() : CMatchingAlignmentUI(AlignmentDetectors::contour.helpPage) {}
CContourAlignment::CContourAlignment(const CContourAlignment& other) = default;
CContourAlignment& CContourAlignment::operator=(const CContourAlignment& other) = default;
CContourAlignment::~CContourAlignment() = default;

QString CContourAlignment::id()
{
    return QString::fromLatin1(AlignmentDetectors::contour.id);
}

QWidget* CContourAlignment::createWidget()
{
    return new CContourAlignmentWidget();
}

QWidget* CContourAlignment::createResultWidget()
{
    return new CContourAlignmentResultUI();
}

CContourAlignmentWidget::CContourAlignmentWidget(QWidget* parent)
    : CMatchingAlignmentWidget(new CContourAlignmentParamTab(), parent)
{
}

// The two position fields stay editable, as they always were.
CContourAlignmentResultUI::CContourAlignmentResultUI() : CMatchingAlignmentResultUI(kLabels, true, {3, 4, 5, 6, 7, 8, 9}) {}

QString CContourAlignment::detectorName() { return QString::fromLatin1(AlignmentDetectors::contour.name); }
QString CContourAlignment::iconFilePath() { return QString::fromLatin1(AlignmentDetectors::contour.icon); }

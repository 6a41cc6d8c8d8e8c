#include "CContourAlignment.h"

#include "AlignmentDetectors.h"
#include "CContourAlignmentResultUI.h"
#include "CContourAlignmentWidget.h"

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

QString CContourAlignment::detectorName() { return QString::fromLatin1(AlignmentDetectors::contour.name); }
QString CContourAlignment::iconFilePath() { return QString::fromLatin1(AlignmentDetectors::contour.icon); }

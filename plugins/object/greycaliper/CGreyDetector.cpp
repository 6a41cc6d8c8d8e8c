/*
 * Ties the shared range detector to the grey-level tool by supplying its words, its tab host and
 * its description. Most calls go to CRangeDetector first and then add the grey part.
 */
#include "CGreyDetector.h"
#include "CGreyDetectorParamTab.h"
#include "CGreyDetectorWidget.h"
#include "CRangeDetectorWords.h"
#include "QJDetectors.h"

#include <QCoreApplication>

const CRangeDetectorWords& greyWords()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CRangeDetectorWords words{QJDetectors::grey,
                                           "CGreyDetectorWidget::updateData(CDetectorInfo* detectorInfo)"};
    return words;
}

CGreyDetector::CGreyDetector() : CRangeDetector(greyWords()) {}

CRangeDetectorWidget* CGreyDetector::createTabHost() { return new CGreyDetectorWidget(); }

void CGreyDetector::uploadData()
{
    CRangeDetector::uploadData();
    // The cast relies on createTabHost() making a CGreyDetectorWidget. Without a host there is
    // nothing to upload.
    if (auto* host = static_cast<CGreyDetectorWidget*>(tabHost())) host->greyTab()->uploadGreyData();
}

void CGreyDetector::updateData(CDetectorInfo* info)
{
    CRangeDetector::updateData(info);
}

QString CGreyDetector::description()
{
    // The string is null until the first reloadString(), and until then the base description is
    // used.
    return m_strReloadedDescription.isNull() ? CRangeDetector::description() : m_strReloadedDescription;
}

void CGreyDetector::reloadString()
{
    CRangeDetector::reloadString();
    m_strReloadedDescription = QCoreApplication::translate("QApplication", "m_Verify grey level in specified region.");
}

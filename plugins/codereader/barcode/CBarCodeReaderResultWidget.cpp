/*
 * Turns each string decoded by a CDtc_Barcode into one row of text, length, grades, region and
 * comparison state for the base result widget; for another detector type it returns false and adds
 * no row.
 */
#include "CBarCodeReaderResultWidget.h"

#include "CBarcodeQualityTab.h"
#include "CodeReaderMemberSupport.h"
#include "CodeReaderUi.h"

#include <CDetectorInfo.h>
#include <Dtc_Barcode.h>

CBarCodeReaderResultWidget::CBarCodeReaderResultWidget(QWidget*)
    : CCodeReaderResultWidget("CBarCodeReaderResultWidget", BARCODE_QUALITY_SLOTS, {})
{
}

QStringList CBarCodeReaderResultWidget::gradeNames(CDetectorInfo*) const { return CBarcodeQualityTab::gradeNames(); }

bool CBarCodeReaderResultWidget::rows(CDetectorInfo* info, QVector<Row>& rows) const
{
    auto* b = dynamic_cast<CDtc_Barcode*>(info->detector());
    if (!b)
        return false;
    for (int i = 0; i < XWUi::resultRowCount(b); ++i) {
        Row row;
        row.text = XWUi::fromLatin1(b->m_szDecodedString[i]);
        row.truncated = b->m_bStringTruncated[i];
        row.length = b->m_lDecodedStringLength[i];
        for (int j = 0; j < BARCODE_QUALITY_SLOTS; ++j) {
            // A grade of 3 shows as "3" under quality type 0. Under other types the value is a
            // character code, so 65 shows as "A".
            const signed char g = b->m_cQuality[i][j];
            if (!b->m_bQualityParam || g == -1)
                row.grades << notAvailable();
            else
                row.grades << (b->m_lQualityType == 0 ? QString::number(g) : QString(QLatin1Char(char(g))));
        }
        // This points into the detector, so the row must not outlive it.
        row.roi = &b->m_ResultRoi[i];
        // 2 means comparison is off, 1 a match, 0 a mismatch.
        row.compareState = !b->m_bCompareString ? 2 : (b->m_bStringComparison[i] ? 1 : 0);
        rows << row;
    }
    return true;
}

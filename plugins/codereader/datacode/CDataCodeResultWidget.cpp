/*
 * Turns a data-code reader's result arrays into table rows, one per result, with grade names that
 * follow the current symbol type. Both methods need a non-null info and answer a detector of
 * another type with false or an empty list.
 */
#include "CDataCodeResultWidget.h"

#include "CDataCodeQualityTab.h"
#include "CodeReaderMemberSupport.h"
#include "CodeReaderUi.h"

#include <CDetectorInfo.h>
#include <Dtc_Datacode.h>

CDataCodeResultWidget::CDataCodeResultWidget(QWidget*)
    : CCodeReaderResultWidget("CDataCodeResultWidget", DATACODE_QUALITY_SLOTS,
                              {"m_Contrast", "m_Decoding Error", "m_Module Height", "m_Module Width"})
{
}

QStringList CDataCodeResultWidget::gradeNames(CDetectorInfo* info) const
{
    auto* d = dynamic_cast<CDtc_Datacode*>(info->detector());
    GenParamValue type{};
    if (!d || d->GetParameter(30, &type) != 0)
        return {};
    return CDataCodeQualityTab::gradeNames(type.l);
}

bool CDataCodeResultWidget::rows(CDetectorInfo* info, QVector<Row>& rows) const
{
    auto* d = dynamic_cast<CDtc_Datacode*>(info->detector());
    if (!d)
        return false;
    for (int i = 0; i < XWUi::resultRowCount(d); ++i) {
        Row row;
        row.text = XWUi::fromLatin1(d->m_szDecodedString[i]);
        row.truncated = d->m_bStringTruncated[i];
        row.length = d->m_lDecodedStringLength[i];
        for (int j = 0; j < DATACODE_QUALITY_SLOTS; ++j) {
            // -1 marks a grade that is not available. With result type 0 a grade of 3 is shown as
            // "3"; otherwise the number is a character code, so 65 is shown as "A".
            const signed char g = d->m_cQuality[i][j];
            // The last slot (mean light) is a number in either form.
            if (g == -1)
                row.grades << notAvailable();
            else if (d->m_lQualityResultType == 0 || j == DATACODE_QUALITY_SLOTS - 1)
                row.grades << QString::number(g);
            else
                row.grades << QString(QLatin1Char(char(g)));
        }
        // Same order as the four captions given to the constructor.
        row.measures << d->m_ucContrast[i] << d->m_ucDecodingError[i] << d->m_ucModuleHeight[i] << d->m_ucModuleWidth[i];
        // Points into the reader, so the row must not outlive it.
        row.roi = &d->m_ResultRoi[i];
        // 2 means the comparison is off, 1 a match and 0 a mismatch.
        row.compareState = !d->m_bCompareString ? 2 : (d->m_bStringComparison[i] ? 1 : 0);
        rows << row;
    }
    return true;
}

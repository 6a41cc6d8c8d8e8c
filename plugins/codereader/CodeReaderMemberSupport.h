#pragma once
// What the barcode and data-code views read from their reader through the
// member names both readers share: result rows, quality members and the
// reference-string access.

#include "CCodeReaderQualityTab.h"
#include "CCodeReaderRefStringTab.h"
#include "CCodeReaderResultWidget.h"

namespace XWUi {

// The rows both readers fill alike; the count bounded by the table.
template <typename Reader>
int resultRowCount(const Reader* r)
{
    return qBound(0, r->m_bMoreDecoded ? r->m_lMaxNumDecodedString : r->m_lNumDecoded,
                  int(CCodeReaderResultWidget::kRows));
}

// The shared members of a reader with the barcode and data-code readers' member names.
template <typename Reader>
void fillQualityMembers(CCodeReaderQualityTab::Members& m, Reader* r, int gradeSlots)
{
    m.thresholdMin = &r->m_cQualityThresholdMin;
    m.thresholdActive = &r->m_bQualityThresholdActive;
    m.decodedCount = r->m_bMoreDecoded ? r->m_lMaxNumDecodedString : r->m_lNumDecoded;
    m.parameter = r->m_cQualityThresholdParameter;
    m.firstGrades = r->m_cQuality[0];
    m.gradeSlots = gradeSlots;
}

// The access of a reader with the barcode and data-code readers' member names.
template <typename Reader>
void fillRefStringAccess(CCodeReaderRefStringTab::Access& a, Reader* r)
{
    a.compare = &r->m_bCompareString;
    a.reference = r->m_szReferenceString;
    a.numDecoded = r->m_lNumDecoded;
    a.firstDecoded = r->m_szDecodedString[0];
    a.invalid = [r] { return r->IsReferenceStringInvalid() != 0; };
    a.makeLiteral = [r] { r->MakeReferenceStringLiteral(); };
}

} // namespace XWUi

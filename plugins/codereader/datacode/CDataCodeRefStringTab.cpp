/*
 * Connects the shared reference string page to a data-code reader: the reader's own fields are
 * reached through access, while the typed expression is loaded from and kept in the instance. An
 * instance of another kind yields an empty access or string and keeps nothing.
 */
#include "CDataCodeRefStringTab.h"

#include "CDataCodeDetectorInfo.h"
#include "CodeReaderMemberSupport.h"

#include <Dtc_Datacode.h>

CDataCodeRefStringTab::CDataCodeRefStringTab(QWidget* parent) : CCodeReaderRefStringTab(parent, "CDataCodeRefStringTab")
{
}

CCodeReaderRefStringTab::Access CDataCodeRefStringTab::access(CDetectorInfo* info) const
{
    Access a;
    if (auto* d = info ? dynamic_cast<CDtc_Datacode*>(info->detector()) : nullptr)
        XWUi::fillRefStringAccess(a, d);
    return a;
}

QString CDataCodeRefStringTab::expressionOf(CDetectorInfo* info, const Access&) const
{
    auto* dc = qobject_cast<CDataCodeDetectorInfo*>(info);
    return dc ? dc->referenceString() : QString();
}

void CDataCodeRefStringTab::keepExpression(CDetectorInfo* info, const QString& text)
{
    if (auto* dc = qobject_cast<CDataCodeDetectorInfo*>(info))
        dc->setReferenceString(text);
}

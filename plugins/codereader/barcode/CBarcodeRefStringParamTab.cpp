/*
 * Gives the shared reference-string tab access to the string of a CDtc_Barcode; a null info or a
 * detector of another class yields a default Access.
 */
#include "CBarcodeRefStringParamTab.h"

#include "CodeReaderMemberSupport.h"

#include <CDetectorInfo.h>
#include <Dtc_Barcode.h>

CBarcodeRefStringParamTab::CBarcodeRefStringParamTab(QWidget* parent)
    : CCodeReaderRefStringTab(parent, "CBarcodeRefStringParamTab")
{
}

CCodeReaderRefStringTab::Access CBarcodeRefStringParamTab::access(CDetectorInfo* info) const
{
    Access a;
    if (auto* b = info ? dynamic_cast<CDtc_Barcode*>(info->detector()) : nullptr)
        XWUi::fillRefStringAccess(a, b);
    return a;
}

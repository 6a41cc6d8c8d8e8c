#pragma once
// The data-code reader's "m_Ref. string" tab: the expression as typed is kept
// by the instance, beside the reader's own buffer.

#include "CCodeReaderRefStringTab.h"

class XW_EXPORT CDataCodeRefStringTab : public CCodeReaderRefStringTab
{
    Q_OBJECT
public:
    explicit CDataCodeRefStringTab(QWidget* parent = nullptr);

protected:
    Access access(CDetectorInfo* info) const override;
    // The expression as typed, which the data-code instance keeps.
    QString expressionOf(CDetectorInfo* info, const Access& a) const override;
    void keepExpression(CDetectorInfo* info, const QString& text) override;
};

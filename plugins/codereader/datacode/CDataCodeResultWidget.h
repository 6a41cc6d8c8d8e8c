#pragma once
// The data-code reader's result view: per decoded string the grades of its
// symbol type and the reader's contrast, decoding error and module size.

#include "CCodeReaderResultWidget.h"

class XW_EXPORT CDataCodeResultWidget : public CCodeReaderResultWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 20;
    // Always parentless: the tool entry owns it.
    explicit CDataCodeResultWidget(QWidget* parent = nullptr);

protected:
    bool rows(CDetectorInfo* info, QVector<Row>& rows) const override;
    QStringList gradeNames(CDetectorInfo* info) const override;
};

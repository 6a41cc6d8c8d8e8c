#pragma once
// The barcode reader's result view: per decoded string the grades of the
// bar-code quality check.

#include "CCodeReaderResultWidget.h"

class XW_EXPORT CBarCodeReaderResultWidget : public CCodeReaderResultWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 31;
    explicit CBarCodeReaderResultWidget(QWidget* parent = nullptr);

protected:
    bool rows(CDetectorInfo* info, QVector<Row>& rows) const override;
    QStringList gradeNames(CDetectorInfo* info) const override;
};

#pragma once
// The barcode detector's result view: one row per decoded string (at most
// five) with its truncation, length, the 24 grades, position, angle and the
// comparison state; rows are numbered like the result regions (3.1, 3.2, ...).

#include "XW_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QWidget>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

class XW_EXPORT CBarCodeReaderResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    static constexpr int kRows = 5;
    static constexpr int kColumns = 31;

    explicit CBarCodeReaderResultWidget(QWidget* parent = nullptr);
    ~CBarCodeReaderResultWidget() override;

    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    // Section highlighting off for the languages whose headers it garbles.
    void highLightHeadersinResultTable();

    QTableWidget* resultTable() const { return m_pResultTable; }

public slots:
    void onItemPressedResultTable(QTableWidgetItem* item);

private:
    QTableWidget* m_pResultTable;
    QLabel* m_pTitleLabel;
};

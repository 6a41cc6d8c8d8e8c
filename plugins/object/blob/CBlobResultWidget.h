#pragma once

#include "QJ_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class QLabel;
class QLineEdit;
class QTableWidget;

// One row per blob; columns: the sorting feature, then every filter feature
// that is switched on (display units). Rows and blobs highlight each other.
class QJ_EXPORT CBlobResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    static constexpr int MAX_COLUMNS = 21;
    explicit CBlobResultWidget(QWidget* parent = nullptr);
    ~CBlobResultWidget() override;
    void updateResultData(CDetectorInfo* info) override;
    void reloadString() override;
    QTableWidget* table() const { return m_pTable; }
    QLineEdit* countField() const { return m_pCount; }
    QLabel* caption() const { return m_pCaption; }
    // Why the last run searched nothing, when it did not (hidden otherwise).
    QLabel* notice() const { return m_pNotice; }
    int columnFeature(int column) const { return column >= 0 && column < MAX_COLUMNS ? m_pColumnFeatures[column] : 0; }

private slots:
    void onCellClicked(int row, int column);
    void onHighlightActiveBlobID();

private:
    int* m_pColumnFeatures;
    QLabel* m_pCaption;
    QLabel* m_pNotice;
    QLineEdit* m_pCount;
    QTableWidget* m_pTable;
    CDetectorInfo* m_pInfo = nullptr;
};

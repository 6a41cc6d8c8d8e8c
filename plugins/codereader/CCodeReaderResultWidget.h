#pragma once
// The result views of the barcode and data-code detectors: one row per
// decoded string (at most five) with its truncation, length, the grades, the
// reader's own measures, position, angle and comparison state; rows are
// numbered like the result regions on the overlay (3.1, 3.2, ...).

#include "XW_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QIcon>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CRoi_Rectangle;
class QLabel;
class QScrollArea;
class QTableWidget;
class QTableWidgetItem;

class XW_EXPORT CCodeReaderResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    static constexpr int kRows = 5;

    ~CCodeReaderResultWidget() override;

    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    // Section highlighting off for the languages whose headers it garbles.
    void highLightHeadersinResultTable();

    QTableWidget* resultTable() const { return m_pResultTable; }
    // Why the shown run did not pass; hidden when it passed.
    QLabel* noticeLabel() const { return m_pNotice; }
    // A wrapped notice (in the fail colour, hidden) that sits beside a result
    // table without making the results pane taller.
    static QLabel* noticeBesideRows(QWidget* parent);
    // A frameless, hidden scroll area around such a notice: a reason longer than the
    // rows are high scrolls beside them instead of losing its last lines.
    static QScrollArea* scrollBesideRows(QWidget* parent, QLabel* notice);
    // Sets such a notice's least height to its lines' at its width, for a scroll
    // area around it; the text reader's view does the same.
    static void fitNoticeHeight(QLabel* notice);
    // The scroll area that holds the notice beside the rows.
    QScrollArea* noticeScroll() const { return m_pNoticeScroll; }

public slots:
    void onItemPressedResultTable(QTableWidgetItem* item);

protected:
    // What one decoded string shows.
    struct Row
    {
        QString text;
        bool truncated = false;
        int length = 0;
        QStringList grades;  // one text per grade column
        QList<int> measures; // one number per measure column
        const CRoi_Rectangle* roi = nullptr;
        int compareState = 2; // 2 no comparison, 1 equal, 0 different
    };
    // gradeCount "Q<n>" columns after the length, then the measure columns.
    CCodeReaderResultWidget(const char* context, int gradeCount, QList<const char*> measureKeys);
    // The rows of the instance's reader; false when it is not the widget's reader.
    virtual bool rows(CDetectorInfo* info, QVector<Row>& rows) const = 0;
    // The names of the grades in the "Q<n>" columns, for their titles' tool tips.
    virtual QStringList gradeNames(CDetectorInfo* info) const = 0;
    QString notAvailable() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNotice(const QString& notice);
    static QIcon compareIcon(int state);
    QStringList headerTexts() const;
    void widenColumns();

    const char* m_context;
    int m_gradeCount;
    QList<const char*> m_measureKeys;
    QTableWidget* m_pResultTable;
    QLabel* m_pTitleLabel;
    QLabel* m_pNotice;
    QScrollArea* m_pNoticeScroll;
};

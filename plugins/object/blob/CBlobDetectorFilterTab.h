#pragma once
// The blob detector's filter tab: the blob count range that decides pass or
// fail, and up to 20 feature rows. A row chooses a feature, whether it only
// gets measured or also filters (the check box), and its filter range. The
// last row is always free until 20 rows are in use; choosing "not selected"
// in a row other than the only one removes it.

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QList>
#include <QWidget>

class CDetectorInfo;
class CDoubleThreshold;
class CDoubleThresholdF;
class CustomComboBox;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class QJ_EXPORT CBlobDetectorFilterTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    static constexpr int SETS = 20;

    explicit CBlobDetectorFilterTab(QWidget* parent = nullptr);
    ~CBlobDetectorFilterTab() override;

    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void reloadString() override;

    // The rows in use, top to bottom, as widget-set numbers.
    const QList<int>& rows() const { return m_Rows; }
    int rowCount() const { return m_Rows.size(); }
    // Widgets of widget set s (0..19); the row of set s is rows().indexOf(s).
    CustomComboBox* featureBox(int s) const { return m_pFeature[s]; }
    CDoubleThresholdF* featureRange(int s) const { return m_pRange[s]; }
    QPushButton* featurePipette(int s) const { return m_pPipette[s]; }
    QCheckBox* featureCheckBox(int s) const { return m_pCheck[s]; }
    int rowFeature(int s) const { return m_nRowFeature[s]; }
    // Widgets of row n (0-based), null outside.
    CustomComboBox* rowBox(int n) const { return n >= 0 && n < m_Rows.size() ? m_pFeature[m_Rows[n]] : nullptr; }
    CDoubleThreshold* countRange() const { return m_pCountRange; }
    QPushButton* countPipette() const { return m_pCountPipette; }
    QCheckBox* countCheckBox() const { return m_pCountCheck; }

signals:
    void dataChanged();
    void rectangle2Updated(bool show);
    void rectangle3Updated(bool show);
    void rectangle5Updated(bool show);
    void circle1Updated(bool show);
    void ellipse2Updated(bool show);
    void dent1Updated(bool show);
    void test1Updated(bool show);
    void test2Updated(bool show);
    void showFilterDefectWarning();

public slots:
    void onCriteriaCheckBoxEnabled(int set);
    void onCriteriaSelected(int set, int id);
    void onPipette(int set);
    void onBlobPipette();
    void onBlobNumberCheckBoxUpdated(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void blockAll(bool block);
    void configureFeatureRange(int set, int id);
    void setFeatureMode(int set, int id);
    void addFeatureRow();
    void removeFeatureRow(int row);
    void renameRowGrids();
    bool lastRowFree() const;
    void recordSelection(int set);
    void requestShapePages();

    QScrollArea* m_pScroll;
    QWidget* m_pRowContainer;
    QVBoxLayout* m_pRowColumn;
    QLabel* m_pNumberLabel;
    CDoubleThreshold* m_pCountRange;
    QPushButton* m_pCountPipette;
    QCheckBox* m_pCountCheck;
    QCheckBox* m_pCheck[SETS];
    CustomComboBox* m_pFeature[SETS];
    CDoubleThresholdF* m_pRange[SETS];
    QPushButton* m_pPipette[SETS];
    QGridLayout* m_pGrid[SETS] = {};
    int m_nRowFeature[SETS] = {};
    QList<int> m_Rows;
    CDetectorInfo* m_pInfo = nullptr;
};

/*
 * Declares widget pages that share one cycle: updateData fills the widgets from a given detector,
 * an edit raises dataChanged, and uploadData stores the widgets in the current detector. Rectangle
 * 2 and 3 share one base class and the two test pages another; the classes derived from them add
 * just a page number. The sorting page has eight further signals, one per shape or test page,
 * through which a host learns what to hide or show.
 */
#pragma once
// The rectangle-fit pages (rectangle 2, 3 and 5), the sorting page and the two
// test pages of the blob tab host. Each edits members of the current blob
// detector's algorithm and reports a change with dataChanged(); loading never
// emits. The sorting page also tells the host which shape pages its criterion
// needs, together with the filter page's selections.

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CSingleThreshold;
class CustomComboBox;
class QComboBox;
class QLabel;
class QSpinBox;

// Rectangle 2 and 3: deviation band and minimum defect size.
class QJ_EXPORT CBlobDetectorRectangleTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CBlobDetectorRectangleTab() override;
    // A detector without a blob algorithm, or a null pointer, changes nothing.
    void updateData(CDetectorInfo* info, bool resultOnly);
    // Writes to the active job's current blob detector, whatever was passed to updateData, and
    // does nothing if there is none.
    void uploadData();
    void blockControlSignals(bool block);
    void reloadString() override;
    // The widget is a child of the page and is destroyed with it, so callers must not delete it.
    CDoubleThresholdF* deviationRange() const { return m_pDeviation; }
    CSingleThreshold* defectSize() const { return m_pDefectSize; }

signals:
    void dataChanged();

protected:
    // which: 2 or 3.
    CBlobDetectorRectangleTab(QWidget* parent, int which);
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pDeviation;
    CSingleThreshold* m_pDefectSize;
    // Fixed at construction; it selects the algorithm members, the unit text and the help page.
    int m_nWhich;
};

// The base constructor is protected, so a page is created through one of the numbered classes.
class QJ_EXPORT CBlobDetectorRectangle2Tab : public CBlobDetectorRectangleTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorRectangle2Tab(QWidget* parent = nullptr) : CBlobDetectorRectangleTab(parent, 2) {}
};

class QJ_EXPORT CBlobDetectorRectangle3Tab : public CBlobDetectorRectangleTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorRectangle3Tab(QWidget* parent = nullptr) : CBlobDetectorRectangleTab(parent, 3) {}
};

// Holds six settings, two of which, the deviation band and the defect size, are hidden while no
// defect feature of rectangle 5 is in use.
class QJ_EXPORT CBlobDetectorRectangle5Tab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorRectangle5Tab(QWidget* parent = nullptr);
    ~CBlobDetectorRectangle5Tab() override;
    // With resultOnly set it still refreshes which widgets are visible, but loads no values.
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void blockControlSignals(bool block);
    void reloadString() override;
    CDoubleThresholdF* deviationRange() const { return m_pDeviation; }
    CSingleThreshold* defectSize() const { return m_pDefectSize; }
    QSpinBox* edgeletRadiusBox() const { return m_pEdgeletRadius; }
    QSpinBox* angleSmoothingBox() const { return m_pAngleSmoothing; }
    QSpinBox* angleToleranceBox() const { return m_pAngleTolerance; }
    QSpinBox* positionSmoothingBox() const { return m_pPositionSmoothing; }

signals:
    void dataChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pDeviation;
    CSingleThreshold* m_pDefectSize;
    QLabel* m_pEdgeletLabel;
    QSpinBox* m_pEdgeletRadius;
    QLabel* m_pAngleSmoothingLabel;
    QSpinBox* m_pAngleSmoothing;
    QLabel* m_pAngleToleranceLabel;
    QSpinBox* m_pAngleTolerance;
    QLabel* m_pPositionSmoothingLabel;
    QSpinBox* m_pPositionSmoothing;
};

// Choosing a criterion writes it to the algorithm at once, while a new order waits for uploadData.
class QJ_EXPORT CBlobDetectorSortingTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorSortingTab(QWidget* parent = nullptr);
    ~CBlobDetectorSortingTab() override;
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void blockControlSignals(bool block);
    void reloadString() override;
    CustomComboBox* criteriaBox() const { return m_pCriteria; }
    QComboBox* orderBox() const { return m_pOrder; }

signals:
    void dataChanged();
    // false asks the host to hide the page, true to show it. A round of requests begins with false
    // for all eight pages.
    void rectangle2Updated(bool show);
    void rectangle3Updated(bool show);
    void rectangle5Updated(bool show);
    void circle1Updated(bool show);
    void ellipse2Updated(bool show);
    void dent1Updated(bool show);
    void test1Updated(bool show);
    void test2Updated(bool show);

private slots:
    void onSortingPropertySelected(int, int);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Call it when the criterion box holds its final selection, since the id is read from there.
    void requestShapePages();
    QLabel* m_pCriteriaLabel;
    CustomComboBox* m_pCriteria;
    QLabel* m_pOrderLabel;
    // The stored order is the entry's data, not its index: 1 descending, 0 ascending.
    QComboBox* m_pOrder;
};

// Test 1 and 2: two integer parameters each.
class QJ_EXPORT CBlobDetectorTestTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CBlobDetectorTestTab() override;
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void blockControlSignals(bool block);
    void reloadString() override;
    QSpinBox* firstBox() const { return m_pFirst; }
    QSpinBox* secondBox() const { return m_pSecond; }

signals:
    void dataChanged();

protected:
    // which: 1 or 2.
    CBlobDetectorTestTab(QWidget* parent, int which);
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_pFirstLabel;
    QSpinBox* m_pFirst;
    QLabel* m_pSecondLabel;
    QSpinBox* m_pSecond;
    int m_nWhich;
};

class QJ_EXPORT CBlobDetectorTest1Tab : public CBlobDetectorTestTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorTest1Tab(QWidget* parent = nullptr) : CBlobDetectorTestTab(parent, 1) {}
};

class QJ_EXPORT CBlobDetectorTest2Tab : public CBlobDetectorTestTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorTest2Tab(QWidget* parent = nullptr) : CBlobDetectorTestTab(parent, 2) {}
};

/*
 * Declares the page for sort criterion and sort order. Besides dataChanged it has one signal per
 * shape or test page, through which it asks its host to show or hide that page.
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CustomComboBox;
class QComboBox;
class QLabel;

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
    /* For this and the seven signals below, true asks for the page and false withdraws it. */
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
    /* Records the chosen feature with the detector, withdraws all pages and then requests the
       needed ones. */
    void requestShapePages();
    QLabel* m_pCriteriaLabel;
    CustomComboBox* m_pCriteria;
    QLabel* m_pOrderLabel;
    QComboBox* m_pOrder;
};

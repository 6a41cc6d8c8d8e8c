/*
 * Declares the common base of the two test pages. The protected constructor takes the variant, so
 * only derived classes can be created from outside.
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class QLabel;
class QSpinBox;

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
    // Every value other than 1 selects the Test2 parameters.
    int m_nWhich;
};

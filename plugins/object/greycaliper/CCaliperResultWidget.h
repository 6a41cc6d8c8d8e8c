/*
 * Result panel of the caliper detector: a QWidget that also takes result updates through CResultUI
 * and language switches through ITranslatable. Its label and edit arrays are indexed by probe.
 */
#pragma once

#include "QJ_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class QLabel;
class QLineEdit;

class QJ_EXPORT CCaliperResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit CCaliperResultWidget(QWidget* parent = nullptr);
    ~CCaliperResultWidget() override;

    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;

    QLineEdit* distanceEdit() const { return m_pDistance; }
    /* k must be 0 or 1; neither this accessor nor the two below check it. */
    QLineEdit* scoreEdit(int k) const { return m_pScore[k]; }
    QLineEdit* xEdit(int k) const { return m_pX[k]; }
    QLineEdit* yEdit(int k) const { return m_pY[k]; }

private:
    QLabel* m_pDistanceLabel;
    QLineEdit* m_pDistance;
    QLabel* m_pScoreLabel[2];
    QLineEdit* m_pScore[2];
    QLabel* m_pXLabel[2];
    QLineEdit* m_pX[2];
    QLabel* m_pYLabel[2];
    QLineEdit* m_pY[2];
};

#pragma once
// A look inside one caliper run: per probe the rectified search region with
// the edge found on every ray, the edge-strength curve of the displayed ray
// with the threshold, the search direction, and the choice of the displayed
// ray (automatic or by number), which is written into the algorithm.

#include "CCaliperResultDialogProbeWidget.h"
#include "QJ_global.h"

#include <QDialog>

class CDtc_Caliper;
class QPushButton;

class QJ_EXPORT CCaliperResultDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCaliperResultDialog(QWidget* parent = nullptr);
    void setData(CDtc_Caliper* caliper, const QString& name);
    void retranslate();
    CCaliperResultDialogProbeWidget* page(int i) const { return m_pPage[i]; }

signals:
    void dataChanged();

public slots:
    void onSearchRayChanged(int ray);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setTitles();
    QString m_strName;
    QRect m_Geometry;
    int m_nProbeType = 0;
    CCaliperResultDialogProbeWidget* m_pPage[2];
    QPushButton* m_pOk;
};

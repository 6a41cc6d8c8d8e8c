#pragma once
// The edge alignment's result view: both scores, the found position and its
// offset from the taught one.
#include "Alignment_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class QLabel;
class QLineEdit;

class ALIGNMENT_EXPORT CEdgeAlignmentResultUI : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    CEdgeAlignmentResultUI();
    ~CEdgeAlignmentResultUI() override;
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    // Score horz., score vert., position X, position Y, delta X, delta Y.
    QLineEdit* field(int index) const { return m_fields[index]; }

private:
    QLabel* m_labels[6];
    QLineEdit* m_fields[6];
};

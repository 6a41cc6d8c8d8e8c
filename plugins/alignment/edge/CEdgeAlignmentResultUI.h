#pragma once
// The edge alignment's result view: both scores, the found position and its
// offset from the taught one; after a failed search, above them, why a
// region found no edge.
#include "Alignment_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QPointer>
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
    // Why the last search failed and, for a further alignment of the job,
    // which one moves the other detectors (hidden without either).
    QLabel* note() const { return m_pNote; }

private:
    QLabel* m_pNote;
    // The instance last shown, to re-word its note on a language switch.
    QPointer<CDetectorInfo> m_pShown;
    QLabel* m_labels[6];
    QLineEdit* m_fields[6];
};

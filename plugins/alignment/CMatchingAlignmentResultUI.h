#pragma once
// The result view the contour and pattern-matching alignments share; above
// the values, why the alignment was not searched (its teach region reaches
// out of its search region) and, for a further alignment of the job, which
// one moves the other detectors.
#include "Alignment_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class CDetectorInfo;
class QLabel;
class QLineEdit;

class ALIGNMENT_EXPORT CMatchingAlignmentResultUI : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    ~CMatchingAlignmentResultUI() override;
    // "m_n/a" in every field unless the search passed with an instance; else
    // one decimal and " px" or the degree sign.
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    // The six value fields: column, row, delta X, delta Y, angle, delta angle.
    QLineEdit* field(int index) const { return m_fields[index]; }
    // Why the alignment was not searched (hidden while it was).
    QLabel* note() const { return m_pNote; }

protected:
    // labels: the six label keys; editablePositions: the two position fields
    // stay editable; ids: result item ids appended to the framework's list.
    CMatchingAlignmentResultUI(const char* const* labels, bool editablePositions, QList<int> ids);

private:
    const char* const* m_labelKeys;
    QList<int> m_ids;
    QLabel* m_labels[6];
    QLineEdit* m_fields[6];
    QLabel* m_pNote;
    // The instance last shown, to re-word its note on a language switch.
    QPointer<CDetectorInfo> m_pShown;
};

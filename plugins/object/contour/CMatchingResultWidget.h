/*
 * Declares the result display common to the contour and pattern variants; the protected
 * constructor leaves the choice between them to a subclass.
 */
#pragma once

#include "QJ_global.h"

#include <CResultUI.h>
#include <ITranslatable.h>

#include <QList>
#include <QWidget>

class CDetectorInfo;
class QLabel;
class QLineEdit;

class QJ_EXPORT CMatchingResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& detectorName) override;
    void reloadString() override;
    // Value fields in the order of the labels.
    QList<QLineEdit*> valueFields() const { return m_values; }

protected:
    CMatchingResultWidget(QWidget* parent, bool contour);

private:
    bool m_bContour;
    // Untranslated keys, kept for later language switches; the same index addresses the matching
    // entry in m_labels and m_values.
    QList<const char*> m_keys;
    QList<QLabel*> m_labels;
    QList<QLineEdit*> m_values;
    QLabel* m_pNote = nullptr; // why a run did not search
    // Outcome of the last update, remembered so that the note survives a language switch.
    bool m_bTeachOutside = false;
};

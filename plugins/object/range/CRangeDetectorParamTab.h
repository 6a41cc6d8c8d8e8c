/*
 * Parameter page of a range detector: a double threshold, a shape list, a mask overlay box and a
 * mask edit button, tied to one detector instance. updateData carries values from the instance to
 * the widgets and uploadData carries them back. The tab host listens to dataChanged and answers it
 * with an upload and a new run.
 */
#pragma once

#include "CRangeDetectorWords.h"
#include "QJ_global.h"

#include <ITranslatable.h>

#include <QString>
#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class QJ_EXPORT CRangeDetectorParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CRangeDetectorParamTab() override;

    // Fills the widgets from the instance with their signals blocked; never writes.
    virtual void updateData(CDetectorInfo* info, bool resultOnly);
    // Writes the widgets into the current detector of the active job.
    void uploadData();
    void reloadString() override;

    CDoubleThresholdF* rangeWidget() const { return m_pRange; }
    QComboBox* shapeList() const { return m_pShape; }
    QCheckBox* maskOverlayBox() const { return m_pMaskOverlay; }
    QPushButton* editMaskButton() const { return m_pEditMask; }
    CDetectorInfo* boundInstance() const { return m_pInfo; }

signals:
    void dataChanged();

public slots:
    void onDataChangedThresholdMinMax();
    void onShapeChanged();
    void onThresholdRangeInverted(bool invert);
    void onThresholdValueChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);

protected:
    CRangeDetectorParamTab(QWidget* parent, const CRangeDetectorWords& words, const char* context);
    void showEvent(QShowEvent* event) override;

private:
    QString tr2(const char* key) const;
    void setResultBarRange();
    void information(const char* key);
    bool freeShapeBarred() const;

    CDoubleThresholdF* m_pRange;
    QLabel* m_pShapeLabel;
    QComboBox* m_pShape;
    QCheckBox* m_pMaskOverlay;
    QPushButton* m_pEditMask;
    // Null until an instance is bound, and boundInstance() passes it on unchecked.
    CDetectorInfo* m_pInfo = nullptr;
    // A reference, so the words must outlive the page; the concrete pages pass function-local
    // statics.
    const CRangeDetectorWords& m_words;
    // Stored as a bare pointer, so the text must live as long as the page, as a string literal
    // does.
    const char* m_context;
    bool m_bFreeShapeBarred;
};

#pragma once
// What the contour and pattern-matching alignments share in the user
// interface: the tool entry, the tab host (channel tab on colour sensors,
// then the parameter tab) and the result view.
#include "Alignment_global.h"
#include "CAlignmentTabHost.h"
#include "CMatchingAlignmentInfo.h"

#include <CDetectorUI.h>
#include <CResultUI.h>
#include <ITranslatable.h>

#include <QImage>
#include <QWidget>

class CMatchingAlignmentParamTab;
class QLabel;
class QLineEdit;

class ALIGNMENT_EXPORT CMatchingAlignmentWidget : public CAlignmentTabHost, public IMatchingAlignmentHost
{
    Q_OBJECT
public:
    void updateData(CDetectorInfo* info, bool fromResult) override;

public slots:
    void onPatternChanged(CImageWidgetOverlay* overlay) override;
    void setResultPattern(QImage image) override;

private slots:
    void onTeachParamDataChangedGeneral();

protected:
    CMatchingAlignmentWidget(CMatchingAlignmentParamTab* paramTab, QWidget* parent);

    CMatchingAlignmentParamTab* m_pParamTab;
};

class ALIGNMENT_EXPORT CMatchingAlignmentResultUI : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    ~CMatchingAlignmentResultUI() override;
    // "m_n/a" in every field without an instance found; else one decimal and
    // " px" or the degree sign.
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    // The six value fields: column, row, delta X, delta Y, angle, delta angle.
    QLineEdit* field(int index) const { return m_fields[index]; }

protected:
    // labels: the six label keys; editablePositions: the two position fields
    // stay editable; ids: result item ids appended to the framework's list.
    CMatchingAlignmentResultUI(const char* const* labels, bool editablePositions, QList<int> ids);

private:
    const char* const* m_labelKeys;
    QList<int> m_ids;
    QLabel* m_labels[6];
    QLineEdit* m_fields[6];
};

// The tool entry: widget() and resultWidget() are created on the first call.
class ALIGNMENT_EXPORT CMatchingAlignmentUI : public CDetectorUI
{
public:
    CMatchingAlignmentUI(const CMatchingAlignmentUI& other);
    CMatchingAlignmentUI& operator=(const CMatchingAlignmentUI& other);
    ~CMatchingAlignmentUI() override;

    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    int showDetectorList() override { return 2; }
    void uploadData() override;
    bool isAlignmentDetector() override { return true; }
    QWidget* resultWidget() override;
    void showResultHelp() override;
    void updateData(CDetectorInfo* info) override;
    using CDetectorUI::updateData;
    void disconnectSignal() override;

protected:
    explicit CMatchingAlignmentUI(const char* helpPage);
    virtual QWidget* createWidget() = 0;
    virtual QWidget* createResultWidget() = 0;

private:
    const char* m_helpPage;
    QWidget* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
};

/*
 * Puts a contour alignment detector on screen through an entry object, a settings widget and a
 * result view. CContourAlignmentInfo asks the entry for the settings widget once and then drives
 * it directly: updateData after a result, onPatternChanged and setResultPattern around teaching.
 * The widget keeps a plain pointer to the detector it currently shows.
 */
#pragma once
// The contour alignment in the configuration program's user interface: the
// tool entry, its tab host (channel tab on colour sensors, parameter tab) and
// its result view.
#include "Alignment_global.h"

#include <CDetectorUI.h>
#include <CResultUI.h>
#include <ITranslatable.h>

#include <QImage>
#include <QWidget>

class CChannelSelectionTab;
class CContourAlignmentParamTab;
class CImageWidgetOverlay;
class QLabel;
class QLineEdit;
class QTabWidget;

class ALIGNMENT_EXPORT CContourAlignment : public CDetectorUI
{
public:
    CContourAlignment();
    CContourAlignment(const CContourAlignment& other);
    CContourAlignment& operator=(const CContourAlignment& other);
    ~CContourAlignment() override;

    bool activate() override;
    bool deactivate() override;
    // Created on the first call, then reused.
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override { return 2; }
    void uploadData() override;
    bool isAlignmentDetector() override { return true; }
    QString detectorName() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    void updateData(CDetectorInfo* info) override;
    using CDetectorUI::updateData;
    void disconnectSignal() override;

private:
    // Both stay null until a widget has been created.
    QWidget* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
};

class ALIGNMENT_EXPORT CContourAlignmentWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CContourAlignmentWidget(QWidget* parent = nullptr);
    ~CContourAlignmentWidget() override;

    // CContourAlignmentInfo::updateResult passes true for fromResult, which tells a new result
    // apart from other updates.
    void updateData(CDetectorInfo* info, bool fromResult);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CContourAlignmentParamTab* paramTab() const { return m_pParamTab; }
    CDetectorInfo* currentInstance() const { return m_pInstance; }

public slots:
    // Can arrive twice for one change: straight from the overlay's signal, and again from the
    // detector once it has taught.
    void onPatternChanged(CImageWidgetOverlay* overlay);
    void onDataChangedGeneral();
    // Receives a null image when the algorithm has no contour to show, for example after a teach
    // that produced none.
    void setResultPattern(QImage image);

private slots:
    void onExecutionCompleted();
    void onTeachParamDataChangedGeneral();
    void onChannelDataChanged();

private:
    QTabWidget* m_pTabWidget;
    CChannelSelectionTab* m_pChannelTab;
    CContourAlignmentParamTab* m_pParamTab;
    CDetectorInfo* m_pInstance;
};

class ALIGNMENT_EXPORT CContourAlignmentResultUI : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    CContourAlignmentResultUI();
    ~CContourAlignmentResultUI() override;
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;

    // The six value fields: column, row, delta X, delta Y, angle, delta angle.
    QLineEdit* field(int index) const { return m_fields[index]; }

private:
    QLabel* m_labels[6];
    // Valid indexes are 0 to 5; field() returns the entry without a range check.
    QLineEdit* m_fields[6];
};

/*
 * Declares the two classes that put the barcode reader's settings on screen.
 * CBarCodeReaderDetector receives the framework's calls and makes its host and result view only
 * when widget() and resultWidget() are first called; until then, uploads, updates and disconnects
 * have no effect. The host follows a single instance, set by updateData() and cleared by
 * disconnectSignal(), and holds the tabs whose signals lead to its slots.
 */
#pragma once
// The barcode reader's tool entry and its tab host. The host turns each tab's
// change into an upload of that tab, a change mark on the job, a teach when
// the change needs one, and a new execution of the detector.

#include "XW_global.h"

#include <CDetectorUI.h>
#include <ITranslatable.h>

#include <QWidget>

class CBarCodeReaderDetectorParamTab;
class CBarCodeReaderDetectorParamTab1;
class CBarCodeReaderDetectorStructureTab;
class CBarCodeReaderResultWidget;
class CBarcodeQualityTab;
class CBarcodeRefStringParamTab;
class CChannelSelectionTab;
class CDetectorInfo;
class QTabWidget;

class XW_EXPORT CBarCodeReaderDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorWidget(QWidget* parent = nullptr);
    ~CBarCodeReaderDetectorWidget() override;

    // Null is allowed and leaves the host unbound.
    void updateData(CDetectorInfo* info);
    void uploadData();
    // Also forgets the instance, so updateData() must be called before changes in the tabs reach a
    // detector again.
    void disconnectSignal();
    void reloadString() override;

    // Null when the sensor is not a colour sensor; callers must check.
    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CBarCodeReaderDetectorParamTab* basicTab() const { return m_pBasicTab; }
    CBarCodeReaderDetectorParamTab1* barsTab() const { return m_pBarsTab; }
    CBarcodeRefStringParamTab* refStringTab() const { return m_pRefStringTab; }
    CBarcodeQualityTab* qualityTab() const { return m_pQualityTab; }
    CBarCodeReaderDetectorStructureTab* structureTab() const { return m_pStructureTab; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* detectorInfo() const { return m_pDetectorInfo; }

public slots:
    // Bound to the instance's executionCompleted signal and refreshes results only.
    void onExecutionCompleted();
    void onBasicDataChanged();
    void onAdvancedDataChanged();
    void onTabChanged();
    void onRefStringDataChanged();
    void onQualityDataChanged();
    void onBasicTeachParamChanged();
    void onQualityTeachDataChanged();
    void onAdvancedTeachParamChanged();
    void onChannelDataChanged();
    void onStructureDataChanged();
    void onStructureTeachParamChanged();

private:
    // Uploads a tab, marks the job changed, teaches when asked, executes.
    template <typename Tab>
    void apply(Tab* tab, bool teach);

    // Made only for a colour sensor. Its presence shifts the positions of the other tabs by one.
    CChannelSelectionTab* m_pChannelTab = nullptr;
    CBarCodeReaderDetectorParamTab* m_pBasicTab;
    CBarCodeReaderDetectorParamTab1* m_pBarsTab;
    CBarcodeRefStringParamTab* m_pRefStringTab;
    CBarcodeQualityTab* m_pQualityTab;
    CBarCodeReaderDetectorStructureTab* m_pStructureTab;
    QTabWidget* m_pTabWidget;
    // The instance being edited. The host never deletes it, and null means that none is bound.
    CDetectorInfo* m_pDetectorInfo = nullptr;
};

// The entry registered for language switches in its default constructor; its description is kept
// as text and translated anew by reloadString().
class XW_EXPORT CBarCodeReaderDetector : public CDetectorUI
{
public:
    CBarCodeReaderDetector();
    CBarCodeReaderDetector(const CBarCodeReaderDetector& other);
    CBarCodeReaderDetector& operator=(const CBarCodeReaderDetector& other);
    ~CBarCodeReaderDetector() override;

    bool activate() override;
    bool deactivate() override;
    // Makes the host on the first call, then returns that one.
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override;
    void uploadData() override;
    QString detectorName() override;
    QString description() override;
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    using CDetectorUI::updateData;
    void updateData(CDetectorInfo* info) override;
    void disconnectSignal() override;
    void reloadString() override;

    // Null until widget() has been called.
    CBarCodeReaderDetectorWidget* tabHost() const { return m_pWidget; }

private:
    // Both widgets are made on demand, so code using them has to allow for null.
    CBarCodeReaderDetectorWidget* m_pWidget = nullptr;
    CBarCodeReaderResultWidget* m_pResultWidget = nullptr;
    QString m_description;
    // Copies share the widgets; only the original deletes them.
    bool m_bOwnsWidgets = true;
};

#pragma once
// What the three colour tool entries and their tab hosts share. A tool entry
// names its detector, sets its help page, and creates its tab host and result
// view on first request (the framework owns them). A tab host holds the
// framework's colour selection tab first, then the detector's own tabs; it
// carries the channel flags the framework's tab does not write, follows the
// instance's executions, and turns a model or channel change into the
// detector's reaction.

#include "ZK_global.h"

#include <CDetectorUI.h>
#include <ITranslatable.h>
#include <Image.h>

#include <QWidget>

class CColorSelectionTab;
class CDetectorInfo;
class QTabWidget;

class ZK_EXPORT CColorTabHost : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CColorTabHost() override;

    // Binds the instance (follows its executions) and fills every tab.
    void updateData(CDetectorInfo* info);
    // Writes every tab into the current detector of the active job.
    void uploadData();
    void disconnectSignal();

    CColorSelectionTab* colorSelectionTab() const { return m_pColorSelectionTab; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* boundInstance() const { return m_pDetectorInfo; }

public slots:
    void onExecutionCompleted();
    void onColorSelectionChanged(TColor model);
    void onChannelSelectionChanged();

protected:
    explicit CColorTabHost(QWidget* parent);
    // Adds a tab after the colour selection tab.
    void addTab(QWidget* tab);
    // The colour selection tab's model and our channel flags into the current detector.
    void uploadColorSelection();
    // Whether the instance is one this host shows.
    virtual bool accepts(CDetectorInfo* info) const = 0;
    virtual void updateTabs(CDetectorInfo* info, bool resultsOnly) = 0;
    virtual void uploadTabs() = 0;
    // After the new model was written: reset the detector and refill the tabs.
    virtual void modelChanged(CDetectorInfo* info) = 0;
    // After new channel flags were written.
    virtual void channelsChanged(CDetectorInfo* info) = 0;
    void markChangedAndRun();

    CColorSelectionTab* m_pColorSelectionTab;
    QTabWidget* m_pTabWidget;
    CDetectorInfo* m_pDetectorInfo = nullptr;

private:
    bool m_bModelChanging = false;
};

// The words in which the three tool entries differ.
struct ZK_EXPORT CColorEntryWords
{
    const char* id;             // "Navigatable.Detector.ColorValue"
    const char* name;           // "Color value"
    const char* descriptionKey; // "m_Calculates color value"
    const char* icon;           // "Color_Value.png"
    const char* helpPage;       // "ZcDetectorColorValue.html"
};

class ZK_EXPORT CColorToolEntry : public CDetectorUI
{
public:
    ~CColorToolEntry() override;

    bool activate() override;
    bool deactivate() override;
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

    CColorTabHost* tabHost() const { return m_pWidget; }

protected:
    explicit CColorToolEntry(const CColorEntryWords& words);
    // Copies share the widgets (the framework owns them).
    CColorToolEntry(const CColorToolEntry& other);
    CColorToolEntry& operator=(const CColorToolEntry& other);
    virtual CColorTabHost* createTabHost() = 0;
    // The result view, or null for none.
    virtual QWidget* createResultView() { return nullptr; }

    CColorTabHost* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
    QString m_strDescription;

private:
    const CColorEntryWords* m_words;
};

#pragma once
// What the code readers' tool entries and tab hosts share: the entry that
// makes its host and result widget on first use and hands the framework's
// calls on, and the host's channel tab, tab widget, titles, help page per
// tab and the binding to the instance being edited.

#include "XW_global.h"

#include <CDetectorUI.h>
#include <ITranslatable.h>

#include <QList>
#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class QTabWidget;

class XW_EXPORT CCodeReaderTabHost : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CCodeReaderTabHost() override;

    virtual void updateData(CDetectorInfo* info) = 0;
    virtual void uploadData() = 0;
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* detectorInfo() const { return m_pDetectorInfo; }

public slots:
    virtual void onExecutionCompleted() = 0;
    void onTabChanged();
    void onChannelDataChanged();

protected:
    // titleKeys and helpPages: one per parameter tab (the channel tab has
    // neither and keeps the help page).
    CCodeReaderTabHost(const char* context, QList<const char*> titleKeys, QList<const char*> helpPages);
    // Adds the parameter tabs after the channel tab and lays the host out.
    void addTabs(const QList<QWidget*>& tabs);
    // Points the host at an instance and follows its executions.
    void bind(CDetectorInfo* info);
    // Marks the job changed, teaches on the current image when asked, executes.
    void applyChange(bool teach);

    CDetectorInfo* m_pDetectorInfo = nullptr;

private:
    const char* m_context;
    QList<const char*> m_titleKeys;
    QList<const char*> m_helpPages;
    CChannelSelectionTab* m_pChannelTab = nullptr;
    QTabWidget* m_pTabWidget;
};

// The words in which the readers' tool entries differ.
struct CCodeReaderWords
{
    const char* id;
    const char* name;
    const char* descriptionKey;
    const char* icon;
    const char* helpPage;
    const char* context;
};

class XW_EXPORT CCodeReaderDetector : public CDetectorUI
{
public:
    CCodeReaderDetector(const CCodeReaderDetector& other);
    CCodeReaderDetector& operator=(const CCodeReaderDetector& other);
    ~CCodeReaderDetector() override;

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

protected:
    explicit CCodeReaderDetector(const CCodeReaderWords& words);
    virtual CCodeReaderTabHost* createHost() = 0;
    virtual QWidget* createResultWidget() = 0;
    CCodeReaderTabHost* host() const { return m_pWidget; }

private:
    const CCodeReaderWords* m_words;
    CCodeReaderTabHost* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
    QString m_description;
    // Copies share the widgets; only the original deletes them.
    bool m_bOwnsWidgets = true;
};

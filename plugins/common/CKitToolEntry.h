#pragma once
// The tool entry every detector page shares: it names its detector from its
// table row, opens the row's help page, makes its tab host and result view
// on first request and hands the framework's calls on to the host. Host is
// the plug-in's tab-host class (updateData, uploadData, disconnectSignal).
//
// Members in the order the framework's tool entries keep them: the tab host,
// the result view, the translated description; then the row and whether
// this entry deletes the widgets.

#include "DetectorPage.h"
#include "DetectorTable.h"

#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CDetectorUI.h>

#include <QCoreApplication>
#include <QWidget>

namespace PluginKit {

template <class Host>
class CKitToolEntry : public CDetectorUI
{
public:
    ~CKitToolEntry() override
    {
        CDalvin::getInstance()->unregisterLanguageSwitch(this);
        if (m_bOwnsWidgets) {
            delete m_pWidget;
            delete m_pResultWidget;
        }
    }

    bool activate() override
    {
        openDetectorPage(QString::fromLatin1(m_row->helpPage));
        return true;
    }
    bool deactivate() override
    {
        uploadData();
        return true;
    }
    QWidget* widget() override
    {
        if (!m_pWidget) {
            m_pWidget = createTabHost();
            // The framework may have bound an instance before the host existed.
            if (m_pWidget && m_pDetectorInfo)
                m_pWidget->updateData(m_pDetectorInfo);
        }
        return m_pWidget;
    }
    QString id() override { return QString::fromLatin1(m_row->id); }
    int showDetectorList() override { return 1; }
    void uploadData() override
    {
        if (m_pWidget)
            m_pWidget->uploadData();
    }
    QString detectorName() override { return QString::fromLatin1(m_row->name); }
    QString description() override { return m_strDescription; }
    QString iconFilePath() override { return QString::fromLatin1(m_row->icon); }
    QWidget* resultWidget() override
    {
        if (!m_pResultWidget)
            m_pResultWidget = createResultView();
        return m_pResultWidget;
    }
    void showResultHelp() override { CDalvin::getInstance()->setHelp(QStringLiteral("ZcResult.html")); }
    using CDetectorUI::updateData;
    void updateData(CDetectorInfo* info) override
    {
        if (m_pWidget)
            m_pWidget->updateData(info);
    }
    void disconnectSignal() override
    {
        if (m_pWidget)
            m_pWidget->disconnectSignal();
    }
    void reloadString() override
    {
        m_strDescription = QCoreApplication::translate(m_row->descriptionContext, m_row->descriptionKey);
    }

    const DetectorRow& row() const { return *m_row; }
    // The tab host if it was made.
    Host* tabHost() const { return m_pWidget; }

protected:
    enum class Widgets { OwnedByFramework, OwnedByEntry };

    CKitToolEntry(const DetectorRow& row, Widgets owner)
        : m_row(&row), m_bOwnsWidgets(owner == Widgets::OwnedByEntry)
    {
        reloadString();
        CDalvin::getInstance()->registerLanguageSwitch(this);
    }
    // A copy shares the widgets and never deletes them.
    CKitToolEntry(const CKitToolEntry& other)
        : CDetectorUI(), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget),
          m_strDescription(other.m_strDescription), m_row(other.m_row), m_bOwnsWidgets(false)
    {
        m_pDetectorInfo = other.m_pDetectorInfo;
        CDalvin::getInstance()->registerLanguageSwitch(this);
    }
    CKitToolEntry& operator=(const CKitToolEntry& other)
    {
        if (this != &other) {
            m_pDetectorInfo = other.m_pDetectorInfo;
            m_pWidget = other.m_pWidget;
            m_pResultWidget = other.m_pResultWidget;
            m_strDescription = other.m_strDescription;
            m_row = other.m_row;
            m_bOwnsWidgets = false;
        }
        return *this;
    }

    virtual Host* createTabHost() = 0;
    // The result view, or null for none.
    virtual QWidget* createResultView() { return nullptr; }

    Host* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
    QString m_strDescription;

private:
    const DetectorRow* m_row;
    bool m_bOwnsWidgets;
};

} // namespace PluginKit

/*
 * Builds the barcode reader's settings page and the tool entry through which the framework reaches
 * it. The entry creates the tab host on the first widget() call and passes updateData(),
 * uploadData() and disconnectSignal() on to it. The host binds to one detector instance; a tab's
 * change signal ends in apply(), which writes that tab, may teach, and executes. When the
 * execution completes, onExecutionCompleted() refreshes the tabs' results. The host's data paths
 * check the instance pointer first, so they do nothing while no instance is bound.
 */
#include "CBarCodeReaderDetector.h"

#include "CBarCodeReaderResultWidget.h"
#include "CBarCodeReaderTabs.h"
#include "CCodeReaderDetectorInfo.h"
#include "CCodeReaderQualityTab.h"
#include "CCodeReaderRefStringTab.h"
#include "CodeReaderUi.h"

#include <CChannelSelectionTab.h>
#include <CLogger.h>
#include <CSensorType.h>

#include <QHBoxLayout>
#include <QTabWidget>


namespace {
const char* const kHost = "CBarCodeReaderDetectorWidget";
const char* const kEntry = "CBarCodeReaderDetector";
const char* const kLogText = "CBarCodeDetectorWidget::updateData(CDetectorInfo* detectorInfo)";
} // namespace

// ===================================================================== tab host

CBarCodeReaderDetectorWidget::CBarCodeReaderDetectorWidget(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(240);
    auto* box = new QHBoxLayout(this);
    setAutoFillBackground(true);
    // A missing sensor type counts as not being a colour sensor. The channel tab then stays null,
    // which is why each use of it in this class is guarded by a check.
    CSensorType* type = XWUi::fw()->sensorType();
    if (type && type->isColorSensor())
        m_pChannelTab = new CChannelSelectionTab();
    // These pages are made without a parent; addTab() below reparents them into the tab widget,
    // which then deletes them with itself.
    m_pBasicTab = new CBarCodeReaderDetectorParamTab();
    m_pRefStringTab = new CBarcodeRefStringParamTab();
    m_pQualityTab = new CBarcodeQualityTab();
    m_pBarsTab = new CBarCodeReaderDetectorParamTab1();
    m_pStructureTab = new CBarCodeReaderDetectorStructureTab();
    m_pTabWidget = new QTabWidget(this);
    // The order of the addTab() calls is a contract: reloadString() sets the titles and
    // onTabChanged() picks the help page by position. A new or moved tab needs the same change in
    // both.
    if (m_pChannelTab)
        m_pTabWidget->addTab(m_pChannelTab, QString());
    m_pTabWidget->addTab(m_pBasicTab, QString());
    m_pTabWidget->addTab(m_pRefStringTab, QString());
    m_pTabWidget->addTab(m_pQualityTab, QString());
    m_pTabWidget->addTab(m_pBarsTab, QString());
    m_pTabWidget->addTab(m_pStructureTab, QString());
    // The pages were added with empty titles, so this must come after the last addTab().
    reloadString();
    m_pTabWidget->setCurrentIndex(0);
    box->addWidget(m_pTabWidget);
    XWUi::fw()->registerLanguageSwitch(this);

    if (m_pChannelTab)
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this,
                &CBarCodeReaderDetectorWidget::onChannelDataChanged);
    connect(m_pBasicTab, &CBarCodeReaderDetectorParamTab::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onBasicDataChanged);
    connect(m_pRefStringTab, &CBarcodeRefStringParamTab::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onRefStringDataChanged);
    connect(m_pQualityTab, &CBarcodeQualityTab::dataChanged, this, &CBarCodeReaderDetectorWidget::onQualityDataChanged);
    connect(m_pBarsTab, &CBarCodeReaderDetectorParamTab1::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onAdvancedDataChanged);
    // Connected only after the pages are in and the first is selected, so building the host does
    // not set a help page.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &CBarCodeReaderDetectorWidget::onTabChanged);
    connect(m_pBasicTab, &CBarCodeReaderDetectorParamTab::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onBasicTeachParamChanged);
    connect(m_pQualityTab, &CBarcodeQualityTab::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onQualityTeachDataChanged);
    connect(m_pBarsTab, &CBarCodeReaderDetectorParamTab1::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onAdvancedTeachParamChanged);
    connect(m_pStructureTab, &CBarCodeReaderDetectorStructureTab::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onStructureDataChanged);
    connect(m_pStructureTab, &CBarCodeReaderDetectorStructureTab::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onStructureTeachParamChanged);
}

// Unregisters before the object goes, so that a later language switch cannot call into it, then
// drops the link to the bound instance.
CBarCodeReaderDetectorWidget::~CBarCodeReaderDetectorWidget()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
    disconnectSignal();
}

// Binds the host to another instance, or to none when info is null, and loads its settings into
// the tabs. The second argument, false, asks the tabs for a full load; onExecutionCompleted()
// passes true for results only.
void CBarCodeReaderDetectorWidget::updateData(CDetectorInfo* info)
{
    CLogger::displayMessage(QString::fromLatin1(kLogText), QStringLiteral("LOG_ENTER"));
    // The old instance must be released before the pointer is overwritten, otherwise its
    // executions would go on refreshing tabs that show another instance.
    if (m_pDetectorInfo && m_pDetectorInfo != info)
        disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this,
                   &CBarCodeReaderDetectorWidget::onExecutionCompleted);
    m_pDetectorInfo = info;
    // updateData() may come repeatedly for the same instance. The unique connection keeps that
    // from adding up to several refreshes per execution.
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CBarCodeReaderDetectorWidget::onExecutionCompleted,
                Qt::UniqueConnection);
    if (m_pChannelTab)
        m_pChannelTab->updateData(info, false);
    m_pBasicTab->updateData(info, false);
    m_pBarsTab->updateData(info, false);
    m_pRefStringTab->updateData(info, false);
    m_pQualityTab->updateData(info, false);
    m_pStructureTab->updateData(info, false);
    CLogger::displayMessage(QString::fromLatin1(kLogText), QStringLiteral("LOG_EXIT"));
}

// Writes every tab into the bound instance, but unlike apply() neither marks the job changed nor
// executes.
void CBarCodeReaderDetectorWidget::uploadData()
{
    if (!m_pDetectorInfo)
        return;
    if (m_pChannelTab)
        m_pChannelTab->uploadData();
    m_pBasicTab->uploadData();
    m_pBarsTab->uploadData();
    m_pRefStringTab->uploadData();
    m_pQualityTab->uploadData();
    m_pStructureTab->uploadData();
}

// Unbinds the instance. With the pointer cleared, uploads, change slots and result refreshes
// return early until updateData() binds again.
void CBarCodeReaderDetectorWidget::disconnectSignal()
{
    if (!m_pDetectorInfo)
        return;
    disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this,
               &CBarCodeReaderDetectorWidget::onExecutionCompleted);
    m_pDetectorInfo = nullptr;
}

void CBarCodeReaderDetectorWidget::reloadString()
{
    // The index runs on across both parts: with a channel tab \"m_Basic\" is page 1, without one
    // it is page 0.
    int i = 0;
    if (m_pChannelTab)
        m_pTabWidget->setTabText(i++, XWUi::tr(kHost, "m_Channel"));
    for (const char* key : {"m_Basic", "m_Ref. string", "m_Quality", "m_Bars", "m_Structure"})
        m_pTabWidget->setTabText(i++, XWUi::tr(kHost, key));
}

// The common path of the change slots. The order matters: the tab is uploaded first so that
// teaching and execution work with the new values, and the execution comes last so that it runs on
// what was taught.
template <typename Tab>
void CBarCodeReaderDetectorWidget::apply(Tab* tab, bool teach)
{
    if (!m_pDetectorInfo)
        return;
    tab->uploadData();
    XWUi::markJobChanged();
    // An instance that is not a CCodeReaderDetectorInfo skips the teaching but is still executed
    // below.
    if (teach)
        if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(m_pDetectorInfo))
            info->teachWithCurrentImage();
    m_pDetectorInfo->execute();
}

// Passes true so that the tabs take over results only; the settings the user is editing are not
// loaded again.
void CBarCodeReaderDetectorWidget::onExecutionCompleted()
{
    if (!m_pDetectorInfo)
        return;
    if (m_pChannelTab)
        m_pChannelTab->updateData(m_pDetectorInfo, true);
    m_pBasicTab->updateData(m_pDetectorInfo, true);
    m_pBarsTab->updateData(m_pDetectorInfo, true);
    m_pRefStringTab->updateData(m_pDetectorInfo, true);
    m_pQualityTab->updateData(m_pDetectorInfo, true);
    m_pStructureTab->updateData(m_pDetectorInfo, true);
}

void CBarCodeReaderDetectorWidget::onChannelDataChanged()
{
    if (m_pChannelTab)
        apply(m_pChannelTab, false);
}
// The DataChanged slots only upload and execute; the TeachParam and TeachData slots further down
// pass true, for settings that take effect only after teaching.
void CBarCodeReaderDetectorWidget::onBasicDataChanged() { apply(m_pBasicTab, false); }
void CBarCodeReaderDetectorWidget::onAdvancedDataChanged() { apply(m_pBarsTab, false); }
void CBarCodeReaderDetectorWidget::onRefStringDataChanged() { apply(m_pRefStringTab, false); }
void CBarCodeReaderDetectorWidget::onQualityDataChanged() { apply(m_pQualityTab, false); }
void CBarCodeReaderDetectorWidget::onStructureDataChanged() { apply(m_pStructureTab, false); }
void CBarCodeReaderDetectorWidget::onBasicTeachParamChanged() { apply(m_pBasicTab, true); }
void CBarCodeReaderDetectorWidget::onQualityTeachDataChanged() { apply(m_pQualityTab, true); }
void CBarCodeReaderDetectorWidget::onAdvancedTeachParamChanged() { apply(m_pBarsTab, true); }
void CBarCodeReaderDetectorWidget::onStructureTeachParamChanged() { apply(m_pStructureTab, true); }

void CBarCodeReaderDetectorWidget::onTabChanged()
{
    // Indexed by tab position counted as if the channel tab were present. Entry 0 belongs to that
    // tab, which has no page of its own.
    static const char* const kPages[] = {nullptr,
                                         "ZcDetectorBarcodeBasic.html",
                                         "ZcDetectorBarcodeRefString.html",
                                         "ZcDetectorBarcodeQuality.html",
                                         "ZcDetectorBarcodeAdvanced.html",
                                         "ZcDetectorBarcode_Structure.html"};
    // Without a channel tab the index is shifted by one: index 0 gives p = 1, the basic page. With
    // it, index 0 gives p = 0 and the current help stays, while index 5 gives p = 5, the structure
    // page.
    const int p = m_pTabWidget->currentIndex() + (m_pChannelTab ? 0 : 1);
    if (p >= 1 && p <= 5)
        XWUi::fw()->setHelp(QString::fromLatin1(kPages[p]));
}

// =================================================================== tool entry

CBarCodeReaderDetector::CBarCodeReaderDetector()
{
    XWUi::fw()->registerLanguageSwitch(this);
    reloadString();
}

// Takes over the widget pointers and the description, while the base part starts fresh. The
// cleared ownership flag keeps the destructor from deleting the shared widgets a second time.
CBarCodeReaderDetector::CBarCodeReaderDetector(const CBarCodeReaderDetector& other)
    : CDetectorUI(), m_pWidget(other.m_pWidget), m_pResultWidget(other.m_pResultWidget),
      m_description(other.m_description), m_bOwnsWidgets(false)
{
}

CBarCodeReaderDetector& CBarCodeReaderDetector::operator=(const CBarCodeReaderDetector& other)
{
    if (this != &other) {
        m_pWidget = other.m_pWidget;
        m_pResultWidget = other.m_pResultWidget;
        m_description = other.m_description;
        m_bOwnsWidgets = false;
    }
    return *this;
}

CBarCodeReaderDetector::~CBarCodeReaderDetector()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
    if (m_bOwnsWidgets) {
        delete m_pWidget;
        delete m_pResultWidget;
    }
}

bool CBarCodeReaderDetector::activate()
{
    XWUi::openDetectorPage(QStringLiteral("ZcDetectorBarcodeBasic.html"));
    return true;
}

// Leaving the tool writes the tabs' contents back to the instance; without a host there is nothing
// to write.
bool CBarCodeReaderDetector::deactivate()
{
    uploadData();
    return true;
}

QWidget* CBarCodeReaderDetector::widget()
{
    // Created on first use and kept, so later calls return the same host.
    if (!m_pWidget) {
        m_pWidget = new CBarCodeReaderDetectorWidget();
        // The framework may have bound an instance before the host existed.
        if (m_pDetectorInfo)
            m_pWidget->updateData(m_pDetectorInfo);
    }
    return m_pWidget;
}

QString CBarCodeReaderDetector::id() { return QStringLiteral("Navigatable.Detector.BarCoderReader"); }
int CBarCodeReaderDetector::showDetectorList() { return 1; }

void CBarCodeReaderDetector::uploadData()
{
    if (m_pWidget)
        m_pWidget->uploadData();
}

QString CBarCodeReaderDetector::detectorName() { return QStringLiteral("Barcode"); }
QString CBarCodeReaderDetector::description() { return m_description; }
QString CBarCodeReaderDetector::iconFilePath() { return QStringLiteral("Barcode.png"); }

QWidget* CBarCodeReaderDetector::resultWidget()
{
    if (!m_pResultWidget)
        m_pResultWidget = new CBarCodeReaderResultWidget();
    return m_pResultWidget;
}

void CBarCodeReaderDetector::showResultHelp() { XWUi::fw()->setHelp(QStringLiteral("ZCResult.html")); }

// Before widget() has made the host this does nothing; widget() makes up for it by loading the
// instance bound at that time.
void CBarCodeReaderDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget)
        m_pWidget->updateData(info);
}

void CBarCodeReaderDetector::disconnectSignal()
{
    if (m_pWidget)
        m_pWidget->disconnectSignal();
}

void CBarCodeReaderDetector::reloadString() { m_description = XWUi::tr(kEntry, "m_Barcode Description"); }

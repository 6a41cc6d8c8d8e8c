/*
 * Shows the sensors that answer on the network in one table and those for simulation in another,
 * with an add box, command buttons, a help pane and a status bar. startSearch() asks the data
 * manager for sensors; answers come back by signal to addActiveSensor(), which replaces the
 * sensor's row and keeps the rows in address order. The user's choice is held as a MAC in
 * m_selectedMac, with m_activeSelection beside it, because rows move and are removed. While
 * m_searchTimer runs, the search result is not told yet.
 */
#include "CMainWidget.h"

#include "CDataManager.h"
#include "CFinderContext.h"
#include "CSensorInfoDialog.h"
#include "CStatusBarZentoFind.h"
#include "CZentoFind.h"
#include "FinderEndpoints.h"
#include "FinderUi.h"

#include <CBrandSpecific.h>
#include <CCustomisationManager.h>
#include <CHelpWidget.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CTarrow.h>
#include <SensorInfo.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

// Read near the end of setup(), so it must be set before the widget is constructed for the support
// menu to appear.
bool supportMode = false;

namespace {

// Column numbers of the active table. The labels in setHeaderTexts() follow this order, and
// sortedRowFor() and rowOfMac() read the IP and MAC columns back, so a new column has to be added
// in both places and counted in ActiveColumns.
enum ActiveColumn {
    ColIcon = 0,
    ColIp = 1,
    ColName = 2,
    ColHardware = 3,
    ColType = 4,
    ColCapability = 5,
    ColFirmware = 6,
    ColMode = 7,
    ColManufacturer = 8,
    ColMac = 9,
    ColMask = 10,
    ColGateway = 11,
    ColDhcp = 12,
    ColDetails = 13,
    ActiveColumns = 14
};

// Both tables select whole rows, one at a time, and take no typing. Sorting stays off because
// sortedRowFor() places the active rows; a table that sorted itself could move a row while it is
// being filled.
void setupTable(QTableWidget* table)
{
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setCornerButtonEnabled(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setSortingEnabled(false);
}

} // namespace

CMainWidget::CMainWidget(QWidget* parent)
    : QWidget(parent)
{
    setup(FinderEndpoints::fromEnvironment(), true);
}

CMainWidget::CMainWidget(const FinderEndpoints& endpoints, QWidget* parent)
    : QWidget(parent)
{
    setup(endpoints, true);
}

CMainWidget::~CMainWidget()
{
    // The context may outlive this widget, so it must drop both pointers to it; the main widget is
    // cleared only if no other has taken its place since.
    CFinderContext* context = CFinderContext::getInstance();
    context->unregisterTranslatable(this);
    if (context->mainWidget() == this)
        context->setMainWidget(nullptr);
    // The sockets go with it, so a later finder in the same process can bind again.
    delete m_dataManager;
}

// The order matters. Tables exist before their headers are set, the add box and help pane before
// layOut() places them, and the buttons made in layOut() before connectControls() uses them.
// reloadString() needs all of these. The search comes last, when the signals are connected and the
// table can take answers.
void CMainWidget::setup(const FinderEndpoints& endpoints, bool)
{
    CFinderContext* context = CFinderContext::getInstance();
    m_dataManager = new CDataManager(endpoints);
    m_dataManager->setDialogParent(this);
    m_sensorRowCount = 0;
    m_activeSelection = false;
    // The first selection made by an answering sensor then leaves the getting-started page in
    // place.
    m_suppressHelp = true;
    context->setMainWidget(this);
    followDataManager();

    m_statusBar = new CStatusBarZentoFind;
    m_activeLabel = new QLabel(this);
    m_activeTable = new QTableWidget(0, ActiveColumns, this);
    setupTable(m_activeTable);
    m_simulationTable = new QTableWidget(0, 5, this);
    setupTable(m_simulationTable);
    m_simulationLabel = new QLabel(this);
    setHeaderTexts();
    applyHeaderHighlight();
    buildAddBox();
    buildHelpPane();
    layOut();
    reloadString();

    connectControls();

    // Every session starts logged out: a role is granted only by a password
    // check, never by the remembered name in the (editable) preferences.
    context->setCurrentUser(QStringLiteral("user"));
    context->registerTranslatable(this);
    initSimulationTable();

    if (supportMode)
        buildSupportMenu();
    loadAddressHistory();
    startSearch();
}

// Starting again while a search still waits restarts the 3000 ms, so the newer search gets its
// full time.
void CMainWidget::startSearch()
{
    if (!m_searchTimer) {
        // Sensors answer a find within a few hundred milliseconds; one that has
        // not answered by then is not there.
        m_searchTimer = new QTimer(this);
        m_searchTimer->setSingleShot(true);
        m_searchTimer->setInterval(3000);
        connect(m_searchTimer, &QTimer::timeout, this, &CMainWidget::tellSearchResult);
    }
    // No count is known yet: -1 goes where tellSearchResult() later passes how many sensors
    // answered.
    m_statusBar->setSearchResult(-1, 0);
    m_dataManager->findSensors();
    m_dataManager->findQM7Sensors();
    m_searchTimer->start();
}

// Once a search has had its time, and on every later answer: the status bar
// tells when the table lists none of the sensors that answered.
void CMainWidget::tellSearchResult()
{
    const QString ownMaker = CCustomisationManager::getInstance()->getBrandData()->getStringValue(
        QStringLiteral("setup"), QStringLiteral("manufacturer"));
    // The two counts differ when isHiddenByBrand() keeps sensors out: three answers, all of
    // another maker, give 3 and 0.
    m_statusBar->setSearchResult(static_cast<int>(m_dataManager->sensorList()->size()), m_activeTable->rowCount(),
                                 ownMaker);
}

// The view follows what the data manager tells: it never calls the view.
void CMainWidget::followDataManager()
{
    connect(m_dataManager, &CDataManager::connectFalied, this, &CMainWidget::onConnectFalied);
    connect(m_dataManager, &CDataManager::queryConnected, this, &CMainWidget::onQueryConnected);
    connect(m_dataManager, &CDataManager::queryConnectFailed, this, &CMainWidget::onQueryConnectFailed);
    connect(m_dataManager, &CDataManager::uploadConnected, this, &CMainWidget::onUploadConnected);
    connect(m_dataManager, &CDataManager::uploadConnectFailed, this, &CMainWidget::onUploadConnectFailed);
    connect(m_dataManager, &CDataManager::uploadBrokenOff, this, &CMainWidget::onUploadBrokenOff);
    connect(m_dataManager, &CDataManager::uploadFileCutShort, this, &CMainWidget::onUploadFileCutShort);
    connect(m_dataManager, &CDataManager::sensorFound, this, &CMainWidget::addActiveSensor);
    connect(m_dataManager, &CDataManager::sensorListOutdated, this, &CMainWidget::onFind);
    connect(m_dataManager, &CDataManager::uploadAccepted, this, &CMainWidget::onUploadAccepted);
    connect(m_dataManager, &CDataManager::wrongUpdateFile, this, &CMainWidget::onWrongUpdateFile);
    connect(m_dataManager, &CDataManager::consoleLoadRequested, this, &CMainWidget::startConsoleLoad);
    connect(m_dataManager, &CDataManager::noFreeMemory, this, &CMainWidget::onNoFreeMemory);
    connect(m_dataManager, &CDataManager::restoreFailed, this, &CMainWidget::onRestoreFailed);
}

// The help pane, in the finder's language where its pages exist.
void CMainWidget::buildHelpPane()
{
    CFinderContext* context = CFinderContext::getInstance();
    m_helpWidget = new CHelpWidget(context->helpRootPath());
    const QString language = context->finderPreferences()->getStringValue(QStringLiteral("general"), QStringLiteral("language"));
    if (context->isHelpAvailable(language))
        m_helpWidget->setLocale(language, context->helpFilePath(language), true);
    else
        m_helpWidget->setLocale(QStringLiteral("en"), context->helpFilePath(QStringLiteral("en")), true);
    m_helpWidget->setButtonText(tr("m_Home"), tr("m_Prev"), tr("m_Next"), tr("m_Print"));
    m_helpWidget->setHomePage(QStringLiteral("ZfGettingStarted.html"));
    m_helpWidget->showHelp(QStringLiteral("ZfGettingStarted.html"));
    // The sensor table takes the width (its last column holds the Details
    // buttons); the help pane keeps a readable column.
    m_helpWidget->setMaximumWidth(qMax(260, m_helpWidget->fontMetrics().averageCharWidth() * 44));
    m_helpWidget->installEventFilter(this);
}

// Tables, add box and command buttons on the left, help on the right, status bar below.
void CMainWidget::layOut()
{
    auto* buttons = new QHBoxLayout;
    m_findButton = new QPushButton(this);
    m_configButton = new QPushButton(this);
    m_viewButton = new QPushButton(this);
    m_setButton = new QPushButton(this);
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_configButton);
    buttons->addWidget(m_viewButton);
    buttons->addWidget(m_setButton);

    auto* left = new QVBoxLayout;
    left->addWidget(m_activeLabel, 0);
    // Extra height is shared 3 to 2 between the tables; the zeros keep labels, add box and buttons
    // at their own height.
    left->addWidget(m_activeTable, 3);
    left->addWidget(m_simulationLabel, 0);
    left->addWidget(m_simulationTable, 2);
    left->addWidget(m_addBox, 0);
    left->addLayout(buttons, 0);

    auto* right = new QVBoxLayout;
    right->addWidget(m_helpWidget, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 0);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_statusBar);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(columns);
    top->addLayout(bottom);
}

// The addresses added by hand before, newest first.
void CMainWidget::loadAddressHistory()
{
    CPreferences* prefs = CFinderContext::getInstance()->finderPreferences();
    m_addressCombo->clear();
    // The keys "1" to "10" are read in order, so key 1 becomes the top entry; gaps are skipped.
    // Ten is also the combo's limit and the count kept by onQueryConnected().
    for (int i = 1; i <= 10; ++i) {
        const QString value = prefs->getStringValue(QStringLiteral("AddIPAddress"), QString::number(i));
        if (!value.isEmpty())
            m_addressCombo->addItem(value);
    }
}

// The group that adds a sensor by its address.
void CMainWidget::buildAddBox()
{
    m_addBox = new QGroupBox(this);
    auto* addLayout = new QHBoxLayout(m_addBox);
    m_addressLabel = new QLabel(m_addBox);
    m_addressCombo = new QComboBox(m_addBox);
    m_addressCombo->setEditable(true);
    m_addressCombo->setMinimumWidth(120);
    m_addressCombo->setMaxCount(10);
    // Enter must not add what was typed: an address joins the list only in onQueryConnected(),
    // once its connection has been made.
    m_addressCombo->setInsertPolicy(QComboBox::NoInsert);
    m_addressEdit = new QLineEdit(m_addressCombo);
    m_addressEdit->setInputMask(QStringLiteral("000.000.000.000"));
    FinderUi::startEmptyMaskAtFront(m_addressEdit);
    m_addressCombo->setLineEdit(m_addressEdit);
    m_addButton = new QPushButton(m_addBox);
    addLayout->addWidget(m_addressLabel);
    addLayout->addWidget(m_addressCombo);
    addLayout->addWidget(m_addButton);
    addLayout->addStretch(1);
}

void CMainWidget::connectControls()
{
    connect(m_findButton, &QPushButton::pressed, this, &CMainWidget::onFind);
    connect(m_addButton, &QPushButton::pressed, this, &CMainWidget::onAddIp);
    connect(m_configButton, &QPushButton::pressed, this, &CMainWidget::onConfig);
    connect(m_viewButton, &QPushButton::pressed, this, &CMainWidget::onView);
    connect(m_setButton, &QPushButton::pressed, this, &CMainWidget::onSet);
    // A change of the current cell arrives here whether it came by mouse, keyboard or
    // setCurrentCell(). The simulation table uses itemClicked instead, so code that changes its
    // selection does not call the handler.
    connect(m_activeTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { onSelectionChangedActive(row); });
    connect(m_simulationTable, &QTableWidget::itemClicked, this, &CMainWidget::onSelectionChangedSimulation);
    connect(m_activeTable, &QTableWidget::itemPressed, this, &CMainWidget::onItemPressedinActive);
    connect(m_simulationTable, &QTableWidget::itemPressed, this, &CMainWidget::onItemPressedSimulation);
    connect(m_activeTable, &QTableWidget::itemDoubleClicked, this, &CMainWidget::onDoubleClickedActive);
    connect(m_simulationTable, &QTableWidget::itemDoubleClicked, this, &CMainWidget::onDoubleClickedSimulator);
    connect(m_addressEdit, &QLineEdit::textEdited, this, &CMainWidget::onClickAddIpAdress);
    connect(m_addressEdit, &QLineEdit::returnPressed, this, &CMainWidget::onIPAddress);
}

// The support menu of the sensor table (support mode only).
void CMainWidget::buildSupportMenu()
{
    m_supportMenu = new QMenu(this);
    m_deleteJobsAction = new QAction(tr("m_Delete all jobs on sensor..."), this);
    m_consoleAction = new QAction(tr("m_Sensor console..."), this);
    m_shutdownAction = new QAction(tr("m_Shutdown firmware..."), this);
    m_backupAction = new QAction(tr("m_Backup sensor files to pc..."), this);
    m_supportMenu->addAction(m_consoleAction);
    m_supportMenu->addAction(m_shutdownAction);
    m_supportMenu->addAction(m_deleteJobsAction);
    m_supportMenu->addAction(m_backupAction);
    connect(m_activeTable, &QTableWidget::cellPressed, this, &CMainWidget::onCellPressed);
    connect(m_consoleAction, &QAction::triggered, this, &CMainWidget::onTelnet23);
    connect(m_shutdownAction, &QAction::triggered, this, &CMainWidget::onTelnet2002);
    connect(m_deleteJobsAction, &QAction::triggered, this, &CMainWidget::onDeleteJobsOnSensor);
    connect(m_backupAction, &QAction::triggered, this, &CMainWidget::onBackupLicenses);
}

void CMainWidget::setHeaderTexts()
{
    // The labels are assigned by position: the fourteen texts here must stand in the order of
    // ActiveColumn. The empty first one heads the icon column.
    m_activeTable->setHorizontalHeaderLabels({QString(), tr("m_IP(online)"), tr("m_Name"), tr("m_Hardware"), tr("m_Typ"),
                                              tr("m_Capability"), tr("m_Firmware version"), tr("m_Mode"),
                                              tr("m_Manufacturer"), tr(" m_MacAddress"), tr("m_SubnetMask"),
                                              tr("m_Gateway"), tr("m_DCHP"), tr("m_Sensor Details")});
    m_simulationTable->setHorizontalHeaderLabels(
        {QString(), tr("m_Typ"), tr("m_Hardware"), tr("m_Capability"), tr("m_Version")});
    m_activeTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_simulationTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CMainWidget::applyHeaderHighlight()
{
    // This depends on the language, so reloadString() applies it again; the press handlers of both
    // tables repeat it too.
    const bool highlight = !CFinderContext::getInstance()->hasPlainEmphasisLanguage();
    for (QTableWidget* table : {m_activeTable, m_simulationTable}) {
        table->horizontalHeader()->setHighlightSections(highlight);
        table->verticalHeader()->setHighlightSections(highlight);
    }
}

void CMainWidget::showHelp(const QString& page)
{
    if (m_helpWidget)
        m_helpWidget->showHelp(page);
}

void CMainWidget::showSoftResetHelp()
{
    showHelp(QStringLiteral("ZfSoftRest.html"));
}

void CMainWidget::setCurrentUser(const QString&)
{
    if (m_statusBar)
        m_statusBar->reloadString();
}

bool CMainWidget::isActiveSensorSelected() const
{
    // All three are needed. A click in the simulation table clears m_activeSelection but keeps the
    // MAC, and after onFind() the flag and MAC are kept while no row is current until a sensor
    // answers again.
    return m_activeSelection && !m_selectedMac.isEmpty() && m_activeTable->currentRow() >= 0;
}

void CMainWidget::setPcIpAddress(const QString& text)
{
    m_dataManager->setPcIpAddress(text);
}

void CMainWidget::setPcSubnetMask(const QString& text)
{
    m_dataManager->setPcSubnetMask(text);
}

QString CMainWidget::pcIpAddress() const
{
    return m_dataManager->pcIpAddress();
}

QString CMainWidget::pcSubnetMask() const
{
    return m_dataManager->pcSubnetMask();
}

QString CMainWidget::ipAddressText() const
{
    return m_addressCombo->currentText();
}

// An administrator is logged in, or logs in when asked; not without the main window.
bool CMainWidget::requireAdministrator()
{
    CZentoFind* window = CFinderContext::getInstance()->mainWindow();
    return window && window->requireAdministrator();
}

QAction* CMainWidget::updateAction() const
{
    CZentoFind* window = CFinderContext::getInstance()->mainWindow();
    return window ? window->updateAction() : nullptr;
}

QAction* CMainWidget::softResetAction() const
{
    CZentoFind* window = CFinderContext::getInstance()->mainWindow();
    return window ? window->softResetAction() : nullptr;
}

// With "BrandOnly" set, the table lists only sensors of the brand's own maker.
bool CMainWidget::isHiddenByBrand(const SensorInfo& sensor) const
{
    CPreferences* prefs = CFinderContext::getInstance()->finderPreferences();
    if (!prefs->getBoolValue(QStringLiteral("general"), QStringLiteral("BrandOnly")))
        return false;
    // Case is ignored. Hidden sensors stay in the data manager's list, so checkDuplicateIp() and
    // the search result still count them.
    const QString manufacturer = CCustomisationManager::getInstance()->getBrandData()->getStringValue(
        QStringLiteral("setup"), QStringLiteral("manufacturer"));
    return manufacturer.compare(sensor.m_manufacturer, Qt::CaseInsensitive) != 0;
}

// A sensor's row goes before the first row of a higher address.
int CMainWidget::sortedRowFor(quint32 address) const
{
    for (int row = 0; row < m_activeTable->rowCount(); ++row) {
        QTableWidgetItem* item = m_activeTable->item(row, ColIp);
        if (item && CTarrow::stringToIp(item->text()) > address)
            return row;
    }
    return m_activeTable->rowCount();
}

// Each sensor has one row: an answer replaces the row its sensor had.
int CMainWidget::rowOfMac(const QString& mac) const
{
    // Both sides must be written alike: the cells are filled from macText(), and m_selectedMac is
    // copied from a cell. -1 means no row.
    for (int row = 0; row < m_activeTable->rowCount(); ++row)
        if (QTableWidgetItem* item = m_activeTable->item(row, ColMac); item && item->text() == mac)
            return row;
    return -1;
}

// The row must already be inserted. The table owns the items and the button given to it and
// deletes them with the row, so nothing here is freed by hand.
void CMainWidget::fillSensorRow(int row, const SensorInfo& sensor)
{
    auto* icon = new QTableWidgetItem;
    // Any mode but 0 counts as run and gets pixmap 0; mode 0 is configuration and gets pixmap 1.
    icon->setIcon(QIcon(CCustomisationManager::getInstance()->getScaledPixmap(sensor.m_mode != 0 ? 0 : 1)));
    m_activeTable->setItem(row, ColIcon, icon);
    const auto text = [&](int column, const QString& value) {
        m_activeTable->setItem(row, column, new QTableWidgetItem(value));
    };
    text(ColIp, CTarrow::ipToString(sensor.m_ipAddress));
    text(ColName, sensor.m_sensorName);
    text(ColHardware, CBrandSpecific::getHWPlatformString(sensor.m_hardwareNumber));
    text(ColType, CBrandSpecific::getSensorTypeTranslatedString(sensor.m_sensorType));
    text(ColCapability, CBrandSpecific::getCapabilityString(sensor.m_capability));
    text(ColFirmware, firmwareText(sensor.m_firmwareVersion));
    text(ColMode, sensor.m_mode != 0 ? tr("m_Run") : tr("m_Config"));
    text(ColManufacturer, sensor.m_manufacturer);
    text(ColMac, sensor.macText());
    text(ColMask, CTarrow::ipToString(sensor.m_subnetMask));
    text(ColGateway, CDataManager::gatewayText(sensor));
    text(ColDhcp, sensor.m_dhcp ? tr("m_Enabled") : tr("m_Disabled"));
    // The button carries no row number, since rows shift; onShowSensorInfo() looks for the row
    // that holds it.
    auto* details = new QPushButton(tr("m_Details"));
    // A text 40 pixels wide gives a button between 52 and 60 pixels.
    details->setMinimumWidth(details->fontMetrics().horizontalAdvance(details->text()) + 12);
    details->setMaximumWidth(details->minimumWidth() + 8);
    m_activeTable->setCellWidget(row, ColDetails, details);
    connect(details, &QPushButton::clicked, this, &CMainWidget::onShowSensorInfo);
}

// Columns as wide as their header and values, rows as tall as the Details button.
void CMainWidget::fitActiveTable(int row)
{
    // The row must have its Details button by now, so this follows fillSensorRow().
    m_activeTable->resizeColumnsToContents();
    const int rowHeight = qMax(m_activeTable->cellWidget(row, ColDetails)->sizeHint().height(),
                               m_activeTable->fontMetrics().height() + 6);
    for (int r = 0; r < m_activeTable->rowCount(); ++r)
        m_activeTable->setRowHeight(r, rowHeight);
    // The table asks for the width of all its columns (a vertical scroll bar
    // included), so the help pane yields it rather than the table scrolling
    // sideways: scrolled to the user's cell in the last column, it would cut the
    // status dots in half. The longer German texts need it most. The pane keeps
    // its own least width in the 1270-pixel window: a table asking for more
    // would run under it, clipped and without a scroll bar. An unusually long
    // name or maker may still scroll.
    const int columns = m_activeTable->horizontalHeader()->length() + m_activeTable->verticalHeader()->width() +
                        2 * m_activeTable->frameWidth() + m_activeTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_activeColumnsWidth = columns;
    capActiveTable();
}

// Again whenever the help pane's least width changes (its buttons in another language).
void CMainWidget::capActiveTable()
{
    // layout() is null until layOut() has run, and a layout may report a negative spacing; both
    // count as 0.
    const int spacing = layout() ? qMax(0, layout()->spacing()) : 0;
    // With a help pane of at least 300 pixels and a spacing of 6, room is 964: columns of 1100 are
    // capped to 964, columns of 800 keep 800.
    const int room = 1270 - m_helpWidget->minimumSizeHint().width() - spacing;
    m_activeTable->setMinimumWidth(qMin(m_activeColumnsWidth, room));
}

// The selection stays on the sensor the user chose (by its MAC), wherever its row moved.
void CMainWidget::followChosenSensor()
{
    if (!m_activeSelection || m_selectedMac.isEmpty())
        return;
    // Call this with the table's signals blocked, as addActiveSensor() does. Otherwise moving the
    // current cell would run onSelectionChangedActive() as if the user had clicked, and could
    // change the help page.
    const int keep = rowOfMac(m_selectedMac);
    if (keep >= 0) {
        m_activeTable->setCurrentCell(keep, qMax(0, m_activeTable->currentColumn()));
    } else {
        // The sensor has no row at present. Its MAC is kept, so a later answer brings the
        // selection back.
        m_activeTable->setCurrentCell(-1, -1);
        m_activeTable->clearSelection();
    }
}

void CMainWidget::addActiveSensor(SensorInfo* sensor)
{
    if (!sensor)
        return;
    // While a search waits nothing is told yet; after it, a late answer updates what is.
    const bool searching = m_searchTimer && m_searchTimer->isActive();
    // A hidden sensor gets no row, yet it changes the number that answered, so the status bar is
    // told.
    if (isHiddenByBrand(*sensor)) {
        if (!searching)
            tellSearchResult();
        return;
    }
    // Signals stay off while rows move: removing the current row would make the
    // next row current, and the selection would follow it to another sensor.
    const bool blocked = m_activeTable->blockSignals(true);
    if (const int old = rowOfMac(sensor->macText()); old >= 0) {
        m_activeTable->removeRow(old);
        --m_sensorRowCount;
    }
    // The old row must be gone before this: with .10, .20 and .30 listed, the sensor at .30
    // answering as .15 leaves .10 and .20 and returns as row 1.
    const int row = sortedRowFor(sensor->m_ipAddress);
    m_activeTable->insertRow(row);
    fillSensorRow(row, *sensor);
    fitActiveTable(row);
    followChosenSensor();
    // The earlier state is restored rather than signals simply turned on, so a caller that had
    // blocked them keeps them blocked.
    m_activeTable->blockSignals(blocked);
    ++m_sensorRowCount;
    // The first row found becomes the selection unless the user's sensor is
    // known: after a search (Set, Find) it stays the selection once it answers,
    // whichever sensor answers first.
    if (m_sensorRowCount == 1 && !(m_activeSelection && !m_selectedMac.isEmpty())) {
        // With signals on again, this runs onSelectionChangedActive(), which notes the MAC of the
        // row.
        m_activeTable->setCurrentCell(0, 0);
        m_activeSelection = true;
    }
    if (!searching)
        tellSearchResult();
}

void CMainWidget::onFind()
{
    // Items go before rows: if the current cell changes while the rows vanish,
    // onSelectionChangedActive() finds no MAC item, or row -1, and returns early. So the user's
    // sensor stays chosen for the new answers.
    m_activeTable->clearContents();
    m_activeTable->setRowCount(0);
    m_sensorRowCount = 0;
    // Lets the find page stay when the first answer makes a selection.
    m_suppressHelp = true;
    showHelp(QStringLiteral("ZfAddFind.html"));
    startSearch();
}

// Only one added address is awaited at a time: a second press replaces the noted one, and the
// earlier address, should it still connect, is no longer entered in the list.
void CMainWidget::onAddIp()
{
    const QString text = m_addressCombo->currentText();
    showHelp(QStringLiteral("ZfAddFind.html"));
    // An address that the input mask padded ("010.001.002.003") is still a dotted address.
    const QString address = CTarrow::ipToString(CTarrow::stringToIp(text));
    // A loopback address may fail validateIP() and still pass, but only when the endpoints allow
    // sensors on this machine.
    const bool emulated = m_dataManager->endpoints().loopbackSensors() && QHostAddress(address).isLoopback();
    if (!CTarrow::validateIP(0, text, QString()) && !emulated) {
        FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                          tr("m_Invalid IP address at IP address"));
        return;
    }
    // The window goes on while the connection is made: the request goes out
    // once it stands, and a failure or a missing answer is told then.
    m_pendingAddAddress = QHostAddress(address).toString();
    // Both are noted before connecting, so that the result can be matched to them: the address in
    // plain form for comparing, the text as typed for the list and the messages.
    m_pendingAddText = text;
    m_dataManager->connectTo2003(address);
    m_dataManager->requestSensorDetails();
}

void CMainWidget::onQueryConnected(const QString& address)
{
    // Only the connection asked for by onAddIp() goes into the list; reports for another address
    // are passed over.
    if (address != m_pendingAddAddress)
        return;
    const QString text = std::exchange(m_pendingAddText, QString());
    m_pendingAddAddress.clear();
    // An address already listed keeps its place. Otherwise it goes to the top, and with ten listed
    // the last one makes room.
    if (m_addressCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        if (m_addressCombo->count() >= 10)
            m_addressCombo->removeItem(m_addressCombo->count() - 1);
        m_addressCombo->insertItem(0, text);
    }
}

void CMainWidget::onQueryConnectFailed(const QString& address, const QString& error)
{
    // Taken before the fields are cleared below. A failed address that is not the one awaited is
    // shown as it came.
    const QString text = address == m_pendingAddAddress ? m_pendingAddText : address;
    if (address == m_pendingAddAddress) {
        m_pendingAddAddress.clear();
        m_pendingAddText.clear();
    }
    FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                      tr("m_Unable to connect to the Ip address: ") + text + QStringLiteral("\r\n") + tr("m_Error: ")
                          + error);
}

void CMainWidget::onSelectionChangedActive(int row)
{
    // Row -1 comes when the current cell is cleared, and a missing MAC item when the row has been
    // emptied; neither is a choice, so the noted sensor stays.
    if (row < 0 || !m_activeTable->item(row, ColMac))
        return;
    m_simulationTable->clearSelection();
    m_activeSelection = true;
    m_selectedMac = m_activeTable->item(row, ColMac)->text();
    // The flag holds for one selection: it is used up here, and the next selection shows the
    // sensor page.
    if (m_suppressHelp)
        m_suppressHelp = false;
    else
        showHelp(QStringLiteral("ZfSensor.html"));
}

void CMainWidget::onSelectionChangedSimulation(QTableWidgetItem*)
{
    const bool blocked = m_activeTable->blockSignals(true);
    m_activeTable->setCurrentCell(-1, -1);
    m_activeTable->clearSelection();
    m_activeTable->blockSignals(blocked);
    // m_selectedMac is left as it is; this flag alone tells that the choice no longer lies in the
    // active table.
    m_activeSelection = false;
    if (!m_suppressHelp)
        showHelp(QStringLiteral("ZfSimulation.html"));
    m_suppressHelp = false;
}

void CMainWidget::onItemPressedinActive(QTableWidgetItem*)
{
    applyHeaderHighlight();
}

void CMainWidget::onItemPressedSimulation(QTableWidgetItem*)
{
    applyHeaderHighlight();
}

void CMainWidget::onDoubleClickedActive(QTableWidgetItem*)
{
    CFinderContext* context = CFinderContext::getInstance();
    // Only a logged-out user is offered the login. The role is read again afterwards, since the
    // login may have been cancelled or made as worker; somebody already logged in as worker gets
    // the message at once.
    if (context->currentUser() == QLatin1String("user") && context->mainWindow())
        context->mainWindow()->onLoginAct();
    if (context->currentUser() == QLatin1String("admin"))
        onConfig();
    else
        FinderUi::message(this, FinderUi::Information, tr("m_Login"), tr("m_Please log in as Administrator "));
}

void CMainWidget::onDoubleClickedSimulator(QTableWidgetItem*)
{
    onConfig();
}

void CMainWidget::onShowSensorInfo()
{
    // Row 0 is taken if no row holds the button that sent the signal.
    int row = 0;
    for (int r = 0; r < m_activeTable->rowCount(); ++r) {
        if (m_activeTable->cellWidget(r, ColDetails) == sender()) {
            row = r;
            break;
        }
    }
    // Selecting the row makes onSelectionChangedActive() note its MAC, and the lookup below
    // depends on that.
    m_activeTable->setCurrentCell(row, ColDhcp);
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor)
        return;
    CSensorInfoDialog dialog(sensor, this);
    FinderUi::exec(&dialog);
}

void CMainWidget::onClickAddIpAdress(const QString&)
{
    showHelp(QStringLiteral("ZfAddFind.html"));
}

void CMainWidget::onIPAddress()
{
    showHelp(QStringLiteral("ZfAddFind.html"));
}

void CMainWidget::onConnectFalied(QString text, int port)
{
    SensorInfo* sensor = m_dataManager->sensorByMac(m_selectedMac);
    if (!sensor || (sensor->m_mode != 0 && sensor->m_mode != 1))
        return;
    FinderUi::message(this, FinderUi::Information, tr("m_Error"),
                      tr("m_Unable to connect to Port-") + QString::number(port) + QStringLiteral("\r\n") + text);
}

// A sensor that is itself in the list gives one match, so only two mean a clash. The loop ends at
// the second: with .5, .7 and .5 listed, a check for .5 reaches 2 at the third entry. Without warn
// the answer is given silently.
bool CMainWidget::checkDuplicateIp(quint32 address, bool warn)
{
    if (!m_dataManager)
        return false;
    int count = 0;
    for (const SensorInfo* s : *m_dataManager->sensorList()) {
        if (s->m_ipAddress == address && ++count > 1)
            break;
    }
    if (count > 1 && warn)
        FinderUi::message(this, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(),
                          tr("m_Multiple sensors exist with same IP: %1").arg(CTarrow::ipToString(address)));
    return count > 1;
}

// setup() also runs this while the tables are still empty, so the labels, buttons, tables and help
// pane it touches must exist by then.
void CMainWidget::reloadString()
{
    m_activeLabel->setText(tr("m_Active Sensors"));
    m_simulationLabel->setText(tr("m_Sensors for simulation mode"));
    m_addressLabel->setText(tr("m_IP-Address"));
    m_addButton->setText(tr("m_Add"));
    m_findButton->setText(tr("m_Find"));
    m_configButton->setText(tr("m_Config"));
    m_viewButton->setText(tr("m_View"));
    m_setButton->setText(tr("m_Set"));
    m_addBox->setTitle(tr("m_Add active sensor"));
    setHeaderTexts();
    m_helpWidget->setButtonText(tr("m_Home"), tr("m_Prev"), tr("m_Next"), tr("m_Print"));
    // Texts are looked up again from the numeric codes kept as item data, never from the shown
    // text, which may be in the previous language. The chosen entries of the combo boxes do not
    // change, as only item texts are set.
    for (int row = 0; row < m_simulationTable->rowCount(); ++row) {
        if (QTableWidgetItem* item = m_simulationTable->item(row, 1))
            item->setText(CBrandSpecific::getSensorTypeTranslatedString(item->data(Qt::UserRole).toInt()));
        if (auto* combo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 3)))
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, CBrandSpecific::getCapabilityString(combo->itemData(i).toInt()));
        if (auto* combo = qobject_cast<QComboBox*>(m_simulationTable->cellWidget(row, 2)))
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, CBrandSpecific::getHWPlatformString(combo->itemData(i).toInt()));
    }
    fitSimulationColumns();
    if (m_dataManager && m_sensorRowCount >= 0) {
        // Cells such as mode and DHCP hold translated text, so the rows are built anew from the
        // data manager's list. The current row is noted first, because emptying the table loses
        // it.
        const int current = m_activeTable->currentRow();
        m_activeTable->clearContents();
        m_activeTable->setRowCount(0);
        const QList<SensorInfo*> sensors = *m_dataManager->sensorList();
        if (!sensors.isEmpty() || current >= 0) {
            // Keep the first-row selection from firing: the noted row stays the selection.
            if (m_sensorRowCount == 0)
                m_sensorRowCount = 1;
            for (SensorInfo* s : sensors)
                addActiveSensor(s);
            m_activeTable->setCurrentCell(current, 0);
        }
    }
    applyHeaderHighlight();
}

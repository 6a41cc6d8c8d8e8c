#pragma once

#include <ITranslatable.h>

#include <QString>
#include <QStringList>
#include <QWidget>

class CDataManager;
class CHelpWidget;
class CPreferences;
class CSetDialog;
class CStatusBarZentoFind;
class QAction;
class QComboBox;
class QFileInfo;
class QGroupBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
struct SensorInfo;
struct FinderEndpoints;

// Support mode: the finder was started with "/support" (and enough arguments).
extern bool supportMode;

// The central widget of the finder: the table of sensors found on the network,
// the table of sensor types for simulation, the add-by-address box, the command
// buttons, the help pane and the status bar. It owns the data manager.
class CMainWidget : public QWidget, public ITranslatable
{
    Q_OBJECT

public:
    explicit CMainWidget(QWidget* parent = nullptr);
    // Tests give the data manager's endpoints and may leave the status bar's
    // adapter scan out (pcIp set by hand).
    CMainWidget(const FinderEndpoints& endpoints, QWidget* parent = nullptr);
    ~CMainWidget() override;

    void addActiveSensor(SensorInfo* sensor);
    bool checkDuplicateIp(quint32 address, bool warn);
    QString selectedMacAddress() const { return m_selectedMac; }
    bool isActiveSensorSelected() const;
    bool isActiveTableSelection() const { return m_activeSelection; }
    QString ipAddressText() const;
    CStatusBarZentoFind* statusBar() const { return m_statusBar; }
    CHelpWidget* helpWidget() const { return m_helpWidget; }
    QAction* updateAction() const;
    QAction* softResetAction() const;
    // This PC's address as the data manager uses it.
    void setPcIpAddress(const QString& text);
    void setPcSubnetMask(const QString& text);
    QString pcIpAddress() const;
    QString pcSubnetMask() const;
    void showSoftResetHelp();
    void setCurrentUser(const QString& user);
    void reloadString() override;

    CDataManager* dataManager() const { return m_dataManager; }
    QTableWidget* activeTable() const { return m_activeTable; }
    QTableWidget* simulationTable() const { return m_simulationTable; }
    QComboBox* ipAddressCombo() const { return m_addressCombo; }
    QMenu* supportMenu() const { return m_supportMenu; }

    // Simulation table (catalogue of installable sensor types).
    void initSimulationTable();
    void addSensorSimulationMode();
    static QStringList orderByPosition(const CPreferences& simulator, const QStringList& names, const QString& section);
    void fillCapabilityCombo(int row);
    void fillVersionCombo(int row);
    void fitSimulationColumns();
    void saveIpAddressHistory();

    // Launching the configuration program.
    QString buildCommandLine(const QString& mode, const QString& user, QString& program, QString& launchFolder,
                             bool checkLanguage);
    // The same as an argument list (what is started; the text is for batch files).
    QStringList buildArguments(const QString& mode, const QString& user, QString& program, QString& launchFolder,
                               bool checkLanguage);
    void launchConfig();
    void launchView();
    void checkConfigLanguage(const QString& versionFolder, const QString& preferencesConfigPath);
    QString sensorTypeName(quint8 type) const;
    static bool isVersionFolder(const QString& base, const QString& version);
    static QStringList subFolderNames(const QString& folder);
    static QString firmwareText(quint32 firmwareVersion);
    bool firmwareCheck(const SensorInfo* sensor, bool viewVariant);
    QString qm7InstallFolder();
    void launchConfigFromQm7Folder();
    void launchViewFromQm7Folder();

    // Network settings.
    static int maskToPrefixLength(const QString& maskText);

    // Firmware update.
    void updateFirmware();
    bool checkFirmwareFileName(const QString& fileName);
    // The four version numbers after "Firmware_V" in a firmware file name; false
    // when there are not exactly four numbers.
    static bool firmwareFileVersion(const QString& fileName, QList<int>& version);
    // True when the brand's threshold forbids going from `sensor` to `file`.
    static bool crossesFlashThreshold(const QList<int>& file, const QList<int>& sensor, const QList<int>& threshold);
    void onUploadAccepted();
    void onWrongUpdateFile();
    void startConsoleLoad();
    void onNoFreeMemory();
    void onRestoreFailed();
    QString lastFirmwarePath() const { return m_lastFirmwarePath; }

    // Auto-start batch file.
    void generateAutoStartFile();
    // The mode the file starts: the viewer of some makers' sensors (of one
    // maker only below firmware 1.8) is started in the finder's own viewer mode.
    static QString autoStartMode(const QString& chosen, const QString& manufacturer, const QString& firmware);
    QString startupFolderPath();
    void writeAutoStartHeader(QIODevice* file);
    // The Linux forms of the auto-start file: an executable shell script that
    // starts the program, and an XDG autostart entry that runs the script.
    static bool writeAutoStartScript(const QString& path, const QString& program, const QString& folder,
                                     const QStringList& arguments);
    static bool writeAutoStartEntry(const QString& path, const QString& script);
    // A terminal program found on PATH with the option before `command`, then
    // `command`; empty when the system has none.
    static QStringList terminalCommand(const QStringList& command);

public slots:
    void onFind();
    void onAddIp();
    void onConfig();
    void onView();
    void onSet();
    void onUpdate();
    void onSelectionChangedActive(int row);
    void onSelectionChangedSimulation(QTableWidgetItem* item);
    void onItemPressedinActive(QTableWidgetItem* item);
    void onItemPressedSimulation(QTableWidgetItem* item);
    void onDoubleClickedActive(QTableWidgetItem* item);
    void onDoubleClickedSimulator(QTableWidgetItem* item);
    void onShowSensorInfo();
    void onClickAddIpAdress(const QString& text);
    void onIPAddress();
    void onConnectFalied(QString text, int port);
    void onHardwareComboIndexChanged(int);
    void onCapabilityComboIndexChanged(int);
    void onCellPressed(int row, int column);
    void onTelnet23();
    void onTelnet2002();
    void onDeleteJobsOnSensor();
    void onBackupLicenses();
    void onProgressClose();
    void onRejected();
    void onQueryConnected(const QString& address);
    void onQueryConnectFailed(const QString& address, const QString& error);
    void onUploadConnected(const QString& address);
    void onUploadConnectFailed(const QString& address, const QString& error);
    void onUploadBrokenOff(const QString& address, const QString& error);
    void onUploadFileCutShort(const QString& fileName, qint64 sent, qint64 size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup(const FinderEndpoints& endpoints, bool scanAdapters);
    // Parts of setup.
    void followDataManager();
    void startSearch();
    void tellSearchResult();
    void buildAddBox();
    void buildHelpPane();
    void layOut();
    void loadAddressHistory();
    void connectControls();
    void buildSupportMenu();
    void setHeaderTexts();
    void applyHeaderHighlight();
    void showHelp(const QString& page);
    bool requireAdministrator();
    SensorInfo* supportSensor();
    // The console tool in a terminal window, or a message with the command to type.
    void startConsole(const QString& address, quint16 port);
    // Parts of onSet.
    SensorInfo* settableSensor();
    static SensorInfo requestedSettings(const CSetDialog& dialog, const SensorInfo& before);
    // Parts of buildArguments.
    bool activeSensorArguments(const QString& mode, QStringList& args, QString& typeName, QString& version);
    bool simulationArguments(const QString& mode, QStringList& args, QString& typeName, QString& version);
    static QString launchFolderOf(const QString& versionFolder);
    // Parts of generateAutoStartFile.
    bool checkAutoStartSelection();
    QString chooseAutoStartFile();
    bool writeAutoStartBatch(const QString& path, const QString& program, const QString& folder,
                             const QString& commandLine);
    QStringList writeAutoStartLinuxFiles(const QFileInfo& chosen, const QString& mode, const QString& user);
    // Parts of addActiveSensor.
    bool isHiddenByBrand(const SensorInfo& sensor) const;
    int sortedRowFor(quint32 address) const;
    int rowOfMac(const QString& mac) const;
    void fillSensorRow(int row, const SensorInfo& sensor);
    void fitActiveTable(int row);
    void capActiveTable();
    void followChosenSensor();
    void backupFinished(const QString& address, bool ok, const QByteArray& out, const QByteArray& err);
    void jobDeletionFinished(const QString& address, bool ok, const QByteArray& out, const QByteArray& err);
    // Runs a support tool on a sensor without blocking the window; `finished` gets its outcome.
    using ToolFinished = void (CMainWidget::*)(const QString& address, bool ok, const QByteArray& out,
                                               const QByteArray& err);
    void runSupportTool(const char* tool, const QString& address, ToolFinished finished);

    CStatusBarZentoFind* m_statusBar = nullptr;
    QLabel* m_activeLabel = nullptr;
    QGroupBox* m_addBox = nullptr;
    QTableWidget* m_activeTable = nullptr;
    int m_activeColumnsWidth = 0;  // what the active table's columns ask for
    QLabel* m_simulationLabel = nullptr;
    QTableWidget* m_simulationTable = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QComboBox* m_addressCombo = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_setButton = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_configButton = nullptr;
    QPushButton* m_viewButton = nullptr;
    bool m_suppressHelp = true;
    CDataManager* m_dataManager = nullptr;
    QString m_selectedMac;
    bool m_activeSelection = false;
    int m_sensorRowCount = 0;
    // Runs while a search waits for answers; when it ends with none, the status bar says so.
    QTimer* m_searchTimer = nullptr;
    CHelpWidget* m_helpWidget = nullptr;
    QMenu* m_supportMenu = nullptr;
    QAction* m_deleteJobsAction = nullptr;
    QAction* m_consoleAction = nullptr;
    QAction* m_shutdownAction = nullptr;
    QAction* m_backupAction = nullptr;
    QString m_lastFirmwarePath;
    // An address added by hand whose connection is still being made: the text
    // as typed goes into the history once the sensor is reached.
    QString m_pendingAddAddress;
    QString m_pendingAddText;
    // An upload whose connection is still being made: its file and sensor.
    QString m_pendingUploadPath;
    QString m_pendingUploadMac;
};

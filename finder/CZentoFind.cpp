/*
 * Builds and runs the finder's main window. The constructor restores only the geometry; setup
 * creates the menus, actions, tool bar and main widget, and has to run before reloadString or
 * closeEvent, which use those pointers without a check. After that the slots show a dialog, hand
 * the work to the main widget, or change the user and language kept in CFinderContext. User
 * administration, the autostart file and the soft reset go through requireAdministrator first. The
 * log-in and log-out actions take turns being visible, following the current user or the result of
 * the last login dialog.
 */
#include "CZentoFind.h"

#include "CDataManager.h"
#include "CFinderContext.h"
#include "CLoginDialog.h"
#include "CMainWidget.h"
#include "CSensorInfoDialog.h"
#include "CSingleInstance.h"
#include "FinderUi.h"

#include <CAboutDialog.h>
#include <CBrandSpecific.h>
#include <CCustomisationManager.h>
#include <CHelpWidget.h>
#include <CJobPropertyMap.h>
#include <CPreferences.h>
#include <CProgressDialog.h>
#include <CTarrow.h>
#include <SensorInfo.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>

namespace {
// Opens the settings that hold the window geometry, with the brand as organisation and a name from
// the brand's data as application. The constructor and closeEvent both come through here, so the
// geometry is read from where it was written. Each call makes a new object, which `parent` owns.
QSettings* windowSettings(QObject* parent)
{
    return new QSettings(CCustomisationManager::getInstance()->brand(),
                         CCustomisationManager::getInstance()->getBrandData()->getStringValue(QStringLiteral("registry"),
                                                                                               QStringLiteral("finder")),
                         parent);
}
} // namespace

CZentoFind::CZentoFind(QWidget* parent)
    : QMainWindow(parent)
{
    QSettings* settings = windowSettings(this);
    // On a first start nothing is stored, the byte array is empty and restoreGeometry returns
    // false, which selects the default size.
    if (!restoreGeometry(settings->value(QStringLiteral("mainWindow/geometry")).toByteArray()))
        resize(1270, 720);  // all columns readable, within a 1280x800 screen
}

// Takes the window out of the shared context, so that a later language change or a look-up of the
// main window does not reach a destroyed object.
CZentoFind::~CZentoFind()
{
    CFinderContext* context = CFinderContext::getInstance();
    context->unregisterTranslatable(this);
    // Clears the entry only if it is still this window; one set by another window has to stay.
    if (context->mainWindow() == this)
        context->setMainWindow(nullptr);
    // setup creates this dialog without a parent, so Qt does not free it. If setup never ran, the
    // pointer is null and the delete does nothing.
    delete m_jobSetDialog;
}

// The order matters: the actions must exist before the menus, tool bar and connections use them,
// and all of these before reloadString sets the texts and updateForUser chooses between log-in and
// log-out.
void CZentoFind::setup()
{
    CFinderContext* context = CFinderContext::getInstance();
    context->setMainWindow(this);
    CCustomisationManager* brand = CCustomisationManager::getInstance();
    QApplication::setStyle(brand->getStyle());
    QApplication::setFont(brand->getFont());
    setMinimumSize(640, 480);
    m_jobSetDialog = new CJobSetConfigurationDialog;

    const bool loginEnabled = !context->isLoginDisabled();
    // The titles stay empty until reloadString; the order of these calls is the order in the menu
    // bar.
    m_fileMenu = menuBar()->addMenu(QString());
    m_optionsMenu = menuBar()->addMenu(QString());
    menuBar()->addSeparator();
    m_helpMenu = menuBar()->addMenu(QString());

    createActions();
    fillMenus(loginEnabled);
    buildLanguageMenu();
    buildToolBar(loginEnabled);

    connectActions();

    // Creating the main widget after the connections is enough, as the actions fire on user input,
    // which is handled only once events are processed.
    m_mainWidget = new CMainWidget(this);
    setCentralWidget(m_mainWidget);
    QApplication::setWindowIcon(brand->getIcon(QStringLiteral("icon.ico")));
    setWindowTitle(CBrandSpecific::getFinderWindowTitle());
    context->registerTranslatable(this);
    reloadString();
    updateForUser(context->currentUser());
    // Listening starts last, so a second start of the program finds a complete window to bring to
    // the front.
    m_activationServer = CSingleInstance::listen(this, [this] { activateFromOtherInstance(); });
}

// The menus' and tool bar's actions; their texts come with reloadString.
void CZentoFind::createActions()
{
    // User administration and log-out are created even when the login is off, because
    // connectActions and reloadString use them without a check. They are then just not put into
    // the menus or tool bar.
    CCustomisationManager* brand = CCustomisationManager::getInstance();
    m_uaAction = new QAction(brand->getIcon(QStringLiteral("useradmin.png")), QString(), this);
    m_updateAction = new QAction(this);
    m_softResetAction = new QAction(this);
    m_autoStartAction = new QAction(this);
    m_quitAction = new QAction(this);
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_languagesAction = new QAction(this);
    m_helpAction = new QAction(brand->getIcon(QStringLiteral("help.png")), QString(), this);
    m_helpAction->setShortcut(QKeySequence::HelpContents);
    m_contactAction = new QAction(this);
    m_aboutAction = new QAction(this);
    // Qt's standard key for What's This, Shift+F1 on Windows, opens the information dialog here.
    m_aboutAction->setShortcut(QKeySequence::WhatsThis);
    m_jobSetAction = new QAction(brand->getIcon(QStringLiteral("jobsetconfiguration.png")), QString(), this);
    m_loginAction = new QAction(brand->getIcon(QStringLiteral("login.png")), QString(), this);
    m_logoutAction = new QAction(brand->getIcon(QStringLiteral("logout.png")), QString(), this);

}

// The user administration is offered only while the login is on.
void CZentoFind::fillMenus(bool loginEnabled)
{
    if (loginEnabled)
        m_fileMenu->addAction(m_uaAction);
    m_fileMenu->addAction(m_updateAction);
    m_fileMenu->addAction(m_softResetAction);
    m_fileMenu->addAction(m_autoStartAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_quitAction);
    m_optionsMenu->addAction(m_languagesAction);
    m_helpMenu->addAction(m_helpAction);
    m_helpMenu->addAction(m_contactAction);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_aboutAction);

}

void CZentoFind::connectActions()
{
    connect(m_uaAction, &QAction::triggered, this, &CZentoFind::onUA);
    connect(m_updateAction, &QAction::triggered, this, &CZentoFind::onUpdate);
    connect(m_softResetAction, &QAction::triggered, this, &CZentoFind::onSoftReset);
    connect(m_autoStartAction, &QAction::triggered, this, &CZentoFind::onGenerateAutoStartFile);
    connect(m_quitAction, &QAction::triggered, this, &CZentoFind::close);
    connect(m_helpAction, &QAction::triggered, this, &CZentoFind::onHelp);
    // The slot names cross over: the contact entry leads to onAbout, which shows a text file, and
    // the about entry below leads to onInfo, which shows the product dialog.
    connect(m_contactAction, &QAction::triggered, this, &CZentoFind::onAbout);
    connect(m_aboutAction, &QAction::triggered, this, &CZentoFind::onInfo);
    connect(m_jobSetAction, &QAction::triggered, this, &CZentoFind::onJobSet);
    connect(m_loginAction, &QAction::triggered, this, &CZentoFind::onLoginAct);
    connect(m_logoutAction, &QAction::triggered, this, &CZentoFind::onLogoutAct);
}

// The language menu: one checkable entry per supported language.
void CZentoFind::buildLanguageMenu()
{
    m_languageMenu = new QMenu(tr("m_Popup Submenu"), this);
    // Turns the options entry into a submenu. It needs no slot of its own, since the entries under
    // it are connected one by one below.
    m_languagesAction->setMenu(m_languageMenu);
    m_languageGroup = new QActionGroup(this);
    // Checking one language unchecks the previous one, so checkedAction in onSwitchLanguage has a
    // single answer.
    m_languageGroup->setExclusive(true);
    CFinderContext* context = CFinderContext::getInstance();
    CJobPropertyMap* map = context->propertyMap();
    const QString current = context->finderPreferences()->getStringValue(QStringLiteral("general"), QStringLiteral("language"));
    const QStringList languages = map->propertyNameList(QStringLiteral("SupportLanguage"));
    for (const QString& name : languages) {
        QAction* action = m_languageMenu->addAction(name);
        // The property's name is the text shown and its value is the language code. The code is
        // what gets compared with the preference and passed to switchLanguage; if none matches, no
        // entry is checked.
        const QString code = map->getStringValue(QStringLiteral("SupportLanguage"), name);
        action->setData(code);
        action->setCheckable(true);
        action->setChecked(code == current);
        m_languageGroup->addAction(action);
        // triggered is not emitted by setChecked, so marking an entry from code starts no language
        // switch.
        connect(action, &QAction::triggered, this, &CZentoFind::onSwitchLanguage);
    }
}

// The tool bar: user administration, log-in and -out, help and the logo.
void CZentoFind::buildToolBar(bool loginEnabled)
{
    CCustomisationManager* brand = CCustomisationManager::getInstance();
    m_toolBar = addToolBar(tr("m_User Admin"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    if (loginEnabled) {
        m_toolBar->addAction(m_uaAction);
        m_toolBar->addAction(m_logoutAction);
    }
    m_toolBar->addAction(m_loginAction);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_helpAction);
    auto* logo = new QWidget(m_toolBar);
    auto* logoLayout = new QHBoxLayout(logo);
    logoLayout->setContentsMargins(8, 0, 8, 0);
    // Together with the expanding size policy below, the stretch pushes the logo to the far end of
    // the tool bar.
    logoLayout->addStretch(1);
    auto* logoLabel = new QLabel(logo);
    logoLabel->setPixmap(brand->getPixmap(QStringLiteral("kx_logo.png")));
    logoLayout->addWidget(logoLabel);
    logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(logo);
}

// Uses the stored language of the finder's preferences, the same entry from which
// buildLanguageMenu sets the check mark.
void CZentoFind::applyLanguageFont()
{
    CFinderContext* context = CFinderContext::getInstance();
    context->setLanguageFont(context->finderPreferences()->getStringValue(QStringLiteral("general"), QStringLiteral("language")));
}

void CZentoFind::activateFromOtherInstance()
{
    // Raising alone does not restore a minimized window, so this comes first.
    if (isMinimized())
        showNormal();
    // An open modal dialog blocks input to the main window, so the dialog is what has to come to
    // the front.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = this;
    target->raise();
    target->activateWindow();
}

// Sets all texts of the window anew: at the end of setup and, through the registration made there,
// after a language change. Log-in and log-out carry their names as tool tips, as they normally
// show only an icon.
void CZentoFind::reloadString()
{
    setWindowTitle(CBrandSpecific::getFinderWindowTitle());
    m_fileMenu->setTitle(tr("m_File"));
    m_optionsMenu->setTitle(tr("m_Options"));
    m_helpMenu->setTitle(tr("m_Help"));
    m_languagesAction->setText(tr("m_Languages"));
    m_uaAction->setText(tr("m_User administration"));
    m_jobSetAction->setText(tr("m_Job set configuration"));
    m_quitAction->setText(tr("m_Quit"));
    m_helpAction->setText(tr("m_Help"));
    m_aboutAction->setText(tr("m_About"));
    m_contactAction->setText(tr("m_Contact and support informations"));
    m_softResetAction->setText(tr("m_Soft Reset of Sensor"));
    m_autoStartAction->setText(tr("m_Autostart file"));
    m_updateAction->setText(tr("m_Update"));
    m_uaAction->setToolTip(tr("m_User Admin"));
    m_jobSetAction->setToolTip(tr("m_Jobset Configuration"));
    m_helpAction->setToolTip(tr("m_Help"));
    m_loginAction->setToolTip(tr("m_Login"));
    m_logoutAction->setToolTip(tr("m_Logout"));
    // Without icons in the brand folder the buttons still need a face.
    if (m_loginAction->icon().isNull())
        m_loginAction->setText(tr("m_Login"));
    if (m_logoutAction->icon().isNull())
        m_logoutAction->setText(tr("m_Logout"));
}

// True only if the current user is `admin`; otherwise a login is asked for first. The dialog's
// result merely selects the visible action. The decision comes from a second look at the context,
// so an accepted dialog that leaves another user current, say `worker`, still ends in the message
// and false.
bool CZentoFind::requireAdministrator()
{
    CFinderContext* context = CFinderContext::getInstance();
    if (context->currentUser() == QLatin1String("admin"))
        return true;
    CLoginDialog dialog(this, true);
    showLoginAction(FinderUi::exec(&dialog) != QDialog::Accepted);
    if (context->currentUser() == QLatin1String("admin"))
        return true;
    FinderUi::message(this, FinderUi::Information, windowTitle(), tr("m_Please login as administrator"));
    return false;
}

// `admin` and `worker` count as logged in. Any other name, such as the `user` set by onLogoutAct,
// brings the log-in action back.
void CZentoFind::updateForUser(const QString& user)
{
    const bool loggedIn = user == QLatin1String("admin") || user == QLatin1String("worker");
    showLoginAction(!loggedIn);
}

// The checks allow a call before setup, while both actions are still null.
void CZentoFind::showLoginAction(bool show)
{
    if (m_loginAction)
        m_loginAction->setVisible(show);
    if (m_logoutAction)
        m_logoutAction->setVisible(!show);
}

void CZentoFind::onLoginAct()
{
    // The help page is changed first, because exec returns only after the dialog has closed.
    if (m_mainWidget)
        m_mainWidget->helpWidget()->showHelp(QStringLiteral("ZfLogin.html"));
    CLoginDialog dialog(this, false);
    showLoginAction(FinderUi::exec(&dialog) != QDialog::Accepted);
}

// Logging out means falling back to the name `user`. That name also replaces the remembered user
// and is saved at once, without waiting for closeEvent.
void CZentoFind::onLogoutAct()
{
    CFinderContext* context = CFinderContext::getInstance();
    if (m_mainWidget)
        m_mainWidget->helpWidget()->showHelp(QStringLiteral("ZfLogin.html"));
    context->setCurrentUser(QStringLiteral("user"));
    showLoginAction(true);
    context->finderPreferences()->setStringValue(QStringLiteral("RememberMe"), QStringLiteral("CurrentUser"),
                                                 QStringLiteral("user"));
    context->saveFinderPreferences();
}

void CZentoFind::onHelp()
{
    m_mainWidget->helpWidget()->externalHelp();
}

void CZentoFind::onInfo()
{
    auto* dialog = new CAboutDialog(this);
    dialog->setWindowTitle(tr("m_Information"));
    // The version comes from the build; a program started without one keeps what it has.
    if (!QCoreApplication::applicationVersion().isEmpty())
        CTarrow::setApplicationInfo(QCoreApplication::applicationVersion(), QCoreApplication::applicationVersion(),
                                    QCoreApplication::applicationFilePath());
    dialog->setProductName(CBrandSpecific::getFinderAppName());
    const QString version = CTarrow::fileVersion().isEmpty() ? tr("m_N/A") : CTarrow::fileVersion();
    dialog->setVersion(tr("m_File Version") + QStringLiteral(": ") + version);
    // One line each; the brand's about label defaults to the hardware name, shown once.
    QStringList lines;
    // For example, if the label equals the hardware name and the link is empty, two of the four
    // texts remain: the hardware name and the rights notice.
    for (const QString& line : {CBrandSpecific::getHardwareName(), CBrandSpecific::getVisionsensorAboutLabel(),
                                CBrandSpecific::getRightsNotice(), CBrandSpecific::getWebsiteLink()})
        if (!line.trimmed().isEmpty() && !lines.contains(line))
            lines.append(line);
    dialog->setText(lines.join(QLatin1Char('\n')));
    FinderUi::exec(dialog);
}

void CZentoFind::onAbout()
{
    const QString path = CFinderContext::getInstance()->localeHelpFolder() + QDir::separator() + QStringLiteral("about.txt");
    QString text;
    QFile file(path);
    if (QFileInfo::exists(path) && file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    // The text is still null if the file is missing or cannot be opened; the message then names
    // the path that was tried.
    if (text.isNull())
        text = tr("m_Failed to open about application contents in file: '%1'").arg(path);
    FinderUi::message(this, FinderUi::NoIcon, tr("m_Contact and support informations"), text);
}

void CZentoFind::onUA()
{
    if (!requireAdministrator())
        return;
    m_mainWidget->helpWidget()->showHelp(QStringLiteral("ZfUserAdmin.html"));
    CUserAdministrationDialog dialog;
    FinderUi::exec(&dialog);
}

void CZentoFind::onUpdate()
{
    m_mainWidget->onUpdate();
}

void CZentoFind::onGenerateAutoStartFile()
{
    if (requireAdministrator())
        m_mainWidget->generateAutoStartFile();
}

void CZentoFind::onJobSet()
{
    FinderUi::exec(m_jobSetDialog);
}

void CZentoFind::onSwitchLanguage()
{
    // The group moves the check mark before triggered is emitted, so this is the entry just
    // chosen.
    QAction* checked = m_languageGroup->checkedAction();
    if (checked)
        switchLanguage(checked->data().toString());
}

// Stores the language in both sets of preferences. This method saves only the global set itself;
// the finder's entry is written with the next saveFinderPreferences, at the latest in closeEvent.
void CZentoFind::switchLanguage(const QString& language)
{
    CFinderContext* context = CFinderContext::getInstance();
    context->globalPreferences()->setStringValue(QStringLiteral("language"), QStringLiteral("current_language"), language);
    context->switchLanguage(language);
    context->finderPreferences()->setStringValue(QStringLiteral("general"), QStringLiteral("language"), language);
    context->saveGlobalPreferences();
}

// Checks the selection, asks for confirmation and starts the reset. The test for an active sensor
// comes before the login, so nobody has to log in only to learn that the function is not
// available.
void CZentoFind::onSoftReset()
{
    if (!m_mainWidget->isActiveSensorSelected()) {
        FinderUi::message(this, FinderUi::Warning, tr("m_Soft reset"),
                          tr("m_This function is only available for active sensors, not in simulation mode"));
        return;
    }
    if (!requireAdministrator())
        return;
    m_mainWidget->showSoftResetHelp();
    // Forgets the dialog of an earlier reset, so softResetProgress returns null if this attempt
    // ends at one of the checks below.
    m_progress = nullptr;
    // Read after the login dialog has closed, so the selection at this moment counts.
    const QString mac = m_mainWidget->selectedMacAddress();
    const QString title = CBrandSpecific::getFinderWindowTitle();
    if (mac.isEmpty()) {
        FinderUi::message(this, FinderUi::Warning, title, tr("m_Please select a sensor from Active Sensor List"));
        return;
    }
    SensorInfo* sensor = m_mainWidget->dataManager()->sensorByMac(mac);
    // The data manager may have no entry for this MAC, and hardware number 0 is refused as not
    // supported.
    if (!sensor || sensor->m_hardwareNumber == 0) {
        FinderUi::message(this, FinderUi::Warning, title, tr("m_Operation does not support on selected sensor"));
        return;
    }
    // Copies the MAC and network settings before the question is shown. After the answer only this
    // copy is used, so a change to the sensor list in the meantime does not matter. It is a local,
    // so softReset must be done with the pointer when it returns.
    SensorInfo request;
    request.m_macAddress = sensor->m_macAddress;
    request.m_ipAddress = sensor->m_ipAddress;
    request.m_subnetMask = sensor->m_subnetMask;
    request.m_gateway = sensor->m_gateway;
    request.m_dhcp = sensor->m_dhcp;
    const QString question = tr("m_Do you want to perform soft reset on sensor :") + QLatin1Char(' ') + sensor->m_sensorName
        + QLatin1Char(' ') + tr("m_with IP Address") + QLatin1Char(' ') + CTarrow::ipToString(sensor->m_ipAddress);
    if (FinderUi::message(this, FinderUi::Question, title, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    m_progress = new CProgressDialog(this);
    m_progress->setSoftResetofSensor(false);
    m_progress->setModal(true);
    m_progress->setText(tr("m_Soft Reseting of sensor in Progress"), 0);
    m_progress->setWindowTitle(QStringLiteral(" "));
    m_progress->setTimeOut(16000);
    m_progress->setSoftResetofSensor(true);
    // show returns at once, unlike exec, so the request below goes out while the modal dialog is
    // on the screen.
    m_progress->show();
    m_mainWidget->dataManager()->softReset(&request);
    connect(m_progress, &QDialog::rejected, this, &CZentoFind::onRejection);
}

// Starts a new find once the progress dialog has been rejected. The dialog stays in m_progress, so
// softResetProgress goes on returning it until a later reset attempt clears the pointer.
void CZentoFind::onRejection()
{
    m_mainWidget->onFind();
    if (m_progress)
        m_progress->setSoftResetofSensor(false);
}

// The quit action ends up here too, since it is connected to close. The close is always accepted,
// after the address history, the preferences and the geometry have been stored.
void CZentoFind::closeEvent(QCloseEvent* event)
{
    CFinderContext* context = CFinderContext::getInstance();
    m_mainWidget->saveIpAddressHistory();
    context->saveFinderPreferences();
    QSettings* settings = windowSettings(this);
    settings->setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    // Writes the geometry out now instead of leaving it to the event loop or the destructor of the
    // settings.
    settings->sync();
    event->accept();
}

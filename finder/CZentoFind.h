/*
 * Declares the main window, which comes to life in two steps: construction, then setup. Until
 * setup has run, the accessors for actions, language menu and main widget return null. The public
 * methods serve the program's start, the login state and a second start, while the protected slots
 * answer the window's own actions.
 */
#pragma once

#include <ITranslatable.h>

#include <QMainWindow>

class CJobSetConfigurationDialog;
class CMainWidget;
class CProgressDialog;
class QAction;
class QActionGroup;
class QLocalServer;
class QMenu;
class QToolBar;

// The finder's main window: menus, tool bar with login/logout, the central
// widget, guarded administrator operations, soft reset, and the activation by
// a second start of the program.
class CZentoFind : public QMainWindow, public ITranslatable
{
    Q_OBJECT

public:
    explicit CZentoFind(QWidget* parent = nullptr);
    ~CZentoFind() override;
    // Call it once per window; a second call would add the menus and the tool bar again.
    void setup();
    void applyLanguageFont();
    void reloadString() override;

    // May run a modal login dialog before it returns. Go on with the guarded operation only on
    // true.
    bool requireAdministrator();
    void updateForUser(const QString& user);
    void showLoginAction(bool show);
    // The window owns the actions handed out here and below; callers must not delete them.
    QAction* updateAction() const { return m_updateAction; }
    QAction* softResetAction() const { return m_softResetAction; }
    QAction* loginAction() const { return m_loginAction; }
    QAction* logoutAction() const { return m_logoutAction; }
    QAction* userAdministrationAction() const { return m_uaAction; }
    QMenu* languageMenu() const { return m_languageMenu; }
    CMainWidget* mainWidget() const { return m_mainWidget; }
    // Null until a soft reset has been confirmed, and again while a later attempt is being
    // checked.
    CProgressDialog* softResetProgress() const { return m_progress; }
    // Brings the window (or its open modal dialog) to the front.
    void activateFromOtherInstance();

public slots:
    void onLoginAct();
    void onLogoutAct();

protected slots:
    void onHelp();
    void onInfo();
    void onAbout();
    void onUA();
    void onUpdate();
    void onSwitchLanguage();
    void onSoftReset();
    void onRejection();
    void onGenerateAutoStartFile();
    void onJobSet();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Parts of setup.
    void createActions();
    void fillMenus(bool loginEnabled);
    void connectActions();
    void buildLanguageMenu();
    void buildToolBar(bool loginEnabled);
    void switchLanguage(const QString& language);

    // Has no Qt parent; the destructor deletes it.
    CJobSetConfigurationDialog* m_jobSetDialog = nullptr;
    CProgressDialog* m_progress = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_uaAction = nullptr;
    QAction* m_jobSetAction = nullptr;
    QAction* m_quitAction = nullptr;
    QAction* m_languagesAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_contactAction = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_softResetAction = nullptr;
    QAction* m_autoStartAction = nullptr;
    QAction* m_loginAction = nullptr;
    QAction* m_logoutAction = nullptr;
    QAction* m_updateAction = nullptr;
    // Its checked action tells onSwitchLanguage which language was chosen.
    QActionGroup* m_languageGroup = nullptr;
    QLocalServer* m_activationServer = nullptr;
    // Set as the central widget, so the window owns it.
    CMainWidget* m_mainWidget = nullptr;
};

/*
 * Builds two password dialogs and the check made at first start. The login dialog verifies the
 * typed text against the hash stored for the chosen role, then makes that role the context's
 * current user and may remember its name. The administration dialog stores new hashes for both
 * roles under the same "admin" preference keys, then ends the current login. The dialogs share
 * state only through CFinderContext and its preferences. Both create their widgets first and take
 * the texts from reloadString(), which can therefore run again after a change of language.
 */
#include "CLoginDialog.h"

#include "CFinderContext.h"
#include "CMainWidget.h"
#include "CStatusBarZentoFind.h"
#include "CZentoFind.h"
#include "FinderUi.h"

#include <CBrandSpecific.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CTarrow.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLoginDialog::CLoginDialog(QWidget* parent, bool administratorOnly)
    : QDialog(parent)
{
    setFixedSize(270, 210);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);
    m_loginBox = new QGroupBox(this);
    m_loginBox->setContentsMargins(12, 12, 12, 12);
    auto* grid = new QGridLayout(m_loginBox);
    m_userTypeCaption = new QLabel(m_loginBox);
    m_userType = new QComboBox(m_loginBox);
    m_userType->setFixedWidth(120);
    // The order counts: onOK() reads index 1 as worker and anything else as administrator, and the
    // preselection below uses the same indexes.
    m_userType->addItem(tr("m_admin"));
    m_userType->addItem(tr("m_worker"));
    m_passwordCaption = new QLabel(m_loginBox);
    m_password = new QLineEdit(m_loginBox);
    m_password->setFixedWidth(120);
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_userTypeCaption, 0, 0);
    grid->addWidget(m_userType, 0, 1);
    grid->addWidget(m_passwordCaption, 1, 0);
    grid->addWidget(m_password, 1, 1);
    layout->addWidget(m_loginBox);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_ok->setFixedWidth(85);
    m_cancel->setFixedWidth(85);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    auto* remember = new QHBoxLayout;
    m_remember = new QCheckBox(this);
    m_rememberCaption = new QLabel(this);
    remember->addWidget(m_remember);
    remember->addWidget(m_rememberCaption);
    remember->addStretch();
    layout->addLayout(remember);
    if (administratorOnly) {
        // Index 0 is the administrator; with the box disabled the user cannot switch to the worker
        // role.
        m_userType->setCurrentIndex(0);
        m_userType->setEnabled(false);
    } else if (CFinderContext::getInstance()->finderPreferences()->getStringValue(
                   QStringLiteral("RememberMe"), QStringLiteral("CurrentUser"))
               == QLatin1String("worker")) {
        // Only the name is remembered; the role still needs its password.
        m_userType->setCurrentIndex(1);
    }
    setWindowTitle(CBrandSpecific::getFinderWindowTitle());
    // The captions must exist by now, since reloadString() sets them without a null check.
    reloadString();
    connect(m_ok, &QPushButton::pressed, this, &CLoginDialog::onOK);
    connect(m_cancel, &QPushButton::pressed, this, &CLoginDialog::reject);
}

void CLoginDialog::reloadString()
{
    m_loginBox->setTitle(tr("m_Login"));
    m_userTypeCaption->setText(tr("m_User type"));
    m_passwordCaption->setText(tr("m_Password"));
    m_ok->setText(tr("m_Ok"));
    m_cancel->setText(tr("m_Cancel"));
    m_rememberCaption->setText(tr("m_DontAskmePassword"));
}

// A wrong or empty password leaves the dialog open with its text kept, so the user can correct it;
// nothing in the context changes before the check has passed.
void CLoginDialog::onOK()
{
    const bool worker = m_userType->currentIndex() == 1;
    const QString role = worker ? QStringLiteral("worker") : QStringLiteral("admin");
    const QString key = worker ? QStringLiteral("worker_password") : QStringLiteral("administrator_password");
    CFinderContext* context = CFinderContext::getInstance();
    const QString stored = context->finderPreferences()->getStringValue(QStringLiteral("admin"), key);
    // Stored passwords are salted hashes: the typed text is verified, never compared
    // as text. An empty password never logs in, whatever an older file holds.
    if (m_password->text().isEmpty() || !CTarrow::verifyPassword(m_password->text(), stored)) {
        FinderUi::message(this, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                          tr("m_You have entered a wrong password"));
        return;
    }
    // The typed text is no longer needed once verified, so it does not stay in the widget.
    m_password->clear();
    context->setCurrentUser(role);
    if (CMainWidget* widget = context->mainWidget())
        widget->statusBar()->loginLabel()->setText(QStringLiteral("Logout"));
    // Left unticked, an earlier remembered name stays as it was: it is neither cleared nor
    // overwritten.
    if (m_remember->isChecked()) {
        context->finderPreferences()->setStringValue(QStringLiteral("RememberMe"), QStringLiteral("CurrentUser"), role);
        context->saveFinderPreferences();
    }
    context->setCurrentUser(role);
    accept();
}

CUserAdministrationDialog::CUserAdministrationDialog(QWidget* parent, bool firstStart)
    : QDialog(parent)
    , m_firstStart(firstStart)
{
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for, so it fits with or without the first-start
    // text and after a change of language.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(5);
    layout->setContentsMargins(15, 15, 15, 15);
    // m_intro stays null otherwise, which is why reloadString() tests it.
    if (m_firstStart) {
        m_intro = new QLabel(this);
        m_intro->setWordWrap(true);
        layout->addWidget(m_intro);
    }
    // Fills the five pointers passed by reference with one group: password in row 0, retyped
    // password in row 1. Each call appends its group to the layout, so the administrator's stands
    // above the worker's.
    const auto box = [&](QGroupBox*& group, QLabel*& c1, QLineEdit*& e1, QLabel*& c2, QLineEdit*& e2) {
        group = new QGroupBox(this);
        auto* grid = new QGridLayout(group);
        grid->setSpacing(5);
        c1 = new QLabel(group);
        c2 = new QLabel(group);
        e1 = new QLineEdit(group);
        e2 = new QLineEdit(group);
        e1->setEchoMode(QLineEdit::Password);
        e2->setEchoMode(QLineEdit::Password);
        grid->addWidget(c1, 0, 0);
        grid->addWidget(e1, 0, 1);
        grid->addWidget(c2, 1, 0);
        grid->addWidget(e2, 1, 1);
        layout->addWidget(group);
    };
    box(m_adminBox, m_adminPasswordCaption, m_adminPassword, m_adminRetypeCaption, m_adminRetype);
    box(m_workerBox, m_workerPasswordCaption, m_workerPassword, m_workerRetypeCaption, m_workerRetype);
    auto* buttons = new QHBoxLayout;
    m_set = new QPushButton(this);
    m_cancel = new QPushButton(this);
    buttons->addWidget(m_set);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_adminPassword->setFocus();
    setWindowTitle(CBrandSpecific::getFinderWindowTitle());
    reloadString();
    connect(m_set, &QPushButton::pressed, this, &CUserAdministrationDialog::onOK);
    connect(m_cancel, &QPushButton::pressed, this, &CUserAdministrationDialog::onCancel);
}

void CUserAdministrationDialog::reloadString()
{
    m_adminBox->setTitle(tr("m_Administrator"));
    m_workerBox->setTitle(tr("m_Worker"));
    m_adminPasswordCaption->setText(tr("m_Password"));
    m_workerPasswordCaption->setText(tr("m_Password"));
    m_adminRetypeCaption->setText(tr("m_Retype Password"));
    m_workerRetypeCaption->setText(tr("m_Retype Password"));
    m_set->setText(tr("m_Set"));
    m_cancel->setText(tr("m_Cancel"));
    if (m_intro)
        m_intro->setText(tr("m_No administrator password is set yet. Set the administrator and worker passwords "
                            "before the finder starts."));
}

// The checks come before the first write, so a refused entry never leaves one role with a new
// password and the other with the old one. Mismatches are tested before emptiness: two empty
// fields match each other and are caught only by the loop below.
void CUserAdministrationDialog::onOK()
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    if (m_adminRetype->text() != m_adminPassword->text()) {
        FinderUi::message(this, FinderUi::NoIcon, title, tr("m_Administrator PassWord Mismatch"));
        // The echo is hidden, so the user cannot see which of the two is mistyped; both are
        // cleared and entered again.
        m_adminPassword->clear();
        m_adminRetype->clear();
        m_adminPassword->setFocus();
        return;
    }
    if (m_workerRetype->text() != m_workerPassword->text()) {
        FinderUi::message(this, FinderUi::NoIcon, title, tr("m_Worker PassWord Mismatch"));
        m_workerPassword->clear();
        m_workerRetype->clear();
        m_workerPassword->setFocus();
        return;
    }
    // An empty password would let anyone in.
    for (QLineEdit* edit : {m_adminPassword, m_workerPassword}) {
        if (!edit->text().isEmpty())
            continue;
        FinderUi::message(this, FinderUi::Warning, title, tr("m_A password must not be empty"));
        edit->setFocus();
        return;
    }
    CFinderContext* context = CFinderContext::getInstance();
    CPreferences* prefs = context->finderPreferences();
    prefs->setStringValue(QStringLiteral("admin"), QStringLiteral("administrator_password"),
                          CTarrow::encrypt(m_adminPassword->text(), true));
    prefs->setStringValue(QStringLiteral("admin"), QStringLiteral("worker_password"),
                          CTarrow::encrypt(m_workerPassword->text(), true));
    // "user" is the logged-out name. The login dialog compares the remembered name with "worker"
    // alone, so it next opens on the administrator entry.
    prefs->setStringValue(QStringLiteral("RememberMe"), QStringLiteral("CurrentUser"), QStringLiteral("user"));
    for (QLineEdit* edit : {m_adminPassword, m_adminRetype, m_workerPassword, m_workerRetype})
        edit->clear();
    // With a main window the logout goes through it; without one the role is reset here.
    if (CZentoFind* window = context->mainWindow())
        window->onLogoutAct();
    else
        context->setCurrentUser(QStringLiteral("user"));
    // A failed save does not undo the new hashes: they are in the preferences already, so the
    // dialog still closes as accepted.
    if (!context->saveFinderPreferences())
        FinderUi::message(this, FinderUi::Warning, title,
                          tr("m_The passwords could not be saved; they hold for this session only."));
    accept();
}

// The result comes from asking needsPasswords() again, not from how the dialog was closed: a
// cancelled dialog stores nothing, so the answer is false and the caller can refuse to go on.
bool CUserAdministrationDialog::runFirstStart()
{
    CFinderContext* context = CFinderContext::getInstance();
    if (!context->needsPasswords())
        return true;
    CLogger::displayMessage(QStringLiteral("No administrator password stored: asking for the passwords"),
                            QStringLiteral("LOG_INFO"));
    CUserAdministrationDialog dialog(nullptr, true);
    FinderUi::exec(&dialog);
    return !context->needsPasswords();
}

// Nothing has been written at this point, since onOK() alone stores passwords.
void CUserAdministrationDialog::onCancel()
{
    reject();
}

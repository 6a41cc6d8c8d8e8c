#pragma once

#include <ITranslatable.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Logs in as administrator or worker: the typed password is verified against
// the salted hash stored in the finder preferences.
class CLoginDialog : public QDialog, public ITranslatable
{
    Q_OBJECT

public:
    CLoginDialog(QWidget* parent, bool administratorOnly);
    void reloadString() override;

    QComboBox* userType() const { return m_userType; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* rememberBox() const { return m_remember; }

public slots:
    void onOK();

private:
    QComboBox* m_userType;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QGroupBox* m_loginBox;
    QLabel* m_userTypeCaption;
    QLabel* m_passwordCaption;
    QCheckBox* m_remember;
    QLabel* m_rememberCaption;
};

// Sets new passwords for the administrator and the worker. Both must be given
// (no empty password); on first start the dialog explains why it comes first.
class CUserAdministrationDialog : public QDialog, public ITranslatable
{
    Q_OBJECT

public:
    explicit CUserAdministrationDialog(QWidget* parent = nullptr, bool firstStart = false);
    // When no administrator password is stored, asks for both passwords before
    // anything else; true once a valid administrator password is stored.
    static bool runFirstStart();
    void reloadString() override;

    QLineEdit* adminPassword() const { return m_adminPassword; }
    QLineEdit* adminRetype() const { return m_adminRetype; }
    QLineEdit* workerPassword() const { return m_workerPassword; }
    QLineEdit* workerRetype() const { return m_workerRetype; }

public slots:
    void onOK();
    void onCancel();

private:
    QLabel* m_adminPasswordCaption;
    QLabel* m_adminRetypeCaption;
    QLineEdit* m_adminPassword;
    QLineEdit* m_adminRetype;
    QGroupBox* m_adminBox;
    QLabel* m_workerPasswordCaption;
    QLabel* m_workerRetypeCaption;
    QLineEdit* m_workerPassword;
    QLineEdit* m_workerRetype;
    QGroupBox* m_workerBox;
    QPushButton* m_set;
    QPushButton* m_cancel;
    bool m_firstStart = false;
    QLabel* m_intro = nullptr;
};

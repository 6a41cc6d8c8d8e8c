#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

// Asks for the mode ("view", "config", "offline") and the user of an auto-start
// batch file. Without an active sensor only the offline mode can be chosen.
class CAutoStartFileDialog : public QDialog
{
    Q_OBJECT

public:
    CAutoStartFileDialog(bool activeSensor, QWidget* parent = nullptr);
    ~CAutoStartFileDialog() override;

    QString mode() const;
    QString user() const;
    QButtonGroup* modeGroup() const { return m_modeGroup; }
    QButtonGroup* userGroup() const { return m_userGroup; }
    QGroupBox* modeBox() const { return m_modeBox; }
    QGroupBox* userBox() const { return m_userBox; }

private slots:
    void onModeChanged(int id);

private:
    QButtonGroup* m_modeGroup;
    QButtonGroup* m_userGroup;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QGroupBox* m_modeBox;
    QGroupBox* m_userBox;
};

#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QPushButton;
class QTableWidget;
struct SensorInfo;

// Every property the finder knows of one sensor, as a Name/Value table that can
// be copied to the clipboard.
class CSensorInfoDialog : public QDialog
{
    Q_OBJECT

public:
    CSensorInfoDialog(SensorInfo* sensor, QWidget* parent = nullptr);
    QTableWidget* table() const { return m_table; }
    QString tableText() const;

public slots:
    void onCopy();

private:
    // Name and value of each row the dialog shows for the sensor.
    static QList<QPair<QString, QString>> rowsFor(const SensorInfo& sensor);
    void fill(const SensorInfo& sensor);

    QTableWidget* m_table;
    QPushButton* m_ok;
    QPushButton* m_copy;
};

// The root folder of the job set files ("general"/"jobset_path").
class CJobSetConfigurationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CJobSetConfigurationDialog(QWidget* parent = nullptr);
    void reloadString();
    QString pathText() const;

public slots:
    void onOK();
    void onBrowse();

private:
    class QLineEdit* m_pathEdit;
    QPushButton* m_browse;
    QPushButton* m_set;
    QPushButton* m_cancel;
    class QGroupBox* m_group;
    QString m_path;
};

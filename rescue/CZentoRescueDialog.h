#pragma once

#include <SensorInfo.h>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QRadioButton;
class QSpinBox;

// The rescue program's window. With the MAC field empty every sensor request
// only shows the sensor's current settings; with a MAC entered, that sensor's
// request is answered at once with the settings of the form.
class CZentoRescueDialog : public QDialog
{
    Q_OBJECT

public:
    static CZentoRescueDialog* getInstance();
    static CZentoRescueDialog* existingInstance();
    static void destroyInstance();

    // Keeps the record, shows its details and answers it when its MAC is the one entered.
    void setSensorInfo(const SensorInfo& info);

    // "255.255.255.000": the mask of a prefix length, three digits per part.
    static QString maskText(int prefixLength);
    // The number of one bits of a dotted mask.
    static int maskToPrefixLength(const QString& maskText);

public slots:
    void onSend();
    void onClear();
    void onMAC_Click(const QString& text);
    void onSubnetMaskChanged(int prefixLength);
    void onNewSensorSettingsChanged();

private:
    // Parts of the dialog, built by the constructor.
    QHBoxLayout* buildMacRow();
    QGroupBox* buildSettingsBox();
    QGroupBox* buildStartupBox();
    void buildReceivedArea();
    QHBoxLayout* buildButtonRow();
    void showSettings();
    CZentoRescueDialog();
    bool collectSettings();
    void setMacBackground(const QColor& colour);

    SensorInfo m_info;
    QLineEdit* m_mac = nullptr;
    QLineEdit* m_ip = nullptr;
    QSpinBox* m_maskSpin = nullptr;
    QLineEdit* m_mask = nullptr;
    QLineEdit* m_gateway = nullptr;
    QCheckBox* m_dhcp = nullptr;
    QRadioButton* m_permanent = nullptr;
    QRadioButton* m_temporary = nullptr;
    QRadioButton* m_noChange = nullptr;
    QCheckBox* m_stopFirmware = nullptr;
    QCheckBox* m_deleteJobs = nullptr;
    QPlainTextEdit* m_received = nullptr;
    QLabel* m_sent = nullptr;
};

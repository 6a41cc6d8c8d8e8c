/*
 * Declares a dialog that is filled through its constructor and setters, then read through its
 * getters after it was accepted. Widgets hold the entered values; only the MAC address is kept
 * separately, since it is not shown.
 */
#pragma once

#include <ITranslatable.h>

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The network settings of one sensor: address, mask (as prefix length and
// dotted text), gateway, DHCP and name, checked before they are accepted.
class CSetDialog : public QDialog, public ITranslatable
{
    Q_OBJECT

public:
    CSetDialog(const QString& ipText, const QString& maskText, const QString& gatewayText, const QString& name,
               int prefixLength, QWidget* parent = nullptr);
    void reloadString() override;

    void setDhcp(bool on);
    // Set this before the user can press Set: the duplicate address check uses it to recognise the
    // sensor's own list entry.
    void setMacAddress(const QString& macText) { m_macText = macText; }
    QString ipAddress() const;
    QString subnetMask() const;
    QString gateway() const;
    QString sensorName() const;
    bool isDhcp() const;
    int prefixLength() const;
    // Needs no dialog instance; pass 1 to 32.
    static QString maskTextOf(int prefixLength);

    // Widgets for tests.
    QLineEdit* ipEdit() const { return m_ipEdit; }
    QLineEdit* gatewayEdit() const { return m_gatewayEdit; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QCheckBox* dhcpBox() const { return m_dhcp; }

public slots:
    void onSet();
    void onMaskSpinChange(int prefixLength);
    void onDHCPChanged(bool checked);

private:
    // Not a pure query: it can overwrite the gateway field.
    QString addressProblem();

    QLabel* m_ipLabel;
    QLabel* m_maskLabel;
    QLabel* m_gatewayLabel;
    QLabel* m_nameLabel;
    QLabel* m_dhcpLabel;
    QLineEdit* m_ipEdit;
    QLineEdit* m_maskEdit;
    QLineEdit* m_gatewayEdit;
    QLineEdit* m_nameEdit;
    QPushButton* m_setButton;
    QPushButton* m_cancelButton;
    QCheckBox* m_dhcp;
    class QSpinBox* m_maskSpin;
    QString m_macText;
};

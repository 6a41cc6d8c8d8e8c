/*
 * Lets the user edit one sensor's network settings and closes with success only once they have
 * passed a chain of checks. The prefix length in the spin box drives the dotted mask text, and the
 * DHCP box locks the address fields. Pressing Set runs onSet, which asks addressProblem for the
 * first address error, then checks the name, and calls accept last. Callers read the results
 * through the getters, which return what the widgets hold at that moment.
 */
#include "CSetDialog.h"

#include "CDataManager.h"
#include "CFinderContext.h"
#include "CMainWidget.h"
#include "FinderUi.h"

#include <CBrandSpecific.h>
#include <CTarrow.h>
#include <SensorInfo.h>

#include <QCheckBox>
#include <QHostAddress>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CSetDialog::CSetDialog(const QString& ipText, const QString& maskText, const QString& gatewayText, const QString& name,
                       int prefixLength, QWidget* parent)
    : QDialog(parent)
{
    m_ipLabel = new QLabel(this);
    m_maskLabel = new QLabel(this);
    m_gatewayLabel = new QLabel(this);
    m_nameLabel = new QLabel(this);
    m_dhcpLabel = new QLabel(this);
    m_ipEdit = new QLineEdit(this);
    m_maskEdit = new QLineEdit(this);
    m_gatewayEdit = new QLineEdit(this);
    m_nameEdit = new QLineEdit(this);
    m_setButton = new QPushButton(this);
    m_cancelButton = new QPushButton(this);
    m_dhcp = new QCheckBox(this);
    m_maskSpin = new QSpinBox(this);
    // Prefixes above 30 leave no room for two hosts beside the network and broadcast address. The
    // range also keeps maskTextOf within the values it handles.
    m_maskSpin->setRange(1, 30);
    m_maskSpin->setMinimumWidth(110);
    for (QLineEdit* edit : {m_ipEdit, m_maskEdit, m_gatewayEdit}) {
        // With this mask an empty field reads as "...", not as an empty string, so isEmpty would
        // not detect it.
        edit->setInputMask(QStringLiteral("000.000.000.000"));
        FinderUi::startEmptyMaskAtFront(edit);
    }
    // The mask text follows the spin box and cannot be typed, so the two cannot drift apart
    // through user input.
    m_maskEdit->setReadOnly(true);
    m_maskEdit->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(m_ipLabel, 0, 0);
    grid->addWidget(m_maskLabel, 1, 0);
    grid->addWidget(m_gatewayLabel, 2, 0);
    grid->addWidget(m_dhcpLabel, 3, 0);
    grid->addWidget(m_nameLabel, 4, 0);
    grid->addWidget(m_ipEdit, 0, 1);
    grid->addWidget(m_maskSpin, 1, 1);
    grid->addWidget(m_gatewayEdit, 2, 1);
    grid->addWidget(m_dhcp, 3, 1);
    grid->addWidget(m_nameEdit, 4, 1);
    grid->addWidget(m_maskEdit, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_setButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    reloadString();

    connect(m_setButton, &QPushButton::pressed, this, &CSetDialog::onSet);
    connect(m_cancelButton, &QPushButton::pressed, this, &CSetDialog::reject);
    connect(m_maskSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CSetDialog::onMaskSpinChange);
    connect(m_dhcp, &QCheckBox::clicked, this, &CSetDialog::onDHCPChanged);
    m_ipEdit->setText(ipText);
    m_maskEdit->setText(maskText);
    m_gatewayEdit->setText(gatewayText);
    m_nameEdit->setText(name);
    m_maskSpin->setValue(prefixLength);
}

void CSetDialog::reloadString()
{
    m_ipLabel->setText(tr("m_lIPAddress"));
    m_maskLabel->setText(tr("m_lMask"));
    m_gatewayLabel->setText(tr("m_lGateway"));
    m_nameLabel->setText(tr("m_lName"));
    m_dhcpLabel->setText(tr("m_DHCP"));
    m_setButton->setText(tr("m_Set"));
    m_cancelButton->setText(tr("m_Cancel"));
}

void CSetDialog::setDhcp(bool on)
{
    // The clicked signal comes from user action only, so setChecked would not update the fields;
    // the slot is therefore called by hand.
    const QSignalBlocker blocker(m_dhcp);
    m_dhcp->setChecked(on);
    onDHCPChanged(on);
}

void CSetDialog::onDHCPChanged(bool checked)
{
    // The name stays editable, because onSet demands one when DHCP is on.
    m_ipEdit->setEnabled(!checked);
    m_maskSpin->setEnabled(!checked);
    m_gatewayEdit->setEnabled(!checked);
}

QString CSetDialog::maskTextOf(int prefixLength)
{
    int index;
    int bits;
    if (prefixLength <= 8) {
        index = 0;
        bits = prefixLength;
    } else if (prefixLength <= 16) {
        index = 1;
        bits = prefixLength % 8;
    } else if (prefixLength <= 24) {
        index = 2;
        bits = prefixLength % 8;
    } else {
        index = 3;
        bits = prefixLength % 8;
    }
    if (bits == 0)
        bits = 8;
    // Each pass shifts right and sets the top bit, so the value grows from the left: 128, 192,
    // 224, 240 and so on up to 255. The starting 1 is shifted out in the first pass.
    int value = 1;
    for (int i = 0; i < bits; ++i)
        value = (value >> 1) | 128;
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        const int byte = i < index ? 255 : i == index ? value : 0;
        // Three digits per octet fill the input mask of the field without gaps.
        parts << QStringLiteral("%1").arg(byte, 3, 10, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char('.'));
}

void CSetDialog::onMaskSpinChange(int prefixLength)
{
    m_maskEdit->setText(maskTextOf(prefixLength));
}

QString CSetDialog::ipAddress() const
{
    return m_ipEdit->text();
}
QString CSetDialog::subnetMask() const
{
    return m_maskEdit->text();
}
QString CSetDialog::gateway() const
{
    return m_gatewayEdit->text();
}
QString CSetDialog::sensorName() const
{
    return m_nameEdit->text();
}
bool CSetDialog::isDhcp() const
{
    return m_dhcp->isChecked();
}
int CSetDialog::prefixLength() const
{
    return m_maskSpin->value();
}

// The first reason the entered address, mask and gateway cannot be sent;
// empty when they can. A gateway that is no address becomes the sensor's own.
QString CSetDialog::addressProblem()
{
    const QString ipText = ipAddress();
    const QString maskText = subnetMask();
    // Against the emulator (sensors on loopback) a loopback address is a sensor's
    // own; the range checks below still refuse its network and broadcast address.
    CMainWidget* widget = CFinderContext::getInstance()->mainWidget();
    // There may be no main widget; then the sensor counts as not emulated, and the search for
    // duplicate addresses below is skipped.
    const bool emulated = widget && widget->dataManager()->endpoints().loopbackSensors();
    const auto emulatedHost = [&](const QString& text) {
        return emulated && QHostAddress(CTarrow::stringToIp(text)).isLoopback();
    };
    if (!emulatedHost(ipText) && !CTarrow::validateIP(1, ipText, maskText))
        return tr("m_Invalid IP address at IP address");
    if (!CTarrow::validateIP(2, maskText, QString()))
        return tr("m_Invalid IP address at mask");
    if (!emulatedHost(ipText) && !CTarrow::validateIPWithSubnetMask(ipText, maskText))
        return tr("m_The combination of IP address and subnet mask is invalid.");
    // This changes the field the user sees, and it must happen before the range check, which reads
    // the gateway again. The replacement stays even if a later check refuses the input.
    if (!emulatedHost(gateway()) && !CTarrow::validateIP(3, gateway(), QString()))
        m_gatewayEdit->setText(ipText);
    const quint32 ip = CTarrow::stringToIp(ipText);
    // The result is kept while the duplicate check runs, so an address already in use is reported
    // ahead of a range problem.
    const int range = CTarrow::validateIPAndMaskAndGateway(ip, CTarrow::stringToIp(maskText), CTarrow::stringToIp(gateway()));
    if (widget) {
        quint64 ownMac = 0;
        // The sensor being edited is in the list too; its MAC address goes along so that it can be
        // told apart from the others.
        CTarrow::parseMacAddress(m_macText, ownMac);
        if (!CTarrow::checkSensorWithSameIP(ip, *widget->dataManager()->sensorList(), ownMac))
            return tr("m_Multiple sensors exist with same IP: %1").arg(CTarrow::ipToString(ip));
    }
    if (range == 1)
        return tr("m_IP address should not be network address or broadcast address");
    if (range == 2)
        return tr("m_Gateway should not be network address or broadcast address");
    if (range == 3)
        return tr("m_IP address and Gateway should be in same network address");
    return QString();
}

void CSetDialog::onSet()
{
    const QString title = CBrandSpecific::getFinderWindowTitle();
    if (isDhcp() && sensorName().isEmpty()) {
        FinderUi::message(this, FinderUi::Warning, title, tr("m_Please enter sensor name"));
        return;
    }
    const QString problem = addressProblem();
    if (!problem.isEmpty()) {
        FinderUi::message(this, FinderUi::Warning, title, problem);
        return;
    }
    // The name goes out one byte per character (Latin-1): any other character
    // would reach the sensor as '?' while the change is reported as made.
    QStringList unstorable;
    // Works on whole code points, so a character outside the 16-bit range is tested and shown as
    // one. "ü" (U+00FC) passes, "€" (U+20AC) is refused, and a repeated character is listed once.
    for (const uint c : sensorName().toUcs4()) {
        const QString text = QString::fromUcs4(&c, 1);
        if (c > 0xFF && !unstorable.contains(text))
            unstorable << text;
    }
    if (!unstorable.isEmpty()) {
        FinderUi::message(this, FinderUi::Warning, title,
                          tr("m_The sensor name holds characters the sensor cannot store: %1")
                              .arg(unstorable.join(QLatin1Char(' '))));
        return;
    }
    // No by default: Enter, pressed by habit, keeps the name from going out.
    if (!CTarrow::isKorvexNameValid(sensorName())
        && FinderUi::message(this, FinderUi::Warning, title, tr("m_Sensor name is not DNS compliant.\nDo you want to continue?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    // Reached only after the checks above, so an accepted dialog means that the values passed or
    // that the user confirmed the name warning.
    accept();
}

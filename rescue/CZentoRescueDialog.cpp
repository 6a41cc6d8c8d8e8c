/*
 * Shows each sensor request in a log box and, when its MAC equals the one typed into the form,
 * answers it at once with the form's values. The path runs from setSensorInfo, which keeps the
 * record in m_info, through onSend and collectSettings, which copy the form into the
 * CRescueSettings singleton, to buildResponse and CDataManager::send. m_info must be set before
 * onSend runs, because it supplies both the MAC to compare and the fallback for address fields
 * that cannot be read. The window is created on first use, and its constructor builds the controls
 * before showSettings fills them.
 */
#include "CZentoRescueDialog.h"

#include "CDataManager.h"
#include "CRescueSettings.h"
#include "CZentoRescue.h"

#include <CTarrow.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Null until getInstance creates the window and again after destroyInstance. The dialog has no
// parent widget, so destroyInstance is what deletes it.
CZentoRescueDialog* s_instance = nullptr;

// Only marked for translation here; the constructor looks it up with tr(). The context named in
// the macro must stay the class name, or that lookup finds no translation.
const char* const usage =
    QT_TRANSLATE_NOOP("CZentoRescueDialog",
                      "Retrieving settings from sensor:\n (1) Leave field 'MAC address of sensor' blank.\n (2) Restart "
                      "sensor either by re-powering or via soft reset (ZentoFind -> File).\n (3) Settings of sensor "
                      "will be displayed in field 'Received data'.\n\n Changing settings of sensor:\n (1) Insert MAC "
                      "address of sensor in field 'MAC address of sensor'.\n (2) Select new settings and startup "
                      "behaviour of sensor.\n (3) Restart sensor either by re-powering or via soft reset (ZentoFind "
                      "-> File).\n Attention: Data displayed in field 'Received data' is previous setting, not new "
                      "setting in case that DHCP is disabled.");

// A sensor name comes from the network: control characters would let it start
// lines of its own in the details, so they are shown as '?'.
QString printable(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // Line breaks and tabs are in this category: a name "cell", new line, "1" becomes "cell?1"
        // and stays on one row.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return out;
}

// A dotted address as the IPv4 value; leading zeros of the fixed-width fields are decimal.
bool readAddress(const QLineEdit* edit, quint32& value)
{
    bool ok = false;
    // On failure `value` keeps what the caller put in, which collectSettings uses to pass the
    // sensor's own address as the fallback.
    const quint32 v = CTarrow::stringToIp(edit->text().remove(QLatin1Char(' ')), &ok);
    if (ok)
        value = v;
    return ok;
}

// A click places the cursor where it lands: in an empty masked field that is
// its end, beyond the last part, where typing either fills only the last part
// or is refused. There the field is filled from its start.
class EmptyMaskAtFront : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The press has already placed the cursor by the time of the release, so moving it now
        // lasts. A selection made by dragging is left alone.
        if (edit && e->type() == QEvent::MouseButtonRelease && !edit->hasSelectedText()) {
            const QString text = edit->text();
            // An empty address field still reads as its separators, so emptiness is judged by the
            // absence of letters and digits, not by isEmpty().
            if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
                edit->setCursorPosition(0);
        }
        // The event is passed on, since the line edit still needs the release for its own
        // handling.
        return false;
    }
};

// The edit is the filter's parent, so the filter is deleted together with it.
void startEmptyMaskAtFront(QLineEdit* edit) { edit->installEventFilter(new EmptyMaskAtFront(edit)); }
} // namespace

CZentoRescueDialog* CZentoRescueDialog::getInstance()
{
    if (!s_instance)
        s_instance = new CZentoRescueDialog;
    return s_instance;
}

// Creates nothing and may return null, so a late sensor request or message does not bring up a new
// window.
CZentoRescueDialog* CZentoRescueDialog::existingInstance()
{
    return s_instance;
}

void CZentoRescueDialog::destroyInstance()
{
    delete s_instance;
    // Reset so that a later getInstance creates a new dialog instead of returning a dangling
    // pointer.
    s_instance = nullptr;
}

CZentoRescueDialog::CZentoRescueDialog()
    : QDialog(nullptr)
{
    // Set for the whole application, which takes ownership of the style; create() returns null if
    // the style is not available, and the current one then stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);

    auto* usageBox = new QGroupBox(tr("m_Usage"), this);
    auto* usageLayout = new QVBoxLayout(usageBox);
    usageLayout->addWidget(new QLabel(tr(usage), usageBox));
    QHBoxLayout* macRow = buildMacRow();
    QGroupBox* settingsBox = buildSettingsBox();
    QGroupBox* startupBox = buildStartupBox();
    buildReceivedArea();
    QHBoxLayout* buttons = buildButtonRow();

    // The two settings boxes side by side keep the window within a 1280x800 screen.
    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(settingsBox, 3);
    settingsRow->addWidget(startupBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(usageBox);
    layout->addLayout(macRow);
    layout->addLayout(settingsRow);
    layout->addWidget(new QLabel(tr("m_Received data:"), this));
    // The only stretch in this layout: extra window height goes to the received data.
    layout->addWidget(m_received, 1);
    layout->addWidget(m_sent);
    layout->addLayout(buttons);
    // Opens at the minimum height plus two text lines, which the received box gains through its
    // stretch.
    resize(qMax(minimumSizeHint().width(), sizeHint().width()), minimumSizeHint().height() + m_received->fontMetrics().lineSpacing() * 2);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    setWindowTitle(tr("m_KORVEX ZentoRescue"));

    // Runs before the connections below, so filling the form does not trigger onSubnetMaskChanged
    // and the mask field keeps the stored mask as showSettings wrote it.
    showSettings();

    connect(m_mac, &QLineEdit::textChanged, this, &CZentoRescueDialog::onMAC_Click);
    connect(m_maskSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CZentoRescueDialog::onSubnetMaskChanged);
    for (QRadioButton* radio : {m_permanent, m_temporary, m_noChange})
        connect(radio, &QRadioButton::clicked, this, &CZentoRescueDialog::onNewSensorSettingsChanged);
}

// The sensor to answer, by its MAC address.
QHBoxLayout* CZentoRescueDialog::buildMacRow()
{
    auto* macRow = new QHBoxLayout;
    macRow->addWidget(new QLabel(tr("m_MAC address of sensor"), this));
    m_mac = new QLineEdit(this);
    m_mac->setObjectName(QStringLiteral("mac"));
    // Accepts hex digits and turns them to upper case; the dashes are fixed and unfilled places
    // are spaces. collectSettings has to strip both.
    m_mac->setInputMask(QStringLiteral(">HH-HH-HH-HH-HH-HH;"));
    startEmptyMaskAtFront(m_mac);
    macRow->addWidget(m_mac);
    return macRow;
}

// What the sensor sent and what was answered; the box grows with the window,
// which must fit a 1280x800 screen.
void CZentoRescueDialog::buildReceivedArea()
{
    // plain text: a sensor name is shown as it is, never as markup
    m_received = new QPlainTextEdit(this);
    m_received->setObjectName(QStringLiteral("received"));
    m_received->setReadOnly(true);
    m_received->setMinimumHeight(m_received->fontMetrics().lineSpacing() * 5);
    m_received->setMinimumWidth(m_received->fontMetrics().averageCharWidth() * 60);
    m_sent = new QLabel(this);
    m_sent->setObjectName(QStringLiteral("sent"));
    // Without wrapping, the long answer line would widen the minimum width of the window.
    m_sent->setWordWrap(true);
}

QHBoxLayout* CZentoRescueDialog::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* clear = new QPushButton(tr("m_Clear"), this);
    clear->setObjectName(QStringLiteral("clear"));
    auto* quit = new QPushButton(tr("m_Quit"), this);
    quit->setObjectName(QStringLiteral("quit"));
    buttons->addWidget(clear);
    buttons->addWidget(quit);
    // Closing the last window ends the event loop by Qt's default, which lets main() go on to its
    // clean-up.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &CZentoRescueDialog::onClear);
    return buttons;
}

// The new network settings: address, mask, gateway, DHCP and how long they hold.
QGroupBox* CZentoRescueDialog::buildSettingsBox()
{
    auto* settingsBox = new QGroupBox(tr("m_New sensor settings"), this);
    auto* settingsLayout = new QVBoxLayout(settingsBox);
    auto* form = new QFormLayout;
    m_ip = new QLineEdit(settingsBox);
    m_ip->setObjectName(QStringLiteral("ip"));
    // Digits are optional in this mask, so a part may have one to three of them, and the field may
    // stay empty.
    m_ip->setInputMask(QStringLiteral("000.000.000.000;"));
    startEmptyMaskAtFront(m_ip);
    form->addRow(tr("m_IP address"), m_ip);
    auto* maskRow = new QHBoxLayout;
    m_maskSpin = new QSpinBox(settingsBox);
    m_maskSpin->setObjectName(QStringLiteral("maskSpin"));
    // The spin box clamps values outside this range, including those set by showSettings.
    m_maskSpin->setRange(1, 30);
    m_mask = new QLineEdit(settingsBox);
    m_mask->setObjectName(QStringLiteral("mask"));
    m_mask->setInputMask(QStringLiteral("000.000.000.000;"));
    // Display only for the user: the text follows m_maskSpin, yet this field, not the spin box, is
    // what collectSettings reads.
    m_mask->setEnabled(false);
    maskRow->addWidget(m_maskSpin);
    maskRow->addWidget(m_mask);
    form->addRow(tr("m_Subnet mask"), maskRow);
    m_gateway = new QLineEdit(settingsBox);
    m_gateway->setObjectName(QStringLiteral("gateway"));
    m_gateway->setInputMask(QStringLiteral("000.000.000.000;"));
    startEmptyMaskAtFront(m_gateway);
    form->addRow(tr("m_Gateway"), m_gateway);
    settingsLayout->addLayout(form);
    m_dhcp = new QCheckBox(tr("m_DHCP active"), settingsBox);
    m_dhcp->setObjectName(QStringLiteral("dhcp"));
    settingsLayout->addWidget(m_dhcp);
    // The three buttons share settingsBox as parent, which makes them exclusive: checking one
    // unchecks the others.
    m_permanent = new QRadioButton(tr("m_Permanent settings"), settingsBox);
    m_permanent->setObjectName(QStringLiteral("permanent"));
    m_temporary = new QRadioButton(tr("m_Temporary settings"), settingsBox);
    m_temporary->setObjectName(QStringLiteral("temporary"));
    m_noChange = new QRadioButton(tr("m_No change"), settingsBox);
    m_noChange->setObjectName(QStringLiteral("noChange"));
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_permanent);
    modeRow->addWidget(m_temporary);
    modeRow->addWidget(m_noChange);
    modeRow->addStretch(1);
    settingsLayout->addLayout(modeRow);
    return settingsBox;
}

// What the sensor does at start-up.
QGroupBox* CZentoRescueDialog::buildStartupBox()
{
    auto* startupBox = new QGroupBox(tr("m_Startup behaviour"), this);
    auto* startupLayout = new QVBoxLayout(startupBox);
    m_stopFirmware = new QCheckBox(tr("m_Stop sensor firmware"), startupBox);
    m_stopFirmware->setObjectName(QStringLiteral("stopFirmware"));
    m_deleteJobs = new QCheckBox(tr("m_Delete jobs on sensor"), startupBox);
    m_deleteJobs->setObjectName(QStringLiteral("deleteJobs"));
    startupLayout->addWidget(m_stopFirmware);
    startupLayout->addWidget(m_deleteJobs);
    startupLayout->addStretch(1);
    return startupBox;
}

// The controls show the stored settings.
void CZentoRescueDialog::showSettings()
{
    const CRescueSettings* settings = CRescueSettings::getInstance();
    m_ip->setText(QHostAddress(settings->ipAddress()).toString());
    m_mask->setText(QHostAddress(settings->subnetMask()).toString());
    m_gateway->setText(QHostAddress(settings->gateway()).toString());
    m_maskSpin->setValue(maskToPrefixLength(QHostAddress(settings->subnetMask()).toString()));
    m_dhcp->setChecked(settings->dhcp());
    // Any value other than 1 and 2 is shown as temporary; collectSettings maps the buttons back to
    // 1, 2 and 0.
    switch (settings->startupBehaviour()) {
    case 1:
        m_permanent->setChecked(true);
        break;
    case 2:
        m_noChange->setChecked(true);
        break;
    default:
        m_temporary->setChecked(true);
        break;
    }
    // Called by hand because setChecked does not emit clicked. It must follow the DHCP line above,
    // since "no change" unticks that box whatever was stored.
    onNewSensorSettingsChanged();
    m_stopFirmware->setChecked(settings->stopFirmware());
    m_deleteJobs->setChecked(settings->deleteJobs());
}

QString CZentoRescueDialog::maskText(int prefixLength)
{
    const quint32 mask = CTarrow::prefixLengthToMask(prefixLength);
    QStringList parts;
    for (int shift = 24; shift >= 0; shift -= 8)
        parts << QStringLiteral("%1").arg((mask >> shift) & 0xFF, 3, 10, QLatin1Char('0'));
    return parts.join(QLatin1Char('.'));
}

int CZentoRescueDialog::maskToPrefixLength(const QString& maskText)
{
    const QStringList parts = maskText.left(16).split(QLatin1Char('.'));
    quint32 mask = 0;
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        mask |= (parts.at(i).trimmed().toUInt() & 0xFF) << (24 - 8 * i);
    return qPopulationCount(mask);
}

void CZentoRescueDialog::onNewSensorSettingsChanged()
{
    if (m_noChange->isChecked()) {
        // The tick is not remembered: choosing another mode later enables the box again but leaves
        // it unticked.
        m_dhcp->setChecked(false);
        m_dhcp->setEnabled(false);
    } else {
        m_dhcp->setEnabled(true);
    }
}

void CZentoRescueDialog::onSubnetMaskChanged(int prefixLength)
{
    m_mask->setText(maskText(prefixLength));
}

void CZentoRescueDialog::setMacBackground(const QColor& colour)
{
    // Changes a copy of the palette and sets it back, so the field's other colours stay as they
    // are.
    QPalette palette = m_mac->palette();
    palette.setColor(m_mac->backgroundRole(), colour);
    m_mac->setPalette(palette);
}

void CZentoRescueDialog::onMAC_Click(const QString&)
{
    // Any edit of the MAC takes back the red that collectSettings sets when a request arrives with
    // the field empty.
    setMacBackground(Qt::white);
}

void CZentoRescueDialog::onClear()
{
    setMacBackground(Qt::white);
    // Only the log is emptied; m_info, the form and the last answer in m_sent stay.
    m_received->clear();
}

void CZentoRescueDialog::setSensorInfo(const SensorInfo& info)
{
    // Stored first, because onSend below compares and falls back on this record.
    m_info = info;
    const QString sep = QStringLiteral("\t=  ");
    QString details = QStringLiteral("\n") + tr("m_****** KORVEX details start ******") + QStringLiteral("\n\n");
    const QList<QPair<QString, QString>> rows{
        {tr("m_MAC address"), CTarrow::getMacAddress(info.m_macAddress)},
        {tr("m_IP address"), QHostAddress(info.m_ipAddress).toString()},
        {tr("m_Subnet mask"), QHostAddress(info.m_subnetMask).toString()},
        {tr("m_Gateway"), QHostAddress(info.m_gateway).toString()},
        {tr("m_Sensor name"), printable(info.m_sensorName)},
        {tr("m_DHCP"), info.m_dhcp ? tr("m_Enabled") : tr("m_Disabled")}};
    // The "=" column stands at one tab stop behind the widest name, in the
    // box's own (proportional) font and language.
    const QFontMetrics metrics(m_received->font());
    int widest = 0;
    for (const auto& row : rows)
        widest = qMax(widest, metrics.horizontalAdvance(row.first));
    // The stop must lie beyond the widest name so that one tab brings every row to the same
    // column: with a widest name of 90 pixels and an average character of 7 it stands at 104. It
    // applies to the whole box, so older details shift with it.
    m_received->setTabStopDistance(widest + 2 * metrics.averageCharWidth());
    for (const auto& row : rows)
        details += row.first + sep + row.second + QStringLiteral("\n");
    details += QStringLiteral("\n") + tr("m_******* KORVEX details end *******") + QStringLiteral("\n");
    // The details start one line below the first new block (they begin with a new line).
    const int start = (m_received->document()->isEmpty() ? 0 : m_received->blockCount()) + 1;
    // `start` had to be read before this call adds blocks. In an empty box the heading lands in
    // block 1, below the blank block 0; in a box of 12 blocks, numbered 0 to 11, it lands in block
    // 13.
    m_received->appendPlainText(details);
    // Runs for every request and returns early when the MAC does not match. It may append a result
    // line, so the scrolling has to come after it.
    onSend();
    // The newest details are shown from their first line: the end of the box,
    // where appending leaves the view, showed only the sensor's name and DHCP,
    // with its MAC and IP address scrolled away.
    m_received->verticalScrollBar()->setValue(m_received->verticalScrollBar()->maximum());
    // Coming from the bottom, the view scrolls up just until this line is visible, which leaves it
    // at the top; coming from above, it would stop with the line at the lower edge.
    m_received->setTextCursor(QTextCursor(m_received->document()->findBlockByNumber(start)));
    m_received->ensureCursorVisible();
}

// Returns false, with the stored settings untouched, when the MAC field is empty, unreadable or
// names another sensor. Only the empty field turns red.
bool CZentoRescueDialog::collectSettings()
{
    const QString macText = m_mac->displayText().remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    if (macText.isEmpty()) {
        setMacBackground(Qt::red);
        return false;
    }
    bool ok = false;
    // "00-1A-2B-3C-4D-5E" has become "001A2B3C4D5E" and is compared as the number 0x1A2B3C4D5E.
    const quint64 mac = macText.toULongLong(&ok, 16);
    if (!ok || mac != m_info.m_macAddress)
        return false;

    CRescueSettings* settings = CRescueSettings::getInstance();
    settings->setMac(mac);
    settings->setDhcp(m_dhcp->isChecked());
    settings->setStartupBehaviour(m_permanent->isChecked() ? 1 : m_noChange->isChecked() ? 2 : 0);
    settings->setStopFirmware(m_stopFirmware->isChecked());
    settings->setDeleteJobs(m_deleteJobs->isChecked());
    // Each address starts as the sensor's own value, and readAddress replaces it only if the field
    // can be read.
    quint32 ip = m_info.m_ipAddress;
    readAddress(m_ip, ip);
    settings->setIpAddress(ip);
    quint32 mask = m_info.m_subnetMask;
    readAddress(m_mask, mask);
    settings->setSubnetMask(mask);
    // an empty gateway keeps the sensor's own, as the address and mask do
    quint32 gateway = m_info.m_gateway;
    readAddress(m_gateway, gateway);
    settings->setGateway(gateway);
    return true;
}

void CZentoRescueDialog::onSend()
{
    if (!collectSettings())
        return;
    QByteArray response;
    // Validation happens here, after the form has been stored, so refused values remain in
    // CRescueSettings until the next matching request overwrites them.
    if (!CRescueSettings::getInstance()->buildResponse(response)) {
        // The refusal's message names the setting; the sensor has gone on
        // without an answer and asks again only when it starts again.
        const QString text = tr("m_%1: no answer sent to %2; correct the new settings and restart the sensor.")
                                 .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                      CTarrow::getMacAddress(m_info.m_macAddress));
        m_sent->setText(text);
        // The log keeps each result below its request, while m_sent holds just the latest one.
        m_received->appendPlainText(text);
        return;
    }
    if (CDataManager::getInstance()->send(response)) {
        setMacBackground(Qt::white);
        // The answer went out: say so, with what it carried.
        const CRescueSettings* settings = CRescueSettings::getInstance();
        // The values come from the stored settings, not the form, so a field left empty is
        // reported with the sensor's address that was sent in its place.
        const QString text = tr("m_%1: answer sent to %2 (IP address %3, subnet mask %4, gateway %5, DHCP %6).")
                                 .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), CTarrow::getMacAddress(m_info.m_macAddress),
                                      QHostAddress(settings->ipAddress()).toString(), QHostAddress(settings->subnetMask()).toString(),
                                      QHostAddress(settings->gateway()).toString(), settings->dhcp() ? tr("m_Enabled") : tr("m_Disabled"));
        m_sent->setText(text);
        m_received->appendPlainText(text);
    } else
        CZentoRescue::showMessage(tr("m_Broadcast failed"), windowTitle());
}

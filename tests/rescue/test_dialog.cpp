// The rescue dialog, offscreen, answering the emulated sensor on loopback.
#include "RescueFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Gives each test a running dialog and an emulated sensor whose received list is empty, so the
// responses counted later are those the test itself provoked. The dialog pointer does not own
// anything and is dangling once rescue is reset.
class RescueDialog : public RescueFixture
{
protected:
    // The base set-up comes first because role is used here. The announcement is awaited before
    // the list is cleared; otherwise it could arrive afterwards and be counted among the datagrams
    // of the test.
    void SetUp() override
    {
        RescueFixture::SetUp();
        rescue = std::make_unique<CZentoRescue>();
        rescue->start();
        dialog = CZentoRescueDialog::existingInstance();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitUntil([&] { return role->announcements() == 1; }));
        role->clearReceived();
    }
    void TearDown() override
    {
        rescue.reset(); // deletes the dialog, the manager and the settings
        RescueFixture::TearDown();
    }

    // Finds a widget by its object name. ASSERT cannot be used in a function that returns a value,
    // so a missing widget is reported by name and null is still returned to the caller.
    template <class W>
    W* w(const char* name)
    {
        W* found = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QColor macColour() { return w<QLineEdit>("mac")->palette().color(w<QLineEdit>("mac")->backgroundRole()); }
    // Sends a request to the port the manager is really bound to and returns once one more details
    // block has appeared. The pause at the end matters most to tests that expect no answer:
    // without it they could look before a wrong answer had arrived. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void request(const SensorInfo& s)
    {
        ASSERT_TRUE(role->sendTo(CRescueRole::buildRequest(s), CDataManager::getInstance()->localPort()));
        const int before = int(w<QPlainTextEdit>("received")->toPlainText().count(QStringLiteral("details end")));
        ASSERT_TRUE(waitUntil([&] {
            return w<QPlainTextEdit>("received")->toPlainText().count(QStringLiteral("details end")) > before;
        }));
        pump(50); // an answer, if any, reaches the sensor
    }
    // Clicks four pixels from the right edge, at half height. The events go straight to the widget
    // and are handled before sendEvent returns, so no window system is needed. On release the
    // button is named as the cause but no longer listed as held.
    static void clickNearEnd(QLineEdit* edit)
    {
        const QPoint at(edit->width() - 4, edit->height() / 2);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, edit->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &e);
        }
    }
    // Each character arrives as a key press that carries only its text, so it goes in at the
    // current cursor position. That is what the click test needs: setText would replace the
    // content wherever the cursor stood.
    static void type(QLineEdit* edit, const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &e);
        }
    }
    void enterMac(const char* text)
    {
        w<QLineEdit>("mac")->setText(QString::fromLatin1(text));
    }

    std::unique_ptr<CZentoRescue> rescue;
    CZentoRescueDialog* dialog = nullptr;
};

using RescueExchangeDialog = RescueFixture;

} // namespace

// DHCP is disabled here because the no-change start-up choice is selected; the next test shows the
// other two choices enabling it.
TEST_F(RescueDialog, StartsFromTheDialogDefaults)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("m_KORVEX ZentoRescue"));
    EXPECT_EQ(w<QLineEdit>("ip")->text(), QStringLiteral("192.168.100.100"));
    EXPECT_EQ(w<QLineEdit>("gateway")->text(), QStringLiteral("192.168.100.1"));
    EXPECT_EQ(w<QSpinBox>("maskSpin")->value(), 24);
    EXPECT_FALSE(w<QLineEdit>("mask")->isEnabled());
    EXPECT_TRUE(w<QRadioButton>("noChange")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("dhcp")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("dhcp")->isEnabled());
    EXPECT_FALSE(w<QCheckBox>("stopFirmware")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("deleteJobs")->isChecked());
}

TEST_F(RescueDialog, StartupChoiceGovernsDhcpAndSpinWritesTheMask)
{
    QCheckBox* dhcp = w<QCheckBox>("dhcp");
    w<QRadioButton>("permanent")->click();
    EXPECT_TRUE(dhcp->isEnabled());
    EXPECT_FALSE(dhcp->isChecked());
    dhcp->setChecked(true);
    // Going back to no change must clear the tick as well as disable the box, so that a DHCP
    // choice made earlier does not remain behind a disabled control.
    w<QRadioButton>("noChange")->click();
    EXPECT_FALSE(dhcp->isEnabled());
    EXPECT_FALSE(dhcp->isChecked());
    w<QRadioButton>("temporary")->click();
    EXPECT_TRUE(dhcp->isEnabled());

    // Each part of the mask is padded to three digits. A prefix of 17 is two full bytes and one
    // more bit, hence 255.255.128.000. The padded text must also convert back to the same prefix
    // length.
    const struct
    {
        int prefix;
        const char* mask;
    } masks[] = {{24, "255.255.255.000"}, {1, "128.000.000.000"}, {17, "255.255.128.000"}, {30, "255.255.255.252"}};
    for (const auto& m : masks) {
        // A spin box signals only a change of value. Another value is set first, 23 when 24 is
        // wanted, so that setting the wanted one is a change and writes the mask.
        w<QSpinBox>("maskSpin")->setValue(m.prefix == 24 ? 23 : 24);
        w<QSpinBox>("maskSpin")->setValue(m.prefix);
        EXPECT_EQ(w<QLineEdit>("mask")->text(), QString::fromLatin1(m.mask));
        EXPECT_EQ(CZentoRescueDialog::maskToPrefixLength(QString::fromLatin1(m.mask)), m.prefix);
    }
}

// A request is displayed even when no MAC has been entered. The red field is then the only hint
// that nothing was answered: no message appears and no response goes out.
TEST_F(RescueDialog, EmptyMacOnlyShowsTheSensorAndTurnsRed)
{
    request(sensor(0x001A2B3C4D5EULL, "cam-1"));
    EXPECT_EQ(w<QPlainTextEdit>("received")->toPlainText(),
              QStringLiteral("\nm_****** KORVEX details start ******\n\n"
                             "m_MAC address\t=  00-1A-2B-3C-4D-5E\n"
                             "m_IP address\t=  10.1.2.3\n"
                             "m_Subnet mask\t=  255.255.0.0\n"
                             "m_Gateway\t=  10.1.0.1\n"
                             "m_Sensor name\t=  cam-1\n"
                             "m_DHCP\t=  m_Disabled\n"
                             "\nm_******* KORVEX details end *******\n"));
    EXPECT_EQ(macColour(), QColor(Qt::red));
    EXPECT_TRUE(role->responses().isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // A single digit is enough to take the red away; the address need not be complete.
    w<QLineEdit>("mac")->setText(QStringLiteral("0"));
    EXPECT_EQ(macColour(), QColor(Qt::white));
    w<QPushButton>("clear")->click();
    EXPECT_TRUE(w<QPlainTextEdit>("received")->toPlainText().isEmpty());
}

// The "=" signs of the details stand in one column in the box's own font.
TEST_F(RescueDialog, ReceivedDetailsLineUp)
{
    // The columns are measured in pixels from the laid-out text, so the dialog is shown first.
    dialog->show();
    request(sensor(0x001A2B3C4D5EULL, "WWWWWWWW"));
    auto* box = w<QPlainTextEdit>("received");
    QList<int> columns;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        const int at = b.text().indexOf(QStringLiteral("\t="));
        if (at < 0)
            continue;
        QTextCursor c(b);
        // Steps past the tab, so the cursor's left edge is where the equals sign begins. Six lines
        // have one: MAC, IP address, mask, gateway, name and DHCP.
        c.setPosition(b.position() + at + 1);
        columns << box->cursorRect(c).left();
    }
    ASSERT_EQ(columns.size(), 6);
    for (int x : columns)
        EXPECT_EQ(x, columns.first()) << "names of different widths push the = apart";
    dialog->hide();
}

// A person reads the newest sensor's details from their first line, where its
// MAC and IP address stand, without scrolling back.
TEST_F(RescueDialog, NewestDetailsAreShownFromTheirFirstLine)
{
    dialog->show();
    auto* box = w<QPlainTextEdit>("received");
    // The second request is the telling one, as older details then stand above the newest and the
    // box has to scroll to the right block.
    for (const char* name : {"first", "second"}) {
        request(sensor(0x001A2B3C4D5EULL, name));
        int newest = -1;
        // Every heading overwrites the number before it, so the last one found, the newest,
        // remains. It is compared with the block at the top left corner of the visible area.
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
            if (b.text() == QLatin1String("m_****** KORVEX details start ******"))
                newest = b.blockNumber();
        }
        EXPECT_EQ(box->cursorForPosition(QPoint(5, 5)).blockNumber(), newest) << name;
    }
    dialog->hide();
}

// The tags must appear as typed, and the line break and the tab inside the name each become a
// question mark. A name therefore cannot add a line that looks like another detail, which is why
// only one line starts with the IP address label.
TEST_F(RescueDialog, SensorNameIsShownAsPlainText)
{
    request(sensor(0x1ULL, "<b>x</b>\nm_IP address\t=  1.2.3.4"));
    const QString text = w<QPlainTextEdit>("received")->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("m_Sensor name\t=  <b>x</b>?m_IP address?=  1.2.3.4\n")));
    EXPECT_EQ(text.count(QStringLiteral("\nm_IP address")), 1);
}

TEST_F(RescueDialog, AnswersOnlyTheSensorWhoseMacIsEntered)
{
    // Lower case without separators must match the same MAC as the dashed upper-case form.
    enterMac("001a2b3c4d5e");
    w<QRadioButton>("permanent")->click();
    w<QCheckBox>("dhcp")->setChecked(true);
    w<QCheckBox>("deleteJobs")->setChecked(true);
    w<QLineEdit>("ip")->setText(QStringLiteral("10.1.2.50"));
    w<QSpinBox>("maskSpin")->setValue(16);
    w<QLineEdit>("gateway")->setText(QStringLiteral("10.1.0.254"));

    request(sensor(0x001A2B3C4D5FULL)); // another sensor: shown, not answered, no message
    EXPECT_TRUE(role->responses().isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    request(sensor(0x001A2B3C4D5EULL));
    ASSERT_EQ(role->responses().size(), 1);
    const CRescueRole::Response r = role->responses().first();
    EXPECT_EQ(r.mac, 0x001A2B3C4D5EULL);
    EXPECT_EQ(r.dhcp, 1);
    // Permanent goes out as 1; the test for cleared fields shows temporary as 0.
    EXPECT_EQ(r.startupBehaviour, 1);
    EXPECT_EQ(r.stopFirmware, 0);
    EXPECT_EQ(r.deleteJobs, 1);
    EXPECT_EQ(r.ipAddress, ip("10.1.2.50"));
    EXPECT_EQ(r.subnetMask, ip("255.255.0.0"));
    EXPECT_EQ(r.gateway, ip("10.1.0.254"));
    EXPECT_EQ(macColour(), QColor(Qt::white));
}

TEST_F(RescueDialog, ClearedAddressFieldsKeepTheSensorsOwn)
{
    enterMac("00-1A-2B-3C-4D-5E");
    w<QRadioButton>("temporary")->click();
    w<QLineEdit>("ip")->clear();
    w<QLineEdit>("gateway")->clear();
    w<QSpinBox>("maskSpin")->setValue(16);
    request(sensor(0x001A2B3C4D5EULL));
    ASSERT_EQ(role->responses().size(), 1);
    const CRescueRole::Response r = role->responses().first();
    EXPECT_EQ(r.startupBehaviour, 0);
    EXPECT_EQ(r.ipAddress, ip("10.1.2.3"));
    EXPECT_EQ(r.subnetMask, ip("255.255.0.0"));
    EXPECT_EQ(r.gateway, ip("10.1.0.1"));
}

// A person clicks into an empty address field, anywhere, and types the address.
TEST_F(RescueDialog, TypingAfterAClickFillsAnEmptyFieldFromItsStart)
{
    dialog->show();
    const struct
    {
        const char* field;
        const char* typed;
        const char* text;
    } cases[] = {{"mac", "001A2B3C4D5E", "00-1A-2B-3C-4D-5E"},
                 {"ip", "10.1.2.50", "10.1.2.50"},
                 {"gateway", "10.1.0.254", "10.1.0.254"}};
    // The click lands far to the right in an empty field, yet the typed text must begin at the
    // start. The MAC is typed without dashes and the field supplies them; the dots of the other
    // two are typed.
    for (const auto& c : cases) {
        QLineEdit* edit = w<QLineEdit>(c.field);
        edit->clear();
        clickNearEnd(edit);
        type(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text().toStdString(), c.text) << c.field;
    }
    // a field that holds an address keeps the cursor where it was put
    QLineEdit* ip = w<QLineEdit>("ip");
    clickNearEnd(ip);
    EXPECT_EQ(ip->cursorPosition(), ip->displayText().size());
}

TEST_F(RescueDialog, InvalidSettingsAreNotSent)
{
    enterMac("001A2B3C4D5E");
    w<QLineEdit>("gateway")->setText(QStringLiteral("10.9.9.9"));
    request(sensor(0x001A2B3C4D5EULL));
    EXPECT_TRUE(role->responses().isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("m_IP address and Gateway should be in same network address")});
    // The dialog says the sensor went unanswered and how to try again.
    const QString unanswered = QStringLiteral(": no answer sent to 00-1A-2B-3C-4D-5E; correct the new settings and restart the sensor.");
    EXPECT_TRUE(w<QLabel>("sent")->text().endsWith(unanswered)) << w<QLabel>("sent")->text().toStdString();
    EXPECT_TRUE(w<QPlainTextEdit>("received")->toPlainText().contains(unanswered));
}

// Uses the plain fixture because RescueDialog waits for an announcement, which cannot come while
// the port is taken. The port is occupied and the endpoints are set before the program object
// exists.
TEST_F(RescueExchangeDialog, FailedBroadcastShowsTheDialogsOwnMessage)
{
    QUdpSocket blocker;
    ASSERT_TRUE(blocker.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    RescueEndpoints e = CDataManager::endpoints();
    e.port = blocker.localPort();
    CDataManager::setEndpoints(e);
    CZentoRescue rescue;
    rescue.start();
    CZentoRescueDialog* dialog = CZentoRescueDialog::existingInstance();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("mac"))->setText(QStringLiteral("001A2B3C4D5E"));
    // The record is handed over directly, since an unbound manager receives no datagrams. The
    // default settings are valid, so an answer is built and it is the sending that fails. The
    // first message comes from the failed bind, the second from this answer.
    dialog->setSensorInfo(sensor(0x001A2B3C4D5EULL));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("m_Connection failed"), QStringLiteral("m_Broadcast failed")}));
}

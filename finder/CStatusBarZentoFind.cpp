/*
 * Shows the login state, this PC's address and mask, and hints about the adapters and the last
 * search in one row. The constructor creates the labels, looks through the network interfaces once
 * and passes the chosen address on to the main widget through publish. The search counts are
 * stored, so reloadString can rebuild that hint in a new language. A click on the login label logs
 * in or out, depending on the current user held by CFinderContext.
 */
#include "CStatusBarZentoFind.h"

#include "CFinderContext.h"
#include "CLoginDialog.h"
#include "CMainWidget.h"
#include "FinderUi.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkInterface>
#include <QPainter>

CStatusBarZentoFind::CStatusBarZentoFind()
{
    // Adding the label to the layout of the group box below makes that box its parent;
    // mousePressEvent depends on this when it maps positions.
    m_loginLabel = new QLabel(this);
    m_addressCaption = new QLabel(tr("m_IP-Address(PC):"));
    m_maskCaption = new QLabel(tr("m_Subnet mask:"));
    m_adapterHint = new QLabel;
    m_addressValue = new QLabel;
    m_maskValue = new QLabel;
    m_searchHint = new QLabel;

    auto* box = new QGroupBox;
    auto* layout = new QHBoxLayout(box);
    layout->setSizeConstraint(QLayout::SetMaximumSize);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setAlignment(Qt::AlignVCenter);
    layout->addWidget(m_loginLabel, 0, Qt::AlignLeft);
    layout->addWidget(m_addressCaption, 0, Qt::AlignLeft);
    layout->addWidget(m_addressValue, 0, Qt::AlignLeft);
    layout->addStretch(0);
    layout->addWidget(m_maskCaption, 0, Qt::AlignHCenter);
    layout->addWidget(m_maskValue, 0, Qt::AlignHCenter);
    layout->addStretch(0);
    layout->addWidget(m_searchHint, 0, Qt::AlignHCenter);
    layout->addStretch(0);
    layout->addWidget(m_adapterHint, 0, Qt::AlignRight);
    addWidget(box, 2);

    // Writes to the value labels, so it has to run after they are created. The same holds for
    // reloadString at the end.
    scanAdapters();
    setSizeGripEnabled(false);
    CFinderContext::getInstance()->registerTranslatable(this);
    setMinimumHeight(30);
    reloadString();
}

CStatusBarZentoFind::~CStatusBarZentoFind()
{
    // Pairs with the registration in the constructor; the context must not keep a pointer to a
    // destroyed bar.
    CFinderContext::getInstance()->unregisterTranslatable(this);
}

void CStatusBarZentoFind::publish(const QString& address, const QString& mask)
{
    m_addressValue->setText(address);
    m_maskValue->setText(mask);
    // While no main widget is known, only the labels receive the values; addressText and maskText
    // still return them.
    if (CMainWidget* widget = CFinderContext::getInstance()->mainWidget()) {
        widget->setPcIpAddress(address);
        widget->setPcSubnetMask(mask);
    }
}

void CStatusBarZentoFind::scanAdapters()
{
    // An address given in the environment replaces the scan, so the adapter hint is left alone as
    // well. Text that is no address becomes a null QHostAddress and shows as an empty string.
    const QString forcedAddress = QString::fromLatin1(qgetenv("ZENTO_FINDER_PC_ADDRESS")).trimmed();
    if (!forcedAddress.isEmpty()) {
        const QString forcedMask = QString::fromLatin1(qgetenv("ZENTO_FINDER_PC_MASK")).trimmed();
        publish(QHostAddress(forcedAddress).toString(),
                forcedMask.isEmpty() ? QStringLiteral("255.0.0.0") : QHostAddress(forcedMask).toString());
        return;
    }
    int adapters = 0;
    bool special = true;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (!iface.isValid())
            continue;
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress ip = entry.ip();
            // Null, broadcast, loopback and wildcard addresses do not identify this PC on a
            // network.
            special = ip.isNull() || ip == QHostAddress(QHostAddress::Broadcast) || ip.isLoopback()
                || ip == QHostAddress(QHostAddress::AnyIPv6) || ip == QHostAddress(QHostAddress::AnyIPv4);
            // The count rises only after an interface's addresses have been walked, so publishing
            // stops once the first interface has been counted. IPv6 addresses are never published.
            if (!special && ip.protocol() == QAbstractSocket::IPv4Protocol && adapters == 0)
                publish(ip.toString(), entry.netmask().toString());
        }
        if (!special)
            ++adapters;
    }
    if (adapters > 1)
        m_adapterHint->setText(tr("m_More Adapter"));
}

QString CStatusBarZentoFind::addressText() const
{
    return m_addressValue->text();
}

QString CStatusBarZentoFind::maskText() const
{
    return m_maskValue->text();
}

QString CStatusBarZentoFind::adapterHint() const
{
    return m_adapterHint->text();
}

void CStatusBarZentoFind::setSearchResult(int answered, int listed, const QString& ownMaker)
{
    // Kept for reloadString, which calls this method again with the same values to translate the
    // text.
    m_answered = answered;
    m_listed = listed;
    m_ownMaker = ownMaker;
    QString text;
    // Zero answers and answers from other makers only get different texts: 0 and 0 gives the
    // first, 3 answered with 0 listed the second. With 3 and 1, or a negative count, the hint is
    // cleared.
    if (answered == 0)
        text = tr("m_No sensor answered the search.");
    else if (answered > 0 && listed == 0)
        text = tr("m_%1 sensor(s) of other makers answered the search; only %2 sensors are listed.")
                   .arg(answered)
                   .arg(ownMaker);
    m_searchHint->setText(text);
}

QString CStatusBarZentoFind::searchHint() const
{
    return m_searchHint->text();
}

void CStatusBarZentoFind::reloadString()
{
    setSearchResult(m_answered, m_listed, m_ownMaker);
    m_addressCaption->setText(tr("m_IP-Address(PC):"));
    m_maskCaption->setText(tr("m_Subnet mask:"));
    // Who is logged in, and the action a click on the label takes.
    const QString user = CFinderContext::getInstance()->currentUser();
    // Only these two names count as logged in. onLogin tests the same pair, so a further role has
    // to be added in both places, or the label and the click would disagree.
    if (user == QLatin1String("admin") || user == QLatin1String("worker"))
        m_loginLabel->setText(tr("m_Logged in as %1").arg(user == QLatin1String("admin") ? tr("m_admin") : tr("m_worker"))
                              + QStringLiteral(" - ") + tr("m_Logout"));
    else
        m_loginLabel->setText(tr("m_Not logged in") + QStringLiteral(" - ") + tr("m_Login"));
}

void CStatusBarZentoFind::onLogin()
{
    const QString user = CFinderContext::getInstance()->currentUser();
    if (user != QLatin1String("admin") && user != QLatin1String("worker")) {
        CLoginDialog dialog(this, false);
        FinderUi::exec(&dialog);
    } else {
        // Logging out means switching to "user", which is neither of the two names and so reads as
        // not logged in.
        CFinderContext::getInstance()->setCurrentUser(QStringLiteral("user"));
    }
    // Runs whether the dialog was confirmed or cancelled, since the label is built from the
    // current user and not from the dialog's result.
    reloadString();
}

void CStatusBarZentoFind::mousePressEvent(QMouseEvent* event)
{
    // The label's geometry is relative to the group box, while the event position is relative to
    // the bar, so the position is mapped first.
    if (m_loginLabel->isVisible() && m_loginLabel->geometry().contains(m_loginLabel->parentWidget()->mapFrom(this, event->pos())))
        onLogin();
    QStatusBar::mousePressEvent(event);
}

void CStatusBarZentoFind::paintEvent(QPaintEvent*)
{
    // The base class is not called, so its own drawing is left out: the bar shows this thin
    // translucent line at the top, and the child widgets paint themselves.
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 0, 80), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(0, 0, width(), 0);
}

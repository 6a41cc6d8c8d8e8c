/*
 * Provides small stock windows: two progress dialogs, a progress bar with its own caption, a
 * countdown dialog, a help page viewer and an about box. Most of the code builds child widgets in
 * the constructor and forwards setters to them. The countdown dialog ends exactly once, either by
 * its own timer or by a reported success. The help viewer resolves a page name to a file below its
 * root, first in the current locale, and both its own browser and the desktop's browser are fed
 * from that lookup.
 */
#include "CAboutDialog.h"
#include "CHelpWidget.h"
#include "CProgressBarEx.h"
#include "CProgressDialog.h"
#include "CProgressDlg.h"
#include "CTimeoutDialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

CProgressDialog::CProgressDialog(QWidget* parent) : QDialog(parent)
{
    auto* l = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_bar = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator without a percentage; setText and setValue
    // can switch it to 0 to 100.
    m_bar->setRange(0, 0);
    l->addWidget(m_label);
    l->addWidget(m_bar);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Running out of time closes the dialog the same way as cancelling, so the result code alone
    // does not tell the two apart.
    connect(m_timer, &QTimer::timeout, this, &QDialog::reject);
    setMinimumWidth(320);
}
void CProgressDialog::setText(const QString& text, int kind)
{
    m_label->setText(text);
    if (kind == 0) m_bar->setRange(0, 0);
    else m_bar->setRange(0, 100);
}
QString CProgressDialog::text() const { return m_label->text(); }
// Before the dialog is visible the time is only stored, and showEvent starts the timer. On a
// visible dialog a positive time starts the full interval again from now.
void CProgressDialog::setTimeOut(int ms)
{
    m_timeout = ms;
    if (isVisible() && ms > 0) m_timer->start(ms);
}
int CProgressDialog::timeOut() const { return m_timeout; }
void CProgressDialog::setSoftResetofSensor(bool on) { m_softReset = on; }
bool CProgressDialog::isSoftResetofSensor() const { return m_softReset; }
void CProgressDialog::setValue(int percent)
{
    // The first value ends the busy state by itself, so callers need not choose a kind beforehand.
    // A later setText with kind 0 returns to busy.
    if (m_bar->maximum() == 0) m_bar->setRange(0, 100);
    m_bar->setValue(percent);
}
void CProgressDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Time counts from the moment of showing, and each new show starts it afresh. A time of 0 or
    // less means the dialog does not close by itself here.
    if (m_timeout > 0) m_timer->start(m_timeout);
}

CProgressDlg::CProgressDlg(int maximum, QWidget* parent) : QDialog(parent)
{
    auto* l = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_bar = new QProgressBar(this);
    // A negative maximum becomes 0, which shows as a busy bar.
    m_bar->setRange(0, qMax(0, maximum));
    m_bar->setValue(0);
    l->addWidget(m_label);
    l->addWidget(m_bar);
    setMinimumWidth(320);
}
int CProgressDlg::progValue() const { return m_bar->value(); }
int CProgressDlg::maxValue() const { return m_bar->maximum(); }
void CProgressDlg::setText(const QString& text) { m_label->setText(text); }
// QProgressBar ignores a value outside its range; clamping moves the bar to its end instead. With
// a maximum of 5, a value of 8 shows 5.
void CProgressDlg::setValue(int value) { m_bar->setValue(qBound(0, value, m_bar->maximum())); }

CProgressBarEx::CProgressBarEx(QWidget* parent) : QProgressBar(parent) { setTextVisible(true); }
void CProgressBarEx::setBarText(const QString& text)
{
    m_text = text;
    update();
}
void CProgressBarEx::setPassColor(bool pass)
{
    QPalette p = palette();
    p.setColor(QPalette::Highlight, pass ? QColor(40, 180, 60) : QColor(210, 40, 40));
    setPalette(p);
}
// The base class paints whatever text() returns, so this override is what puts the caption on the
// bar. An empty caption falls back to the usual percentage text.
QString CProgressBarEx::text() const { return m_text.isEmpty() ? QProgressBar::text() : m_text; }

CTimeoutDialog::CTimeoutDialog(int seconds, QWidget* parent)
    : QDialog(parent), m_total(qMax(0, seconds)), m_left(qMax(0, seconds))
{
    auto* l = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_bar = new QProgressBar(this);
    // At least 1, since a range of 0 to 0 would turn the countdown into a busy bar.
    m_bar->setRange(0, qMax(1, m_total));
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%v s"));
    l->addWidget(m_label);
    l->addWidget(m_bar);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CTimeoutDialog::onTick);
    // The countdown starts at construction, not when the dialog is shown, so time spent before
    // showing counts too.
    m_timer->start();
    setMinimumWidth(320);
}
void CTimeoutDialog::setMessage(const QString& text) { m_label->setText(text); }
QString CTimeoutDialog::message() const { return m_label->text(); }
int CTimeoutDialog::remainingSeconds() const { return m_left; }
// Counts one second per tick, with the bar showing elapsed time. Starting from 3, the ticks show
// 1, 2 and 3, and the third one ends the dialog. Starting from 0, the first tick ends it after one
// second.
void CTimeoutDialog::onTick()
{
    if (m_done) return;
    if (m_left > 0) --m_left;
    m_bar->setValue(m_total - m_left);
    if (m_left == 0) {
        // Set before the signal, so a success reported from within a receiver is ignored and the
        // dialog still ends as rejected.
        m_done = true;
        m_timer->stop();
        emit fwUpdateTimeout();
        reject();
    }
}
// The counterpart of the timeout: whichever comes first sets m_done and the other then does
// nothing. A late success neither changes the text nor accepts the dialog.
void CTimeoutDialog::onFWUpdateSuccess(const QString& text)
{
    if (m_done) return;
    m_done = true;
    m_timer->stop();
    m_label->setText(text);
    accept();
}

CHelpWidget::CHelpWidget(const QString& helpRoot, QWidget* parent) : QWidget(parent), m_root(helpRoot)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout();
    m_homeBtn = new QPushButton(tr("Home"), this);
    m_prevBtn = new QPushButton(tr("Prev"), this);
    m_nextBtn = new QPushButton(tr("Next"), this);
    m_printBtn = new QPushButton(tr("Print"), this);
    for (QPushButton* b : {m_homeBtn, m_prevBtn, m_nextBtn, m_printBtn})
        h->addWidget(b);
    fitButtons();
    h->addStretch(1);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    v->addLayout(h);
    v->addWidget(m_browser, 1);
    connect(m_homeBtn, &QPushButton::clicked, this, &CHelpWidget::home);
    connect(m_prevBtn, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_nextBtn, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // Printing goes through the desktop's browser, which has a print dialog.
    connect(m_printBtn, &QPushButton::clicked, this, &CHelpWidget::externalHelp);
}
void CHelpWidget::setHelpRoot(const QString& root) { m_root = root; }
QString CHelpWidget::helpRoot() const { return m_root; }
void CHelpWidget::setLocale(const QString& locale, const QString& helpFile, bool show)
{
    m_locale = locale.isEmpty() ? QStringLiteral("en") : locale;
    m_localeFile = helpFile;
    // Only the file name is passed on, because showHelp refuses names with a path. The page is
    // then looked up below the help root, not at the place helpFile points to.
    if (show && !helpFile.isEmpty()) showHelp(QFileInfo(helpFile).fileName());
}
QString CHelpWidget::locale() const { return m_locale; }
// Prefers the file given to setLocale; without one, the result is the locale's folder below the
// root.
QString CHelpWidget::getLocaleHelpFilePath() const
{
    if (!m_localeFile.isEmpty()) return m_localeFile;
    return QDir(m_root).filePath(m_locale);
}
void CHelpWidget::setButtonText(const QString& home, const QString& prev, const QString& next, const QString& print)
{
    m_homeBtn->setText(home);
    m_prevBtn->setText(prev);
    m_nextBtn->setText(next);
    m_printBtn->setText(print);
    // From here on a language change leaves the buttons alone, as their texts belong to the
    // caller.
    m_ownerTexts = true;
    fitButtons();
}
// Adds one average character and 8 px to the text width: a 28 px text with 7 px characters gives a
// minimum of 43 px. It must run again after any change of the texts.
void CHelpWidget::fitButtons()
{
    // as narrow as the text allows: the pane is narrow
    for (QPushButton* b : {m_homeBtn, m_prevBtn, m_nextBtn, m_printBtn})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + b->fontMetrics().averageCharWidth() + 8);
}
void CHelpWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && !m_ownerTexts) {
        m_homeBtn->setText(tr("Home"));
        m_prevBtn->setText(tr("Prev"));
        m_nextBtn->setText(tr("Next"));
        m_printBtn->setText(tr("Print"));
        fitButtons();
    }
    QWidget::changeEvent(event);
}
void CHelpWidget::setHomePage(const QString& page) { m_home = page; }
QString CHelpWidget::currentPage() const { return m_current; }

// Returns the path of the first existing candidate, or an empty string. For locale "de" and page
// "a.html" it tries de/a.html, then a.html in the root, then en/a.html, so an untranslated page
// still appears in English.
QString CHelpWidget::resolvePage(const QString& fileName) const
{
    // Only plain page names: the help root must not be left.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName.contains(QLatin1String("..")))
        return QString();
    const QDir root(m_root);
    for (const QString& candidate : {root.filePath(m_locale + QLatin1Char('/') + fileName), root.filePath(fileName),
                                     root.filePath(QStringLiteral("en/") + fileName)}) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return QString();
}

// False has two meanings: a refused name leaves the display and m_current untouched, while a
// missing page replaces both. Callers that need to tell them apart can compare currentPage.
bool CHelpWidget::showHelp(const QString& fileName)
{
    const QString path = resolvePage(fileName);
    if (path.isEmpty()) {
        // A name that would leave the help root is refused outright.
        if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
            || fileName.contains(QLatin1String("..")))
            return false;
        // A missing page says so: keeping the previous one would show help for something else.
        m_current = fileName;
        // The name goes into HTML, so it is escaped to appear as plain text and not as markup.
        m_browser->setHtml(QStringLiteral("<h3>%1</h3>")
                               .arg(tr("m_The help page \"%1\" is missing.").arg(fileName.toHtmlEscaped())));
        return false;
    }
    m_current = fileName;
    m_browser->setSource(QUrl::fromLocalFile(path));
    return true;
}
void CHelpWidget::home()
{
    if (!m_home.isEmpty()) showHelp(m_home);
}
// Before a page has been requested, the home page is opened. If nothing resolves, for instance
// because the current page is missing, nothing happens.
void CHelpWidget::externalHelp()
{
    const QString path = resolvePage(m_current.isEmpty() ? m_home : m_current);
    if (!path.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    auto* h = new QHBoxLayout(this);
    m_icon = new QLabel(this);
    auto* v = new QVBoxLayout();
    m_name = new QLabel(this);
    QFont f = m_name->font();
    f.setBold(true);
    // Scales the dialog's own font, so the name follows the user's font size: 10 points become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    m_name->setFont(f);
    m_version = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(m_name);
    v->addWidget(m_version);
    v->addWidget(m_text, 1);
    v->addWidget(box);
    h->addWidget(m_icon, 0, Qt::AlignTop);
    h->addLayout(v, 1);
    setMinimumWidth(360);
}
void CAboutDialog::setProductName(const QString& name) { m_name->setText(name); }
void CAboutDialog::setVersion(const QString& version) { m_version->setText(version); }
void CAboutDialog::setText(const QString& text) { m_text->setText(text); }
void CAboutDialog::setPixmap(const QPixmap& pixmap) { m_icon->setPixmap(pixmap); }

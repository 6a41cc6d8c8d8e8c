#pragma once
#include "Pexwick_global.h"
#include <QWidget>

class QTextBrowser;
class QPushButton;

// Help browser: shows the HTML pages of a help root folder, one sub-folder per
// language ("<root>/<locale>/<page>"), falling back to "<root>/<page>" and then
// to the English folder. Page names are plain file names; a name that tries
// to leave the help root (a path separator or "..") is refused.
class PEXWICK_EXPORT CHelpWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHelpWidget(const QString& helpRoot = QString(), QWidget* parent = nullptr);
    void setHelpRoot(const QString& root);
    QString helpRoot() const;
    // Sets the language; helpFile is the language's start file (may be empty),
    // show true shows it at once.
    void setLocale(const QString& locale, const QString& helpFile = QString(), bool show = false);
    QString locale() const;
    QString getLocaleHelpFilePath() const;
    void setButtonText(const QString& home, const QString& prev, const QString& next, const QString& print);
    void setHomePage(const QString& page);
    // Path of the page that showHelp would show, empty when none exists.
    QString resolvePage(const QString& fileName) const;
    QString currentPage() const;

public slots:
    bool showHelp(const QString& fileName);
    void home();
    // Opens the current page in the desktop's browser.
    void externalHelp();

protected:
    // The buttons follow the installed translations unless the owner set their texts.
    void changeEvent(QEvent* event) override;

private:
    void fitButtons();
    bool m_ownerTexts = false;
    QString m_root, m_locale = QStringLiteral("en"), m_home, m_current, m_localeFile;
    QTextBrowser* m_browser;
    QPushButton *m_homeBtn, *m_prevBtn, *m_nextBtn, *m_printBtn;
};

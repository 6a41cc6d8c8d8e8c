#pragma once

#include <ITranslatable.h>

#include <QStatusBar>

class QLabel;

// The finder's status bar: the PC's IPv4 address and subnet mask (handed to the
// main widget for the find requests) and a hint when there is more than one
// adapter. ZENTO_FINDER_PC_ADDRESS and ZENTO_FINDER_PC_MASK replace the adapter
// scan (tests on loopback).
class CStatusBarZentoFind : public QStatusBar, public ITranslatable
{
    Q_OBJECT

public:
    CStatusBarZentoFind();
    ~CStatusBarZentoFind() override;
    void reloadString() override;

    QString addressText() const;
    QString maskText() const;
    QString adapterHint() const;
    // What a search that has had its time found, told when the table lists
    // none of it: no sensor answered, or only sensors of other makers than
    // `ownMaker` did, which the brand setting leaves out of the table.
    // `answered` below 0 tells nothing (a search still waiting).
    void setSearchResult(int answered, int listed, const QString& ownMaker = QString());
    QString searchHint() const;
    QLabel* loginLabel() const { return m_loginLabel; }

public slots:
    void onLogin();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scanAdapters();
    void publish(const QString& address, const QString& mask);

    QLabel* m_loginLabel;
    QLabel* m_addressCaption;
    QLabel* m_maskCaption;
    QLabel* m_adapterHint;
    QLabel* m_addressValue;
    QLabel* m_maskValue;
    QLabel* m_searchHint;
    int m_answered = -1, m_listed = 0;
    QString m_ownMaker;
};

#pragma once
#include "Pexwick_global.h"
#include <QComboBox>
#include <QIcon>

// A combo box of items identified by an id (not by index), optionally grouped
// under group titles, with an abbreviation per item. Boxes built with the same
// exclusive name share their selection: an id chosen in one is hidden in the
// others, except the ids in the exclusive exception list.
// selectionChanged(previousId, newId) follows a user choice.
class PEXWICK_EXPORT CustomComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CustomComboBox(QWidget* parent = nullptr, const QString& exclusiveName = QString());
    ~CustomComboBox() override;

    void addItem(int id, const QString& text, bool listed = true, const QIcon& icon = QIcon(),
                 int group = -1, const QString& groupTitle = QString(), const QString& abbreviation = QString());
    void setItemText(int id, const QString& text, const QString& groupTitle = QString(), const QString& abbreviation = QString());
    void setExclusiveExceptionList(const QList<int>& ids);
    // Shows or hides the item with this id in the list.
    void setIndexVisible(int id, bool visible);
    bool isIdVisible(int id) const;
    int currentId() const;
    bool setCurrentId(int id);
    int currentGroupEnum() const;
    QString abbreviation(int id) const;
    QString exclusiveName() const;
    // The list opens at least as wide as its widest row (group titles are bold
    // and longer than the box), so no row is cut.
    void showPopup() override;

signals:
    void selectionChanged(int previousId, int newId);

private slots:
    void onActivated(int index);

private:
    struct Item { int id; QString text; bool listed; QIcon icon; int group; QString groupTitle; QString abbr; };
    void rebuild();
    void refreshExclusive();
    QList<Item> m_items;
    QList<int> m_exceptions;
    QString m_exclusive;
    int m_current = -1;
    // What the list was last built from: an unchanged list is not built again
    // (a page with several boxes of one exclusive group rebuilds its siblings
    // on every choice).
    int m_nItemsVersion = 0;
    int m_nBuiltVersion = -1;
    int m_nBuiltCurrent = -2;
    QList<int> m_builtTaken;
};

/*
 * Keeps its own list of items and derives the visible combo box rows from it, adding bold group
 * titles and leaving out unlisted items. Changes to an item go through the stored list and then a
 * rebuild, so the rows are never the source of truth. Boxes created with the same exclusive name
 * find each other in a shared registry, and a choice in one rebuilds the others without that id. A
 * user's choice is announced through selectionChanged, while setCurrentId changes the selection
 * silently.
 */
#include "CustomComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {
// Boxes that share an exclusive name, so a choice in one hides it in the others.
QHash<QString, QList<QPointer<CustomComboBox>>>& exclusiveGroups()
{
    // Created on first use, so the registry exists before the first named box asks for it.
    static QHash<QString, QList<QPointer<CustomComboBox>>> groups;
    return groups;
}
}

CustomComboBox::CustomComboBox(QWidget* parent, const QString& exclusiveName)
    : QComboBox(parent), m_exclusive(exclusiveName)
{
    if (!m_exclusive.isEmpty()) exclusiveGroups()[m_exclusive].append(this);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CustomComboBox::onActivated);
}

// Takes this box out of the registry, along with entries that have already gone null, so siblings
// no longer count its choice as taken.
CustomComboBox::~CustomComboBox()
{
    if (!m_exclusive.isEmpty()) {
        auto& list = exclusiveGroups()[m_exclusive];
        list.removeAll(QPointer<CustomComboBox>(this));
        list.removeAll(QPointer<CustomComboBox>());
    }
}

QString CustomComboBox::exclusiveName() const { return m_exclusive; }

void CustomComboBox::addItem(int id, const QString& text, bool listed, const QIcon& icon, int group,
                             const QString& groupTitle, const QString& abbreviation)
{
    // Ids are unique in the list: adding a known id replaces that item in place and keeps its
    // position.
    for (Item& it : m_items) {
        if (it.id == id) {
            it = Item{id, text, listed, icon, group, groupTitle, abbreviation};
            // The version number is how rebuild notices a changed item; without this step it could
            // return early and leave the old rows.
            ++m_nItemsVersion;
            rebuild();
            return;
        }
    }
    m_items.append(Item{id, text, listed, icon, group, groupTitle, abbreviation});
    ++m_nItemsVersion;
    rebuild();
}

void CustomComboBox::setItemText(int id, const QString& text, const QString& groupTitle, const QString& abbreviation)
{
    for (Item& it : m_items) {
        if (it.id == id) {
            it.text = text;
            it.groupTitle = groupTitle;
            it.abbr = abbreviation;
        }
    }
    ++m_nItemsVersion;
    rebuild();
}

void CustomComboBox::setExclusiveExceptionList(const QList<int>& ids) { m_exceptions = ids; }

void CustomComboBox::setIndexVisible(int id, bool visible)
{
    for (Item& it : m_items)
        if (it.id == id) it.listed = visible;
    ++m_nItemsVersion;
    rebuild();
}

bool CustomComboBox::isIdVisible(int id) const
{
    // Group titles carry false in the second role, so asking for their id of -1 never reports a
    // visible item.
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toInt() == id && itemData(i, Qt::UserRole + 1).toBool()) return true;
    return false;
}

int CustomComboBox::currentId() const { return m_current; }

// Selects an id only if it has a row at the moment; for an unknown, unlisted or taken id it
// returns false and leaves the selection alone.
bool CustomComboBox::setCurrentId(int id)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toInt() == id && itemData(i, Qt::UserRole + 1).toBool()) {
            const QSignalBlocker b(this);
            setCurrentIndex(i);
            m_current = id;
            // The siblings read m_current while rebuilding, so it has to be set before this call.
            refreshExclusive();
            return true;
        }
    }
    return false;
}

int CustomComboBox::currentGroupEnum() const
{
    for (const Item& it : m_items)
        if (it.id == m_current) return it.group;
    return -1;
}

QString CustomComboBox::abbreviation(int id) const
{
    for (const Item& it : m_items)
        if (it.id == id) return it.abbr;
    return QString();
}

// Rebuilds the list: group titles as disabled header rows, hidden items left out,
// and ids chosen in a sibling of the same exclusive group left out as well.
void CustomComboBox::rebuild()
{
    QList<int> taken;
    if (!m_exclusive.isEmpty()) {
        for (const QPointer<CustomComboBox>& other : exclusiveGroups().value(m_exclusive))
            if (other && other != this && other->m_current >= 0 && !m_exceptions.contains(other->m_current))
                taken.append(other->m_current);
    }
    // Skips the work when items, own choice and taken ids are the same as at the last build. The
    // count test also forces a build when the rows and the stored items disagree about being
    // empty.
    if (m_nBuiltVersion == m_nItemsVersion && m_nBuiltCurrent == m_current && m_builtTaken == taken
        && (count() > 0) == !m_items.isEmpty())
        return;
    m_nBuiltVersion = m_nItemsVersion;
    m_nBuiltCurrent = m_current;
    m_builtTaken = taken;
    const QSignalBlocker b(this);
    clear();
    auto* model = qobject_cast<QStandardItemModel*>(this->model());
    // Differs from -1 as well, so a titled group numbered -1 still gets its title when it comes
    // first.
    int lastGroup = -2;
    int select = -1;
    for (const Item& it : m_items) {
        // The box's own choice stays listed even if a sibling holds the same id. Skipped items do
        // not touch lastGroup, so a group whose first item is left out still gets its title above
        // the first row shown.
        if (!it.listed || (taken.contains(it.id) && it.id != m_current)) continue;
        if (it.group != lastGroup && !it.groupTitle.isEmpty()) {
            QComboBox::addItem(it.groupTitle, -1);
            setItemData(count() - 1, false, Qt::UserRole + 1);
            if (model) {
                if (QStandardItem* si = model->item(count() - 1)) {
                    si->setEnabled(false);
                    QFont f = si->font();
                    f.setBold(true);
                    si->setFont(f);
                }
            }
        }
        lastGroup = it.group;
        QComboBox::addItem(it.icon, it.text, it.id);
        setItemData(count() - 1, true, Qt::UserRole + 1);
        if (!it.abbr.isEmpty()) setItemData(count() - 1, it.abbr, Qt::ToolTipRole);
        if (it.id == m_current) select = count() - 1;
    }
    // Adding rows to an empty box makes the first one current, and that may be a title, hence the
    // explicit -1. m_current is kept when its row is missing, so the choice reappears once the
    // item is listed again.
    if (select >= 0) setCurrentIndex(select);
    else setCurrentIndex(-1);
}

void CustomComboBox::refreshExclusive()
{
    if (m_exclusive.isEmpty()) return;
    for (const QPointer<CustomComboBox>& other : exclusiveGroups().value(m_exclusive))
        if (other && other != this) other->rebuild();
}

void CustomComboBox::showPopup()
{
    QComboBox::showPopup();
    // The box sizes its list for the rows' texts in the list's font; a group
    // title is bold and needs what its bold text adds on top of that.
    QAbstractItemView* list = view();
    QWidget* popup = list->parentWidget();
    if (!popup)
        return;
    const QFontMetrics plain(list->font());
    // Only the largest surplus counts: a title 130 px wide in bold and 118 px in the plain font
    // asks for 12 px more.
    int extra = 0;
    for (int i = 0; i < count(); ++i) {
        const QVariant font = itemData(i, Qt::FontRole);
        if (font.canConvert<QFont>())
            extra = qMax(extra, QFontMetrics(font.value<QFont>()).horizontalAdvance(itemText(i))
                                    - plain.horizontalAdvance(itemText(i)));
    }
    if (extra <= 0)
        return;
    QRect area = popup->geometry();
    area.setWidth(area.width() + extra);
    if (const QScreen* screen = popup->screen()) {
        const QRect room = screen->availableGeometry();
        if (area.right() > room.right())
            area.moveRight(room.right());
        // Checked after the right edge, so a list wider than the screen keeps the start of its
        // texts in view.
        if (area.left() < room.left())
            area.moveLeft(room.left());
    }
    popup->setGeometry(area);
}

void CustomComboBox::onActivated(int index)
{
    if (!itemData(index, Qt::UserRole + 1).toBool()) return;
    const int previous = m_current;
    m_current = itemData(index).toInt();
    // Siblings are updated before the signal goes out, so a receiver already sees their new lists.
    // Choosing the same id again emits nothing.
    refreshExclusive();
    if (previous != m_current) emit selectionChanged(previous, m_current);
}

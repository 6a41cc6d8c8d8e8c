/*
 * Keeps a tree of named result items, and a group that looks items up by id and lists their names
 * as CSV text. An item owns the children inserted into it and deletes them with itself, while a
 * group holds plain pointers and deletes its items only in clear(). The CSV text is built by
 * walking down the tree and asking each leaf whether it is visible and archived.
 */
#include "CDetectorResultInfo.h"
#include "CDetectorResultInfoGroup.h"

#include <CTarrow.h>
#include <CsvField.h>

CDetectorResultInfo::CDetectorResultInfo(unsigned short id, const QString& name, int kind, CDetectorResultInfo* parent,
                                         bool shown, const QString& abbreviation, const QIcon& icon)
    : m_nId(id), m_strName(name), m_nKind(kind), m_pParent(parent), m_bVisible(shown), m_strAbbreviation(abbreviation),
      m_icon(icon)
{
}

CDetectorResultInfo::~CDetectorResultInfo() { qDeleteAll(m_children); }

void CDetectorResultInfo::insertChild(CDetectorResultInfo* child)
{
    if (!child || child == this || m_children.contains(child)) return;
    child->m_pParent = this;
    m_children.append(child);
}

bool CDetectorResultInfo::isVisible() const
{
    // An item with id 0xFFFF that has children ignores its own flag and is visible as soon as one
    // child is.
    if (m_nId == 0xFFFF && !m_children.isEmpty()) {
        for (const CDetectorResultInfo* c : m_children)
            if (c->isVisible()) return true;
        return false;
    }
    return m_bVisible;
}

CDetectorResultInfoGroup::CDetectorResultInfoGroup() = default;
CDetectorResultInfoGroup::~CDetectorResultInfoGroup() = default; // the items are the instance's

void CDetectorResultInfoGroup::appendResultInfo(CDetectorResultInfo* info)
{
    if (info && !m_items.contains(info)) m_items.append(info);
}

CDetectorResultInfo* CDetectorResultInfoGroup::findById(unsigned short id) const
{
    // Searches the items and their direct children, no deeper. With duplicate ids the first one in
    // append order wins.
    for (CDetectorResultInfo* i : m_items) {
        if (i->ID() == id) return i;
        for (CDetectorResultInfo* c : i->children())
            if (c->ID() == id) return c;
    }
    return nullptr;
}

namespace {
void appendCsv(const CDetectorResultInfo* item, QString& out)
{
    // Such an item only passes the walk on to its children; its own visibility is not asked.
    if (item->ID() == 0xFFFF || item->kind() == 0) {
        for (const CDetectorResultInfo* c : item->children()) appendCsv(c, out);
        return;
    }
    if (!item->isVisible() || !item->isArchived()) return;
    // The comma goes before each name, so names A and B give ",A,B" and the text can follow an
    // existing field directly.
    out += QLatin1Char(',');
    out += csvField(item->name());
}
}

// Item names are CSV fields: quoted where they hold a separator, quote or line break.
QString CDetectorResultInfoGroup::getCSV_ResultString() const
{
    QString out;
    for (const CDetectorResultInfo* item : m_items) appendCsv(item, out);
    return out;
}

void CDetectorResultInfoGroup::clear()
{
    qDeleteAll(m_items);
    m_items.clear();
}

#pragma once
#include "Dalvin_global.h"
#include <QIcon>
#include <QList>
#include <QString>

// One result item of a detector: a value the result views list and the CSV
// header names. Kinds: 0 group, 1 overall result, 2 text, 3 flag, 4 value.
// A group item (id 0xFFFF) is shown when any child is shown.
class DALVIN_EXPORT CDetectorResultInfo
{
public:
    CDetectorResultInfo(unsigned short id, const QString& name, int kind, CDetectorResultInfo* parent = nullptr,
                        bool shown = true, const QString& abbreviation = QString(), const QIcon& icon = QIcon());
    ~CDetectorResultInfo();

    unsigned short ID() const { return m_nId; }
    QString name() const { return m_strName; }
    void setName(const QString& name) { m_strName = name; }
    int kind() const { return m_nKind; }
    QString abbreviation() const { return m_strAbbreviation; }
    QIcon icon() const { return m_icon; }
    CDetectorResultInfo* parent() const { return m_pParent; }
    // Takes ownership of the child.
    void insertChild(CDetectorResultInfo* child);
    QList<CDetectorResultInfo*> children() const { return m_children; }
    CDetectorResultInfo* childInfo(int index) const { return m_children.value(index, nullptr); }
    int childCount() const { return m_children.size(); }
    bool isVisible() const;
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isArchived() const { return m_bArchive; }
    void enableForArchive(bool archive) { m_bArchive = archive; }

private:
    unsigned short m_nId;
    QString m_strName;
    int m_nKind;
    CDetectorResultInfo* m_pParent;
    bool m_bVisible;
    QString m_strAbbreviation;
    QIcon m_icon;
    bool m_bArchive = true;
    QList<CDetectorResultInfo*> m_children;
};

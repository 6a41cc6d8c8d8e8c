#pragma once
// Cell editors of the colour list's table: the name, the colour through a
// colour dialog, channel values checked against the colour model's range.

#include "ZK_global.h"

#include <QItemDelegate>
#include <QModelIndex>
#include <QWidget>

class CColorListDetectorSelectTab;

class ZK_EXPORT CColorDetectorTabDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    CColorDetectorTabDelegate(QObject* parent, CColorListDetectorSelectTab* tab);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // The validator pattern of a channel (0..2) of a colour model.
    static QString channelPattern(int model, int channel);

private:
    CColorListDetectorSelectTab* m_pTab;
};

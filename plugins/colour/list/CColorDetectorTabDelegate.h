#pragma once
// Cell editors of the colour list's table: the name, the colour through a
// colour dialog, channel values checked against the colour model's range.

#include "ZK_global.h"

#include <QItemDelegate>
#include <QLocale>
#include <QModelIndex>
#include <QVariant>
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
    // Channel values drawn with two decimals, as the result fields show the means.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The validator pattern of a channel (0..2) of a colour model.
    static QString channelPattern(int model, int channel);
    // A channel cell's text: a taught value (a number) or a typed one (its text) with two
    // decimals ("201.60", not "201.6" beside "205.74"); other text as it is.
    static QString channelText(const QVariant& value, const QLocale& locale);

private:
    CColorListDetectorSelectTab* m_pTab;
};

/*
 * Supplies the editors for the cells of a colour table and writes their results to the model. Qt
 * asks createEditor for a widget, fills it through setEditorData and hands it to setModelData when
 * editing ends, after which the tab is told of the change. The colour column departs from this
 * path, as its dialog does all the work inside createEditor.
 */
#include "CColorDetectorTabDelegate.h"
#include "CColorListDetectorSelectTab.h"

#include <CDetectorInfo.h>
#include <ColorModel.h>
#include <Detector.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

CColorDetectorTabDelegate::CColorDetectorTabDelegate(QObject* parent, CColorListDetectorSelectTab* tab)
    : QItemDelegate(parent), m_pTab(tab)
{
}

// The validator matches the whole text, so the patterns need no anchors. For RGB, 255 passes
// through the last alternative and 256 fits none.
QString CColorDetectorTabDelegate::channelPattern(int model, int channel)
{
    if (model == COLOR_RGB)
        return QStringLiteral("([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    if (model == COLOR_LAB) {
        // a spans -87..99 and b -108..95: both take their negative values in full
        const char* const lab[3] = {"([01]?[0-9]?[0-9]|1[0-0][0-0]|10[0-0])", "(-(8[0-7]|[1-7]?[0-9])|[1-9]?[0-9])",
                                    "(-(10[0-8]|[1-9]?[0-9])|9[0-5]|[1-8]?[0-9])"};
        return QString::fromLatin1(lab[qBound(0, channel, 2)]);
    }
    // Used for every model other than RGB and LAB. The first channel ends at 359. qBound keeps the
    // index inside the table, so channel 5 would get the pattern of channel 2.
    const char* const hsv[3] = {"([01]?[0-9]?[0-9]|2[0-9][0-9]|3[0-5][0-9])", "([01]?[0-9]?[0-9]|2[0-5][0-9]|25[0-5])",
                                "([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])"};
    return QString::fromLatin1(hsv[qBound(0, channel, 2)]);
}

QWidget* CColorDetectorTabDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                 const QModelIndex& index) const
{
    CDetectorInfo* info = m_pTab->detectorInfo();
    const int model = info && info->detector() ? info->detector()->m_eColorModel : COLOR_RGB;
    switch (index.column()) {
    case 0: {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(15);
        return edit;
    }
    case 1: {
        // The dialog blocks until it is closed, and cancelling yields an invalid colour that
        // changes nothing. No editor is returned, so setModelData never follows and the change
        // must be announced here. setCurrentRowColor takes no row, so the cell must lie in the
        // current row.
        const QColor colour = QColorDialog::getColor(m_pTab->rowColor(index.row()), nullptr);
        if (colour.isValid()) {
            m_pTab->setCurrentRowColor(colour);
            m_pTab->emitDataChanged();
        }
        return nullptr;
    }
    case 2:
    case 3:
    case 4: {
        auto* edit = new QLineEdit(parent);
        // Channels start at column 2, so column 3 is checked as channel 1.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(channelPattern(model, index.column() - 2)), parent));
        return edit;
    }
    case 5: return new QPushButton(parent);
    default: return nullptr;
    }
}

void CColorDetectorTabDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const int c = index.column();
    if (c == 0 || (c >= 2 && c <= 4))
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(index.model()->data(index, Qt::EditRole).toString());
}

void CColorDetectorTabDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const int c = index.column();
    if (c == 0 || (c >= 2 && c <= 4))
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            model->setData(index, QVariant(edit->text()), Qt::EditRole);
    // Runs after the model has the new text, so that the tab reads the edited value.
    m_pTab->onChangeLine(true);
    m_pTab->emitDataChanged();
}

void CColorDetectorTabDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                     const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

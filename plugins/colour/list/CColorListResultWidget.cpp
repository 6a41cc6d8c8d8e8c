/*
 * Shows the outcome of a colour list run in read-only fields. updateResultData first settles
 * whether the region lay beyond the image and whether a colour was found, and the fields follow
 * from that. The four channel rows are created once and reused, being relabelled or hidden as the
 * colour model changes. reloadString supplies the captions, both at construction and on a language
 * switch, for which the widget is registered during its lifetime.
 */
#include "CColorListResultWidget.h"
#include "DetectorPage.h"
#include "CListChannelWidget.h"
#include "CColorListDetectorInfo.h"
#include "ColorUiCommon.h"

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <ColorModel.h>
#include <Dtc_ColorList.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

using namespace ZKUi;

// The parent argument goes unused, so the widget has no owner until it is put into a layout or
// given a parent.
CColorListResultWidget::CColorListResultWidget(QWidget* parent) : QWidget(nullptr)
{
    Q_UNUSED(parent);
    m_pResultIndexEdit = new QLineEdit();
    m_pResultIndexEdit->setReadOnly(true);
    m_pDistanceEdit = new QLineEdit();
    m_pDistanceEdit->setReadOnly(true);
    for (QLineEdit* e : {m_pResultIndexEdit, m_pDistanceEdit})
        e->setMinimumWidth(ZKUi::valueFieldWidth(e));
    m_pResultIndexLabel = new QLabel();
    m_pDistanceLabel = new QLabel();
    m_pResultIndexLabel->setWordWrap(true);
    m_pDistanceLabel->setWordWrap(true);
    // Named for the default model from the start: the panel is sized before the first result.
    const QList<TChannel> rgb = CColorSpecific::getChannelList(COLOR_RGB, true);
    for (int i = 0; i < 4; ++i) {
        // A row beyond the end of the channel list keeps channel 0.
        m_ChannelWidgets.append(new CListChannelWidget());
        if (i < rgb.size()) m_ChannelWidgets[i]->setChannel(rgb[i]);
    }
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(2);
    auto pair = [](QLabel* label, QLineEdit* edit) {
        auto* w = new QWidget();
        auto* g = new QGridLayout(w);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(5);
        g->addWidget(label, 0, 0, Qt::AlignLeft);
        g->addWidget(edit, 0, 1, Qt::AlignRight);
        return w;
    };
    // Two values a row: the pane under a tall tab page shows them all.
    grid->addWidget(pair(m_pResultIndexLabel, m_pResultIndexEdit), 0, 0);
    grid->addWidget(pair(m_pDistanceLabel, m_pDistanceEdit), 0, 1);
    // Rows 0 to 3 land in cells (1,0), (1,1), (2,0) and (2,1), which leaves grid row 3 free for
    // the notice across both columns.
    for (int i = 0; i < 4; ++i)
        grid->addWidget(m_ChannelWidgets[i], 1 + i / 2, i % 2);
    m_pNotice = PluginKit::noteLabel(this);
    grid->addWidget(m_pNotice, 3, 0, 1, 2);
    // The empty third column takes up spare width, so the value pairs stay together on the left.
    grid->setColumnStretch(2, 1);
    fw()->registerLanguageSwitch(this);
    // Comes last because it writes to the labels, the notice and the channel rows, which must all
    // exist by now.
    reloadString();
}

CColorListResultWidget::~CColorListResultWidget() { fw()->unregisterLanguageSwitch(this); }

QString CColorListResultWidget::indexText() const { return m_pResultIndexEdit->text(); }

QString CColorListResultWidget::distanceText() const { return m_pDistanceEdit->text(); }

void CColorListResultWidget::updateResultData(CDetectorInfo* info)
{
    CColorListDetectorInfo* list = asList(info);
    // An info of another kind leaves the fields as they were.
    if (!list)
        return;
    const CDtc_ColorList* d = list->m_pDetector;
    // A person sees a fail and no reason otherwise.
    const bool beyond = list->regionBeyondImage();
    m_pNotice->setVisible(beyond);
    const QList<TChannel> channels = CColorSpecific::getChannelList(d->m_eColorModel, true);
    // A failed run leaves no index (-1) and no distance (-1): the fields stay without a number.
    const bool found = !beyond && d->m_nResultIndex >= 0 && list->resultColour().isValid();
    // The stored index counts from 0 and the shown one from 1, so 0 appears as 1. Widening to
    // qint64 before the addition keeps a 32-bit maximum from overflowing.
    m_pResultIndexEdit->setText(found ? QString::number(qint64(d->m_nResultIndex) + 1) : noResultText());
    // The distance has a test of its own: a found index with a negative distance still shows the
    // index, but no distance.
    m_pDistanceEdit->setText(found && d->m_fResultDistance >= 0
                                 ? resultText(d->m_fResultDistance)
                                 : noResultText());
    // With a model of three channels, rows 0 to 2 are filled and row 3 is hidden.
    for (int i = 0; i < m_ChannelWidgets.size(); ++i) {
        CListChannelWidget* row = m_ChannelWidgets[i];
        if (i < channels.size() && i < 4) {
            // For an RGB result right after construction the channels already match, and the
            // captions set by reloadString stand.
            if (row->channel() != channels[i]) {
                row->setChannel(channels[i]);
                row->setLabelText(CColorSpecific::getMeanResultChannelString(channels[i]));
            }
            // The order matters: an inactive channel reads N/A even when the region lies beyond
            // the image, and only an active one with a usable mean shows a number.
            if (!d->m_abChannelActive[i])
                row->setValueText(tr("m_N/A"));
            else if (beyond || isNoMean(d->m_afChannelMean[i]))
                row->setValueText(noResultText());
            else
                row->setValue(&d->m_afChannelMean[i]);
            // reloadString reads this state back to tell which rows hold the N/A text and need it
            // translated.
            row->setEnabled(d->m_abChannelActive[i]);
            row->setVisible(true);
        } else {
            // Back to the starting value, so the comparison above sees a difference and relabels
            // the row when a channel with another number returns.
            row->setChannel(0);
            row->setVisible(false);
        }
    }
}

// Offers no result parameters and leaves the text argument untouched.
QList<int> CColorListResultWidget::getResultParamStrings(QString&) { return QList<int>(); }

void CColorListResultWidget::reloadString()
{
    m_pResultIndexLabel->setText(tr("m_Result index"));
    m_pDistanceLabel->setText(tr("m_Color distance"));
    m_pNotice->setText(tr("m_The search region reaches beyond the image: nothing was searched. Move it into the "
                          "image or make it smaller."));
    // Numbers in enabled rows are kept, as only captions and the N/A text depend on the language.
    // qAsConst stops the loop from detaching the shared list.
    for (CListChannelWidget* row : qAsConst(m_ChannelWidgets)) {
        row->setLabelText(CColorSpecific::getMeanResultChannelString(row->channel()));
        if (!row->isEnabled())
            row->setValueText(tr("m_N/A"));
    }
}

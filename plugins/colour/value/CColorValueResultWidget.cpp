/*
 * Shows a colour value instance's channel means, two to a row, with a notice below when the search
 * region leaves the image. An update reads the algorithm's results directly and hides the rows
 * beyond the model's channels. On a language switch the texts are set again without a new run.
 */
#include "CColorValueResultWidget.h"
#include "DetectorPage.h"
#include "CChannelWidget.h"
#include "CColorValueDetectorInfo.h"
#include "ColorUiCommon.h"

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <ColorModel.h>
#include <Dtc_ColorValue.h>
#include <Roi.h>

#include <QGridLayout>
#include <QLabel>
#include <QPalette>

#include <vector>

using namespace ZKUi;

CColorValueResultWidget::CColorValueResultWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(24);
    // Named for the default model from the start: the panel is sized before the first result.
    const QList<TChannel> rgb = CColorSpecific::getChannelList(COLOR_RGB, true);
    // Two channels a row: the pane under a tall tab page shows every mean.
    for (int i = 0; i < 4; ++i) {
        auto* row = new CChannelWidget();
        row->setParent(this);
        if (i < rgb.size()) row->setChannel(rgb[i]);
        m_lstChannelWidgets.append(row);
        // Index 3 lands in grid row 1, column 1 (3 / 2 and 3 % 2); the notice takes grid row 2
        // across both columns.
        grid->addWidget(row, i / 2, i % 2);
    }
    m_pNotice = PluginKit::noteLabel(this);
    grid->addWidget(m_pNotice, 2, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    fw()->registerLanguageSwitch(this);
    // Needs the rows and the notice to exist, and names the rows by the channels set above.
    reloadString();
}

CColorValueResultWidget::~CColorValueResultWidget() { fw()->unregisterLanguageSwitch(this); }

void CColorValueResultWidget::updateResultData(CDetectorInfo* info)
{
    // Another kind of detector leaves the view as it was.
    CColorValueDetectorInfo* value = asValue(info);
    if (!value)
        return;
    const CDtc_ColorValue* d = value->m_pDetector;
    // A person sees a fail with means of nothing and no reason otherwise.
    const bool beyond = value->regionBeyondImage();
    m_pNotice->setVisible(beyond);
    const QList<TChannel> channels = CColorSpecific::getChannelList(d->m_eColorModel, true);
    for (int i = 0; i < m_lstChannelWidgets.size(); ++i) {
        CChannelWidget* row = m_lstChannelWidgets[i];
        if (i < channels.size() && i < 4) {
            // The name is looked up only when the row's channel changes.
            if (row->channel() != channels[i]) {
                row->setChannel(channels[i]);
                row->setChannelName(CColorSpecific::getMeanResultChannelString(channels[i]));
            }
            // Inactive comes first: such a channel shows N/A even when the region is beyond the
            // image.
            if (!d->m_abChannelActive[i])
                row->setValueText(tr("m_N/A"));
            else if (beyond || isNoMean(d->m_afChannelMean[i]))
                row->setValueText(noResultText());
            else
                row->setValue(d->m_afChannelMean[i]);
            row->setEnabled(d->m_abChannelActive[i]);
            row->setVisible(true);
        } else {
            row->setChannel(0);
            row->setVisible(false);
        }
    }
}

QList<int> CColorValueResultWidget::getResultParamStrings(QString&) { return QList<int>(); }

void CColorValueResultWidget::reloadString()
{
    m_pNotice->setText(tr("m_The search region reaches beyond the image: nothing was searched. Move it into the "
                          "image or make it smaller."));
    for (CChannelWidget* row : qAsConst(m_lstChannelWidgets)) {
        row->setChannelName(CColorSpecific::getMeanResultChannelString(row->channel()));
        // Disabled rows are the inactive channels, whose text needs translating; a shown mean
        // stays as it is.
        if (!row->isEnabled())
            row->setValueText(tr("m_N/A"));
    }
}

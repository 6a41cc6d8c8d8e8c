/*
 * Read-only table of a caliper's distance and, for its two probes, score and position. The
 * constructor builds the fields, reloadString() writes the labels, and updateResultData() writes
 * the values. Between construction and destruction the widget is registered for language switches,
 * so the labels must exist before it is registered.
 */
#include "CCaliperResultWidget.h"

#include "CaliperUiSupport.h"

#include <Dtc_Caliper.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <memory>
#include <vector>

using namespace CaliperUi;

CCaliperResultWidget::CCaliperResultWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    auto edit = [this] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };
    m_pDistanceLabel = new QLabel(this);
    m_pDistance = edit();
    grid->addWidget(m_pDistanceLabel, 0, 0);
    grid->addWidget(m_pDistance, 0, 1);
    for (int k = 0; k < 2; ++k) {
        m_pScoreLabel[k] = new QLabel(this);
        m_pScore[k] = edit();
        m_pXLabel[k] = new QLabel(this);
        m_pX[k] = edit();
        m_pYLabel[k] = new QLabel(this);
        m_pY[k] = edit();
        // Probe 0 uses columns 0 and 1, probe 1 columns 3 and 4. Column 2 is the gap and column 5
        // takes the spare width.
        const int col = k == 0 ? 0 : 3;
        grid->addWidget(m_pScoreLabel[k], 1, col);
        grid->addWidget(m_pScore[k], 1, col + 1);
        grid->addWidget(m_pXLabel[k], 2, col);
        grid->addWidget(m_pX[k], 2, col + 1);
        grid->addWidget(m_pYLabel[k], 3, col);
        grid->addWidget(m_pY[k], 3, col + 1);
    }
    grid->setColumnMinimumWidth(2, 10);
    grid->setColumnStretch(5, 1);
    reloadString();
    fw()->registerLanguageSwitch(this);
}

// Ends the registration made in the constructor, so a later language switch cannot reach a
// destroyed widget.
CCaliperResultWidget::~CCaliperResultWidget() { fw()->unregisterLanguageSwitch(this); }

void CCaliperResultWidget::reloadString()
{
    // Only labels are written here; the values and their unit text come from updateResultData().
    m_pDistanceLabel->setText(tr("m_Distance"));
    for (int k = 0; k < 2; ++k) {
        m_pScoreLabel[k]->setText(tr("m_Score %1").arg(k + 1));
        m_pXLabel[k]->setText(tr("m_Pos%1 X").arg(k + 1));
        m_pYLabel[k]->setText(tr("m_Pos%1 Y").arg(k + 1));
    }
}

void CCaliperResultWidget::updateResultData(CDetectorInfo* info)
{
    CDtc_Caliper* c = caliperOf(info);
    // Without a caliper the fields keep their last text.
    if (!c) return;
    m_pDistance->setText(QString::number(c->m_dDistance, 'f', 1) + QLatin1Char(' ') + tr("m_px"));
    for (int k = 0; k < 2; ++k) {
        // A probe without a valid ray has no position to show. The first probe is also left out in
        // the one-region distance type.
        if (c->m_nNumValidRay[k] < 1 || (k == 0 && c->m_eProbeType == CALIPER_ONE_ROI_DISTANCE)) {
            for (QLineEdit* e : {m_pScore[k], m_pX[k], m_pY[k]}) e->setText(tr("m_n/a"));
            continue;
        }
        m_pScore[k]->setText(QString::number(c->m_dSearchScore[k], 'f', 1));
        m_pX[k]->setText(QString::number(c->m_dResultCol[k], 'f', 1) + QLatin1Char(' ') + tr("m_px"));
        m_pY[k]->setText(QString::number(c->m_dResultRow[k], 'f', 1) + QLatin1Char(' ') + tr("m_px"));
    }
}

// Contributes no result parameters and leaves the caller's text as it is.
QList<int> CCaliperResultWidget::getResultParamStrings(QString&) { return {}; }

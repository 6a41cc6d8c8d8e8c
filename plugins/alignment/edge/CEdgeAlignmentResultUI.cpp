#include "CEdgeAlignmentResultUI.h"

#include <DetectorPage.h>

#include "AlignmentInstanceSupport.h"
#include "CEdgeAlignmentInfo.h"
#include "CEdgeAlignmentOverlay.h"

#include <Alg_Edge2.h>
#include <CDalvin.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const char* const kEdgeLabels[6] = {"m_Score horz.", "m_Score vert.", "m_PositionX",
                                    "m_PositionY",   "m_Delta pos.X", "m_Delta pos.Y"};
}

CEdgeAlignmentResultUI::CEdgeAlignmentResultUI() : QWidget(nullptr)
{
    auto* grid = new QGridLayout(this);
    m_pNote = PluginKit::noteLabel(this);
    grid->addWidget(m_pNote, 0, 0, 1, 2);
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel(tr(kEdgeLabels[i]), this);
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setReadOnly(true);
        // one label and value a row: two pairs side by side need more than the panel's width
        grid->addWidget(m_labels[i], i + 1, 0);
        grid->addWidget(m_fields[i], i + 1, 1);
    }
    grid->setRowStretch(7, 1);
    CDalvin::getInstance()->registerLanguageSwitch(this);
}

CEdgeAlignmentResultUI::~CEdgeAlignmentResultUI()
{
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

void CEdgeAlignmentResultUI::updateResultData(CDetectorInfo* info)
{
    auto* edge = qobject_cast<CEdgeAlignmentInfo*>(info);
    m_pShown = edge;
    if (!edge)
        return;
    const CAlg_Edge2& a = *edge->algorithm();
    QStringList notes;
    // Untaught it neither moves nor fails the others: a red verdict beside
    // their green ones says nothing of that.
    if (!a.m_bTaught)
        notes << tr("m_Not taught: it moves no detector. Move its regions onto the part's edges to teach it.");
    for (int i = 0; i < 2; ++i)
        if (edge->overlay()->miss(i) != CEdgeAlignmentOverlay::MissNone)
            notes << edge->overlay()->regionNote(i);
    if (CDetectorInfo* moving = AlignmentSupport::jobAlignmentInstead(edge))
        notes << tr("m_Only %1, the job's alignment, can move the other detectors; this one does not.").arg(moving->name());
    m_pNote->setText(notes.join(QLatin1Char('\n')));
    m_pNote->setVisible(!notes.isEmpty());
    const double values[6] = {a.m_dScoreHorz, a.m_dScoreVert, a.m_dPosCol, a.m_dPosRow, a.m_dDeltaCol, a.m_dDeltaRow};
    // A direction not searched, or without its edge, has no score, place or
    // offset: -1 and 0 read as values it measured. A search that missed gives
    // the job no pose: an edge it found keeps its score, not a place.
    const bool found[2] = {a.m_bResultHorz, a.m_bResultVert};
    for (int i = 0; i < 6; ++i) {
        if (!found[i % 2] || (i >= 2 && !a.m_bPass)) {
            m_fields[i]->setText(tr("m_n/a"));
            continue;
        }
        QString text = QString::number(values[i], 'f', 1);
        // A value that rounds to zero reads 0.0, whichever side of it it lies.
        if (text == QLatin1String("-0.0"))
            text.remove(0, 1);
        m_fields[i]->setText(text);
    }
}

QList<int> CEdgeAlignmentResultUI::getResultParamStrings(QString&)
{
    return {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

void CEdgeAlignmentResultUI::reloadString()
{
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(tr(kEdgeLabels[i]));
    if (m_pShown)
        updateResultData(m_pShown);
}

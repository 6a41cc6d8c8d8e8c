#include "CMatchingAlignmentResultUI.h"

#include <DetectorPage.h>

#include "AlignmentInstanceSupport.h"
#include "CMatchingAlignmentInfo.h"

#include <CDalvin.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <AngleUnits.h>

CMatchingAlignmentResultUI::CMatchingAlignmentResultUI(const char* const* labels, bool editablePositions,
                                                       QList<int> ids)
    : QWidget(nullptr), m_labelKeys(labels), m_ids(std::move(ids))
{
    // the note above the value rows, apart from their grid: hidden, it leaves
    // the rows exactly as they are without it
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    m_pNote = PluginKit::noteLabel(this);
    // the note wraps within the width the value rows take; it never widens the pane
    m_pNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_pNote);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    column->addLayout(grid, 1);
    // Two label and value pairs a row (position, offset, angle): the pane under
    // the tab page shows all six where the tab page leaves three rows.
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel(tr(m_labelKeys[i]), this);
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setReadOnly(i >= 2 || !editablePositions);
        grid->addWidget(m_labels[i], i / 2, (i % 2) * 3);
        grid->addWidget(m_fields[i], i / 2, (i % 2) * 3 + 1);
    }
    grid->setColumnMinimumWidth(2, 8);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(3, 1);
    CDalvin::getInstance()->registerLanguageSwitch(this);
}

CMatchingAlignmentResultUI::~CMatchingAlignmentResultUI()
{
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

void CMatchingAlignmentResultUI::updateResultData(CDetectorInfo* info)
{
    auto* match = qobject_cast<CMatchingAlignmentInfo*>(info);
    m_pShown = match;
    const bool offImage = match && match->teachOutsideImage();
    const bool outside = match && !offImage && match->teachOutsideSearch();
    QStringList notes;
    if (offImage)
        notes << tr("m_The teach region reaches out of the image: not searched. Move it inside the image.");
    else if (outside)
        notes << tr("m_The teach region reaches out of the search region: not searched. "
                    "Move it inside, or widen the search region.");
    if (CDetectorInfo* moving = AlignmentSupport::jobAlignmentInstead(match))
        notes << tr("m_Only %1, the job's alignment, can move the other detectors; this one does not.").arg(moving->name());
    m_pNote->setText(notes.join(QLatin1Char('\n')));
    m_pNote->setVisible(!notes.isEmpty());
    // A search that missed gives the job no pose: its best look-alike's place
    // and turn, or the zeros of no search, are not one.
    if (!match || !match->alignmentDetector()->m_bPass || *match->results().instances <= 0) {
        for (QLineEdit* f : m_fields)
            f->setText(tr("m_n/a"));
        return;
    }
    const CMatchingAlignmentInfo::Results& s = match->results();
    const QString px = QStringLiteral(" px");
    const QString degree = QString(QChar(176));
    const double values[6] = {*s.column, *s.row, *s.deltaColumn, *s.deltaRow, *s.angle * kRadToDeg,
                              *s.deltaAngle * kRadToDeg};
    for (int i = 0; i < 6; ++i) {
        QString text = QString::number(values[i], 'f', 1);
        // A value that rounds to zero reads 0.0, whichever side of it it lies.
        if (text == QLatin1String("-0.0"))
            text.remove(0, 1);
        m_fields[i]->setText(text + (i < 4 ? px : degree));
    }
}

QList<int> CMatchingAlignmentResultUI::getResultParamStrings(QString& text)
{
    return CResultUI::getResultParamStrings(text) + m_ids;
}

void CMatchingAlignmentResultUI::reloadString()
{
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(tr(m_labelKeys[i]));
    if (m_pShown)
        updateResultData(m_pShown);
}

/*
 * Presents the outcome of a match as a grid of labelled text fields, with a note above it for a
 * pattern region that lies outside the search region. The constructor picks the keys for the
 * contour or the pattern variant and builds one label and one field for each. updateResultData
 * then formats the values in that same order and pairs them with the fields by index. Labels and
 * note are translated again in reloadString, which runs at construction and on every result
 * update.
 */
#include "CMatchingResultWidget.h"

#include "CMatchingDetectorInfo.h"
#include "DetectorPage.h"
#include "MatchingUiSupport.h"

#include <CJob.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace MatchingUi;

CMatchingResultWidget::CMatchingResultWidget(QWidget* parent, bool contour) : QWidget(parent), m_bContour(contour)
{
    // The order is binding: updateResultData fills the fields by position, so a key added, moved
    // or removed here needs the same change in its list of texts.
    if (contour)
        m_keys = {"m_Hor. Position", "m_Ver. Position", "m_Scale", "m_Delta pos.X", "m_Delta pos.Y", "m_Direction", "m_Angle", "m_Delta angle"};
    else
        m_keys = {"m_PositionX", "m_PositionY", "m_Delta pos.X", "m_Delta pos.Y", "m_Direction", "m_Angle", "m_Delta angle"};
    auto* grid = new QGridLayout(this);
    m_pNote = PluginKit::noteLabel(this);
    grid->addWidget(m_pNote, 0, 0, 1, 4);
    for (int i = 0; i < m_keys.size(); ++i) {
        auto* label = new QLabel(this);
        auto* value = new QLineEdit(this);
        // The contour's positions and scale stay editable, as they always were.
        value->setReadOnly(!contour || i > 2);
        m_labels << label;
        m_values << value;
        // Two label and field pairs share a row, below the note in row 0. For i = 3 the label
        // lands in row 2, column 2, and its field in column 3.
        grid->addWidget(label, 1 + i / 2, (i % 2) * 2, Qt::AlignVCenter | Qt::AlignLeft);
        grid->addWidget(value, 1 + i / 2, (i % 2) * 2 + 1, Qt::AlignVCenter | Qt::AlignLeft);
    }
    reloadString();
    fw()->registerLanguageSwitch(this);
}

void CMatchingResultWidget::reloadString()
{
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setText(QCoreApplication::translate(metaObject()->className(), m_keys.at(i)));
    m_pNote->setText(m_bTeachOutside ? QCoreApplication::translate(metaObject()->className(),
                                                                   "m_The pattern region reaches out of the search region: "
                                                                   "not searched. Move it inside, or widen the search region.")
                                     : QString());
}

void CMatchingResultWidget::updateResultData(CDetectorInfo* info)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(info);
    const QString na = QCoreApplication::translate(metaObject()->className(), "m_n/a");
    // Must be set before reloadString, which chooses the note's text from this flag.
    m_bTeachOutside = instance && instance->teachOutsideSearch();
    reloadString();
    m_pNote->setVisible(m_bTeachOutside);
    // Without a matching detector, or with no instance found, every field reads n/a, so no value
    // of an earlier match stays on display.
    if (!instance || *instance->results().instances < 1) {
        for (QLineEdit* v : qAsConst(m_values)) v->setText(na);
        return;
    }
    const auto& r = instance->results();
    const QString px = QStringLiteral(" px");
    const QString deg = QString(QChar(0xB0));
    // A value that rounds to zero reads 0.0 whichever side of it it lies: the
    // same match found again must not read -0.0 one time and 0.0 the next.
    auto tenths = [](double v) {
        // For example, -0.04 formats as "-0.0" and is shown as 0.0, while -0.06 stays -0.1.
        QString text = QString::number(v, 'f', 1);
        if (text == QLatin1String("-0.0"))
            text.remove(0, 1);
        return text;
    };
    QStringList texts{tenths(*r.column) + px, tenths(*r.row) + px};
    // Goes in third to line up with "m_Scale" in the contour keys. The pattern detector has no
    // scale and leaves that pointer null.
    if (m_bContour) texts << QString::number(r.scale ? *r.scale : 0.0, 'f', 2);
    texts << tenths(*r.deltaColumn) + px << tenths(*r.deltaRow) + px;
    // The off state is tested first, since the inside flag has no meaning to show while position
    // control is inactive.
    const char* direction = !*r.posControlActive ? "m_Off" : *r.posControlInside ? "m_Inside" : "m_Outside";
    texts << QCoreApplication::translate(metaObject()->className(), direction);
    texts << tenths(*r.angle * kRadToDeg) + deg << tenths(*r.deltaAngle * kRadToDeg) + deg;
    for (int i = 0; i < m_values.size() && i < texts.size(); ++i) m_values.at(i)->setText(texts.at(i));
}

QList<int> CMatchingResultWidget::getResultParamStrings(QString& detectorName)
{
    const QString name = detectorName; // the base may fill the text in
    QList<int> ids = CResultUI::getResultParamStrings(detectorName);
    ids << (m_bContour ? QList<int>{3, 4, 5, 6, 7, 8, 10, 9} : QList<int>{3, 4, 5, 6, 7, 8, 9});
    if (CJob* job = fw()->activeJob()) {
        const int index = job->findDetectorIndex(name);
        auto* instance = index != -1 ? qobject_cast<CMatchingDetectorInfo*>(job->detectorInfoAt(index)) : nullptr;
        // Id 9 goes only when the detector is found and its position control is off; for an
        // unknown name the full list is returned.
        if (instance && !*instance->results().posControlActive) ids.removeOne(9);
    }
    return ids;
}

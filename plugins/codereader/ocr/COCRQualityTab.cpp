/*
 * Shows and edits a text reader's confidence check: a minimum, a switch for the check, and a
 * replacement character with its own switch. updateData() remembers the instance and fills the
 * widgets from its reader; uploadData() writes all of them back to that same instance. The click
 * and edit handlers instead write their one value at once to the reader XWUi::current() gives and
 * emit dataChanged(). Whether the group has a check box follows the reader's ReferenceJudges(), so
 * that is settled before the switch is shown or stored.
 */
#include "COCRQualityTab.h"

#include "COPticalCharacterReaderInfo.h"
#include "CodeReaderUi.h"
#include "Dtc_Ocr2.h"

#include <CSingleThresholdF.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char* const kOCRQualityTabContext = "COCRQualityTab";

CDtc_Ocr2* currentQualityReader()
{
    auto* ocr = XWUi::current<COPticalCharacterReaderInfo>();
    return ocr ? ocr->reader() : nullptr;
}

// A missing or empty replacement falls back to '*'.
char replacementChar(const QString& text) { return text.isEmpty() ? '*' : text.at(0).toLatin1(); }

// The weakest character decides what the bar shows: confidences 97, 62 and 88 give 62.
float lowestConfidence(const CDtc_Ocr2* reader)
{
    // With no characters min_element would return the end pointer, which must not be dereferenced,
    // so an empty reading counts as 0.
    if (!reader->m_pdConfidence || reader->m_lStringLength <= 0)
        return 0.f;
    return float(*std::min_element(reader->m_pdConfidence, reader->m_pdConfidence + reader->m_lStringLength));
}
} // namespace

COCRQualityTab::COCRQualityTab(QWidget* parent) : QWidget(parent)
{
    m_pGroup = new QGroupBox(this);
    m_pGroup->setCheckable(true);
    m_pReplacement = new QLineEdit(m_pGroup);
    m_pReplacement->setMaxLength(1);
    m_pReplacement->setFixedWidth(50);
    m_pActive = new QCheckBox(m_pGroup);
    m_pMinimum = new CSingleThresholdF(this, false, false, 0);
    m_pMinimum->setDecimals(3);
    m_pMinimum->setRange(0.f, 100.f);
    m_pMinimum->setValue(80.f);
    // A character passes at or above the minimum confidence: the bar's pass colour lies above it.
    m_pMinimum->setInvert(true);
    m_pAlways = new QLabel(this);
    m_pAlways->setWordWrap(true);
    m_pAlways->hide();
    // Sets texts on the widgets above, so it must come after all of them exist.
    reloadString();

    auto* inner = new QVBoxLayout(m_pGroup);
    inner->setSpacing(10);
    inner->addWidget(m_pMinimum);
    inner->addWidget(m_pActive);
    inner->addWidget(m_pReplacement);
    inner->addStretch();
    // The line beside the group, not in it: the page keeps its height.
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(m_pGroup);
    outer->addSpacing(12);
    outer->addWidget(m_pAlways, 3, Qt::AlignTop);
    outer->addStretch(1);

    // clicked, unlike toggled, is emitted for user actions only, so setChecked() calls never reach
    // the handlers.
    connect(m_pGroup, &QGroupBox::clicked, this, &COCRQualityTab::onQualityGroupBoxClicked);
    connect(m_pReplacement, &QLineEdit::editingFinished, this, &COCRQualityTab::onEditingFinished);
    connect(m_pActive, &QCheckBox::clicked, this, &COCRQualityTab::onActiveClicked);
    // Only passed on: a changed minimum reaches the reader through uploadData(), not here.
    connect(m_pMinimum, &CSingleThresholdF::dataChanged, this, &COCRQualityTab::dataChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

COCRQualityTab::~COCRQualityTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

void COCRQualityTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    if (!info)
        return;
    m_pDetectorInfo = info;
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    CDtc_Ocr2* reader = ocr ? ocr->reader() : nullptr;
    if (!reader)
        return;
    // Held until return, so filling the widgets does not look like a user's change and emit
    // dataChanged().
    const QSignalBlocker b1(m_pGroup), b2(m_pReplacement), b3(m_pActive), b4(m_pMinimum);
    m_pMinimum->setResult(lowestConfidence(reader));
    // Must precede setChecked() below, which a group without a check box ignores.
    showWhetherOptional(reader);
    // A new result refreshes only the bar and the box, leaving settings being edited untouched.
    if (resultsOnly)
        return;
    m_pMinimum->setValue(float(reader->m_dQualityThresholdMin));
    m_pGroup->setChecked(reader->m_bQualityVerificationActive);
    m_pActive->setChecked(reader->m_bQualityDefaultCharActive);
    m_pReplacement->setText(QString(QLatin1Char(reader->m_cQualityDefaultChar)));
}

void COCRQualityTab::uploadData()
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(m_pDetectorInfo);
    CDtc_Ocr2* reader = ocr ? ocr->reader() : nullptr;
    if (!reader)
        return;
    reader->m_dQualityThresholdMin = m_pMinimum->value();
    // Without its box the switch keeps what the job holds.
    if (m_pGroup->isCheckable())
        reader->m_bQualityVerificationActive = m_pGroup->isChecked();
    reader->m_bQualityDefaultCharActive = m_pActive->isChecked();
    reader->m_cQualityDefaultChar = replacementChar(m_pReplacement->text());
}

void COCRQualityTab::showWhetherOptional(const CDtc_Ocr2* reader)
{
    // With a reference the check is a choice; without one it always decides,
    // so the group loses its box and says so.
    const bool optional = reader->ReferenceJudges();
    m_pAlways->setVisible(!optional);
    // Runs with every result; leaving early when nothing changed keeps setCheckable() from
    // resetting the check mark.
    if (m_pGroup->isCheckable() == optional)
        return;
    m_pGroup->setCheckable(optional);
    if (optional) {
        // setCheckable(true) also checks the box, so the reader's own state is put back, even on a
        // results-only update.
        m_pGroup->setChecked(reader->m_bQualityVerificationActive);
    } else {
        // An unchecked group disables its children, and without a box the user could not enable
        // them again.
        for (QWidget* w : {static_cast<QWidget*>(m_pMinimum), static_cast<QWidget*>(m_pActive),
                           static_cast<QWidget*>(m_pReplacement)})
            w->setEnabled(true);
    }
}

void COCRQualityTab::reloadString()
{
    m_pAlways->setText(XWUi::tr(kOCRQualityTabContext,
                                "m_Without an active reference string every character must reach the minimum "
                                "confidence."));
    m_pGroup->setTitle(XWUi::tr(kOCRQualityTabContext, "m_Quality"));
    m_pActive->setText(XWUi::tr(kOCRQualityTabContext, "m_Replacement Character"));
    m_pMinimum->setLabel(XWUi::tr(kOCRQualityTabContext, "m_Minimum confidence"), true);
}

void COCRQualityTab::onQualityGroupBoxClicked(bool)
{
    if (CDtc_Ocr2* reader = currentQualityReader()) {
        reader->m_bQualityVerificationActive = m_pGroup->isChecked();
        emit dataChanged();
    }
}

void COCRQualityTab::onEditingFinished()
{
    CDtc_Ocr2* reader = currentQualityReader();
    if (!reader)
        return;
    // Shows the '*' that replacementChar() stores for empty text, so field and reader agree.
    // setText() does not emit editingFinished, so this slot is not entered again.
    if (m_pReplacement->text().isEmpty())
        m_pReplacement->setText(QStringLiteral("*"));
    reader->m_cQualityDefaultChar = replacementChar(m_pReplacement->text());
    emit dataChanged();
}

void COCRQualityTab::onActiveClicked(bool)
{
    if (CDtc_Ocr2* reader = currentQualityReader()) {
        reader->m_bQualityDefaultCharActive = m_pActive->isChecked();
        emit dataChanged();
    }
}

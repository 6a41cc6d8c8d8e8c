/*
 * Builds the page for the OCR font and the comparison of the decoded text with a reference string,
 * and moves its values to and from the CDtc_Ocr2 reader. updateData() fills the controls with
 * their signals blocked, edits are announced with dataChanged or, for the font, teachParamChanged,
 * and uploadData() writes the controls back. The reference string takes a shorter path: typing,
 * teaching and inserting an expression end in onEditingFinished(), which writes it to the reader
 * at once so that the reader can judge it and the text can be coloured.
 */
#include "COpticalCharacterReaderClassificationTab.h"

#include "COPticalCharacterReaderInfo.h"
#include "CodeReaderUi.h"
#include "Dtc_Ocr2.h"
#include "OcrUiSupport.h"

#include <CSingleThreshold.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <vector>

namespace {
const char* const kOpticalCharacterReaderClassificationTabContext = "COpticalCharacterReaderClassificationTab";

// One entry of the expression menu. The key is stored in the menu action and links it back to this
// table, the text is looked up for translation, and the fragment is what gets inserted; it is null
// for the entry that wraps the whole text instead.
struct Expression {
    int key;
    const char* text;
    const char* fragment;
};
const Expression kExpressions[] = {
    {1, "m_Any character", "."},
    {2, "m_Capital letter", "[A-Z]{1}"},
    {3, "m_Calendar day", "[MON|TUE|WED|THU|FRI|SAT|SUN]"},
    {4, "m_Number", "[0-9]{1}"},
    {5, "m_Weekday", "[0-2][0-9]|30|31"},
    {6, "m_Month", "[0-2][0-9]|30|31"},
    {7, "m_Month(Letters)", "[JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC]"},
    {8, "m_Year(2 Digits)", "1[0-9]"},
    {9, "m_Year(4 Digits)", "201[0-9]"},
    {10, "m_Exact match", nullptr},
};
// Must equal the key of the table row without a fragment, since onAddExpression() tells that case
// apart by this number.
constexpr int kExactMatch = 10;

// The counterpart of the fromLocal8Bit calls that read the reference string, so text goes to the
// reader and comes back in the same encoding.
QByteArray local8Bit(const QString& text) { return text.toLocal8Bit(); }
} // namespace

COpticalCharacterReaderClassificationTab::COpticalCharacterReaderClassificationTab(QWidget* parent) : QWidget(parent)
{
    m_pFontLabel = new QLabel(this);
    m_pFont = new QComboBox(this);
    fillFonts();
    m_pThreshold = new CSingleThreshold(this, false, false, 0);
    m_pThreshold->setRange(0, 100);
    // A text passes at or above the least similarity: the bar's pass colour lies above it.
    m_pThreshold->setInvert(true);
    m_pReference = new QGroupBox(this);
    m_pReference->setCheckable(true);
    m_pReferenceLabel = new QLabel(m_pReference);
    m_pReferenceString = new QLineEdit(m_pReference);
    m_pAlternativesLabel = new QLabel(m_pReference);
    m_pAlternatives = new QSpinBox(m_pReference);
    m_pAlternatives->setValue(3);
    m_pAlternatives->setRange(1, 5);
    m_pCorrectionsLabel = new QLabel(m_pReference);
    m_pCorrections = new QSpinBox(m_pReference);
    m_pCorrections->setValue(2);
    m_pCorrections->setRange(0, 20);
    m_pAddExpression = new QPushButton(m_pReference);
    m_pMenu = new QMenu(m_pAddExpression);
    // The actions start without text and carry only their key; reloadString() uses it to find the
    // caption, also after a language change.
    for (const Expression& e : kExpressions)
        m_pMenu->addAction(QString())->setData(e.key);
    m_pAddExpression->setMenu(m_pMenu);
    m_pTeach = new QPushButton(m_pReference);
    // Touches every caption on the page, so it has to come after the last control and the menu
    // have been created.
    reloadString();
    XWUi::fw()->registerLanguageSwitch(this);

    // Captions beside their controls, the counts side by side and the
    // threshold in one row: the page fits the room the image leaves at
    // 1280x800.
    auto* upper = new QHBoxLayout();
    upper->setSpacing(8);
    upper->addWidget(m_pFontLabel);
    upper->addWidget(m_pFont);
    upper->addStretch(1);
    auto* inner = new QGridLayout(m_pReference);
    inner->setContentsMargins(9, 2, 9, 2);
    inner->setHorizontalSpacing(8);
    inner->setVerticalSpacing(1);
    inner->addWidget(m_pReferenceLabel, 0, 0);
    inner->addWidget(m_pReferenceString, 0, 1, 1, 4);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(15);
    buttons->addWidget(m_pAddExpression);
    buttons->addWidget(m_pTeach);
    buttons->addStretch(1);
    inner->addLayout(buttons, 1, 0, 1, 5);
    inner->addWidget(m_pAlternativesLabel, 2, 0);
    inner->addWidget(m_pAlternatives, 2, 1, Qt::AlignLeft);
    inner->setColumnMinimumWidth(2, 12);
    inner->addWidget(m_pCorrectionsLabel, 2, 3);
    inner->addWidget(m_pCorrections, 2, 4, Qt::AlignLeft);
    inner->setColumnStretch(4, 1);
    // The threshold is the comparison's: it lives inside the group so that
    // unchecking the comparison disables it with the other tools.
    m_pThreshold->setParent(m_pReference);
    m_pThreshold->setLabelLayout(1);
    inner->addWidget(m_pThreshold, 3, 0, 1, 5);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(9, 2, 9, 2);
    page->setSpacing(2);
    page->addLayout(upper);
    page->addWidget(m_pReference);
    page->addStretch(1);

    // The connections are made last, so filling the font list and setting the start values above
    // announces no change.
    connect(m_pFont, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &COpticalCharacterReaderClassificationTab::teachParamChanged);
    // Despite the slot's name this fires on each change of the text, including setText() from
    // code, which is why the code that sets the text blocks the field's signals first.
    connect(m_pReferenceString, &QLineEdit::textChanged, this, &COpticalCharacterReaderClassificationTab::onEditingFinished);
    connect(m_pReferenceString, &QLineEdit::returnPressed, this,
            &COpticalCharacterReaderClassificationTab::onEditingFinished);
    connect(m_pTeach, &QPushButton::clicked, this, &COpticalCharacterReaderClassificationTab::onTeachRefClicked);
    connect(m_pMenu, &QMenu::triggered, this, &COpticalCharacterReaderClassificationTab::onAddExpression);
    // clicked comes only from the user's action, not from setChecked().
    connect(m_pReference, &QGroupBox::clicked, this, &COpticalCharacterReaderClassificationTab::dataChanged);
    connect(m_pAlternatives, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &COpticalCharacterReaderClassificationTab::dataChanged);
    connect(m_pCorrections, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &COpticalCharacterReaderClassificationTab::dataChanged);
    connect(m_pThreshold, &CSingleThreshold::dataChanged, this, &COpticalCharacterReaderClassificationTab::dataChanged);
}

COpticalCharacterReaderClassificationTab::~COpticalCharacterReaderClassificationTab()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
}

// Each entry shows the base name and stores the full file name as data. A file Plain.v2.xyz shows
// as Plain, so lookups go by the data and not by the visible text.
void COpticalCharacterReaderClassificationTab::fillFonts()
{
    const QDir folder(COPticalCharacterReaderInfo::fontFolder());
    const QFileInfoList files = folder.entryInfoList(COPticalCharacterReaderInfo::fontNameFilters());
    for (const QFileInfo& f : files)
        m_pFont->addItem(f.baseName(), f.fileName());
}

void COpticalCharacterReaderClassificationTab::selectFont(const QString& fileName)
{
    int row = m_pFont->findData(fileName);
    if (row < 0) {
        // A job's font that this computer lacks still shows and stays chosen.
        m_pFont->addItem(QFileInfo(fileName).baseName(), fileName);
        row = m_pFont->findData(fileName);
    }
    m_pFont->setCurrentIndex(row);
}

// The controls that updateData() silences. A new control that announces changes belongs here too,
// or loading a detector would be reported as an edit.
QList<QObject*> COpticalCharacterReaderClassificationTab::inputs() const
{
    return {m_pFont, m_pReference, m_pReferenceString, m_pAddExpression, m_pTeach,
            m_pAlternatives, m_pCorrections, m_pThreshold};
}

// Judges the string held by the reader, not the text in the field, so SetReferenceString() must
// come first. Red marks a string the reader calls invalid; a missing string counts as valid and
// gives dark green.
void COpticalCharacterReaderClassificationTab::colourReference()
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(m_pDetectorInfo);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    const bool invalid = r && r->m_pszReferenceString && r->IsReferenceStringInvalid() != 0;
    QPalette palette = m_pReferenceString->palette();
    palette.setColor(QPalette::Text, invalid ? QColor(Qt::red) : QColor(Qt::darkGreen));
    m_pReferenceString->setPalette(palette);
}

// Loads the reader's values into the page. With resultsOnly set it refreshes just the measured
// similarity and leaves the settings, so text being typed is not overwritten after a run. A null
// info changes nothing, and an info that is not the OCR reader's is remembered but fills no
// control.
void COpticalCharacterReaderClassificationTab::updateData(CDetectorInfo* info, bool resultsOnly)
{
    if (!info)
        return;
    m_pDetectorInfo = info;
    // The blockers live in the vector until the function returns, so the signals stay off on the
    // early returns and are restored on each way out.
    std::vector<QSignalBlocker> block;
    for (QObject* o : inputs())
        block.emplace_back(o);
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(info);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (!r)
        return;
    // The cast drops the fraction: a similarity of 87.9 shows as 87.
    m_pThreshold->setResult(static_cast<int>(r->m_dStringComparison));
    if (resultsOnly)
        return;
    // Only the file name is kept, because the list stores names without folders: fonts/Plain.xyz
    // is looked up as Plain.xyz.
    selectFont(QFileInfo(QString::fromLocal8Bit(r->m_pszFontFileName ? r->m_pszFontFileName : "")).fileName());
    m_pReferenceString->setText(r->m_pszReferenceString ? QString::fromLocal8Bit(r->m_pszReferenceString) : QString());
    colourReference();
    m_pReference->setChecked(r->m_bCompareString);
    m_pThreshold->setValue(static_cast<int>(r->m_dResultMin));
    m_pAlternatives->setValue(r->m_lNumAlternatives);
    m_pCorrections->setValue(r->m_lNumCorrections);
}

// Writes every setting of the page to the reader, and does nothing when the current info has no
// OCR reader.
void COpticalCharacterReaderClassificationTab::uploadData()
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(m_pDetectorInfo);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (!r)
        return;
    // With no font chosen the reader keeps its font. Otherwise the name is set before
    // loadFontFile() is called, so that the load can work with the new choice.
    if (m_pFont->currentIndex() >= 0) {
        r->SetFontFileName(m_pFont->currentData().toString().toLatin1().constData());
        ocr->loadFontFile();
    }
    r->m_bCompareString = m_pReference->isChecked();
    const QByteArray reference = local8Bit(m_pReferenceString->text());
    // An empty field is passed as null, not as an empty string; colourReference() tests for null
    // to recognise that no reference is set.
    r->SetReferenceString(reference.isEmpty() ? nullptr : reference.constData());
    r->m_dResultMin = m_pThreshold->value();
    r->m_lNumAlternatives = m_pAlternatives->value();
    r->m_lNumCorrections = m_pCorrections->value();
}

void COpticalCharacterReaderClassificationTab::reloadString()
{
    m_pFontLabel->setText(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_Font"));
    m_pReference->setTitle(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_Reference string active"));
    m_pReferenceLabel->setText(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_Reference string"));
    m_pTeach->setText(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_Teach ref string"));
    m_pAlternativesLabel->setText(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_No of Alternative"));
    m_pCorrectionsLabel->setText(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_No of Corrections"));
    m_pThreshold->setLabel(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_Threshold"), true);
    m_pAddExpression->setText(XWUi::tr(kOpticalCharacterReaderClassificationTabContext, "m_Add expression"));
    // Matches each action to its table row by key, so the order of the menu does not matter.
    for (QAction* action : m_pMenu->actions()) {
        QString text;
        for (const Expression& e : kExpressions)
            if (e.key == action->data().toInt())
                text = XWUi::tr(kOpticalCharacterReaderClassificationTabContext, e.text);
        action->setText(text);
    }
}

// Order matters here: the reader gets the string, then the colour is taken from the reader's
// verdict, and only then do listeners hear of the change.
void COpticalCharacterReaderClassificationTab::onEditingFinished()
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(m_pDetectorInfo);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (!r)
        return;
    const QByteArray reference = local8Bit(m_pReferenceString->text());
    r->SetReferenceString(reference.isEmpty() ? nullptr : reference.constData());
    colourReference();
    emit dataChanged();
}

// Takes the last decoded text as the reference; if nothing was decoded, the reference is cleared.
// The field is then filled from the reader, because making the string literal may change it.
void COpticalCharacterReaderClassificationTab::onTeachRefClicked()
{
    auto* ocr = qobject_cast<COPticalCharacterReaderInfo*>(m_pDetectorInfo);
    CDtc_Ocr2* r = ocr ? ocr->reader() : nullptr;
    if (!r)
        return;
    // The last decoded text, as an expression that matches exactly it.
    if (r->m_pszDecodedString && *r->m_pszDecodedString) {
        r->SetReferenceString(r->m_pszDecodedString);
        r->MakeReferenceStringLiteral();
    } else {
        r->SetReferenceString(nullptr);
    }
    {
        // Without the blocker, setText() would run onEditingFinished() through textChanged, and
        // the call below would announce the same change a second time.
        const QSignalBlocker block(m_pReferenceString);
        m_pReferenceString->setText(r->m_pszReferenceString ? QString::fromLocal8Bit(r->m_pszReferenceString)
                                                            : QString());
    }
    onEditingFinished();
}

// Changes the field with its signals blocked, then calls onEditingFinished() once, so an insertion
// counts as one edit.
void COpticalCharacterReaderClassificationTab::onAddExpression(QAction* action)
{
    if (!action)
        return;
    const int key = action->data().toInt();
    if (key == kExactMatch) {
        const QString text = m_pReferenceString->text();
        const QSignalBlocker block(m_pReferenceString);
        m_pReferenceString->clear();
        // Anchors the expression at the start and end of the text: ABC becomes \AABC\Z, which no
        // longer matches inside a longer text.
        m_pReferenceString->setText(QStringLiteral("\\A") + text + QStringLiteral("\\Z"));
    } else {
        for (const Expression& e : kExpressions)
            if (e.key == key && e.fragment) {
                const QSignalBlocker block(m_pReferenceString);
                // insert() works at the cursor and replaces a selection, so fragments can be put
                // together in the middle of an existing string.
                m_pReferenceString->insert(QString::fromLatin1(e.fragment));
            }
    }
    onEditingFinished();
}

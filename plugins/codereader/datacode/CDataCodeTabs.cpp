/*
 * Builds the data-code reader's settings pages. The general page has hand-written slots for its
 * fields, while the advanced pages are driven by a table: their constructors call bind to tie a
 * widget to one or two numbered entries of the reader's parameter list, and the base class does
 * the loading, range setting, translation and write-back from these bindings. Edits go into the
 * reader at once and are followed by a signal. The helpers at the top convert between the list's
 * integer or double entries and plain doubles.
 */
#include "CDataCodeTabs.h"

#include "CDataCodeDetectorInfo.h"
#include "CodeReaderUi.h"

#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_Datacode.h>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const kGeneral = "CDataCodeGeneralTab";
// Rows double as the values of entry 30, and the level keys below as those of entry 31, so
// reordering either list changes what is written to the reader.
const char* const kSymbolKeys[] = {"m_ECC 200", "m_Qr", "m_PDF417"};
const char* const kLevelKeys[] = {"m_Standard", "m_Enhanced", "m_Maximum"};
const char* const kCountKeys[] = {"m_1", "m_2", "m_3", "m_4", "m_5"};
// The slant is kept in radians and shown in degrees: 0.5236 in the reader appears as about 30.
constexpr double kRadToDeg = 180.0 / M_PI;

// Entry values of the reader's list as numbers, by the entry's type.
bool validEntry(const CDtc_Datacode* d, int i) { return d && d->m_ParamList.m_pEntries && i >= 0 && i < d->m_ParamList.m_lCount; }

// Reads the member that belongs to the entry's type; the other one would give a meaningless
// number. The index must already have passed validEntry, as it is not checked here.
double number(const CDtc_Datacode* d, int i, const GenParamValue& v)
{
    return d->m_ParamList.m_pEntries[i].type == DOUBLE_PAR ? v.d : double(v.l);
}

double parameter(CDtc_Datacode* d, int i)
{
    if (!validEntry(d, i))
        return 0.0;
    GenParamValue v{};
    d->GetParameter(i, &v);
    return number(d, i, v);
}

// Integer entries are rounded to the nearest number, not cut off: 2.6 is stored as 3, and a half
// goes away from zero. An invalid index is ignored silently.
void setParameter(CDtc_Datacode* d, int i, double value)
{
    if (!validEntry(d, i))
        return;
    GenParamValue v{};
    if (d->m_ParamList.m_pEntries[i].type == DOUBLE_PAR)
        v.d = value;
    else
        v.l = static_cast<int32_t>(std::lround(value));
    d->SetParameter(i, &v);
}

// A snapshot of one entry. The defaults, inactive with all numbers zero, are also what an invalid
// index gives, which leaves the bound widget disabled.
struct ListEntry
{
    double min = 0, max = 0, value = 0;
    bool active = false;
};

ListEntry listEntry(const CDtc_Datacode* d, int i)
{
    ListEntry e;
    if (!validEntry(d, i))
        return e;
    GenParamValue v{};
    d->m_ParamList.GetMin(i, &v);
    e.min = number(d, i, v);
    d->m_ParamList.GetMax(i, &v);
    e.max = number(d, i, v);
    d->m_ParamList.GetValue(i, &v);
    e.value = number(d, i, v);
    d->m_ParamList.GetActive(i, &e.active);
    return e;
}

// Null for a detector of another type as well as for no instance; the methods below take that as
// their sign to leave the reader alone.
CDtc_Datacode* datacodeOf(CDetectorInfo* info)
{
    return info ? dynamic_cast<CDtc_Datacode*>(info->detector()) : nullptr;
}

// A width the layout gives in pixels is the least a field gets: it grows to
// its longest entry in the current language.
void leastWidth(QWidget* w, int width)
{
    w->setMinimumWidth(width);
    w->setSizePolicy(QSizePolicy::Fixed, w->sizePolicy().verticalPolicy());
    if (auto* box = qobject_cast<QComboBox*>(w))
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

} // namespace

// ====================================================================== general

CDataCodeGeneralTab::CDataCodeGeneralTab(QWidget* parent) : QWidget(parent)
{
    m_pSymbolTypeLabel = new QLabel(this);
    m_pSymbolType = new QComboBox(this);
    leastWidth(m_pSymbolType, 80);
    m_pLengthLabel = new QLabel(this);
    m_pLength = new QSpinBox(this);
    leastWidth(m_pLength, 80);
    m_pLength->setRange(1, CODEREADER_MAX_STRING_LENGTH);
    m_pMinimumLabel = new QLabel(this);
    m_pMinimum = new QComboBox(this);
    leastWidth(m_pMinimum, 80);
    m_pMaximumLabel = new QLabel(this);
    m_pMaximum = new QComboBox(this);
    leastWidth(m_pMaximum, 80);
    XWUi::setItemTexts(m_pMinimum, kGeneral, kCountKeys, 5);
    XWUi::setItemTexts(m_pMaximum, kGeneral, kCountKeys, 5);
    m_pGroup = new QGroupBox(this);
    m_pReset = new QPushButton(m_pGroup);
    m_pResetMenu = new QMenu(m_pReset);
    m_pResetGroup = new QActionGroup(m_pResetMenu);
    m_pResetGroup->setExclusive(true);
    for (int level = 0; level < 3; ++level) {
        QAction* a = m_pResetMenu->addAction(QString());
        a->setCheckable(true);
        a->setData(level);
        m_pResetGroup->addAction(a);
    }
    m_pReset->setMenu(m_pResetMenu);
    m_pTeachLabel = new QLabel(m_pGroup);
    m_pTeach = new QPushButton(m_pGroup);
    m_pNoReadBox = new QCheckBox(this);
    m_pNoRead = new QLineEdit(this);
    m_pNoRead->setMaxLength(50);
    m_pNoRead->setEnabled(false);
    reloadString();

    auto* grid = new QGridLayout(this);
    // Captions sit one row above their fields, in columns 0 and 2. Column 1 stays empty, and the
    // stretch in column 3 and in rows 2 and 5 takes up spare room.
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(30);
    grid->addWidget(m_pSymbolTypeLabel, 0, 0);
    grid->addWidget(m_pLengthLabel, 0, 2);
    grid->addWidget(m_pSymbolType, 1, 0);
    grid->addWidget(m_pLength, 1, 2);
    grid->setRowStretch(2, 1);
    grid->addWidget(m_pMinimumLabel, 3, 0);
    grid->addWidget(m_pMaximumLabel, 3, 2);
    grid->addWidget(m_pMinimum, 4, 0);
    grid->addWidget(m_pMaximum, 4, 2);
    grid->setRowStretch(5, 1);
    grid->addWidget(m_pNoReadBox, 7, 0);
    grid->addWidget(m_pNoRead, 8, 0);
    // The teach group below the form: as a third column it would not fit the
    // page area beside the help pane.
    grid->setRowMinimumHeight(9, 10);
    grid->addWidget(m_pGroup, 10, 0, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(3, 5);
    auto* inner = new QGridLayout(m_pGroup);
    inner->setVerticalSpacing(0);
    inner->setHorizontalSpacing(20);
    inner->addWidget(m_pReset, 0, 0);
    inner->setRowMinimumHeight(1, 10);
    inner->addWidget(m_pTeachLabel, 2, 0);
    inner->addWidget(m_pTeach, 3, 0);

    connect(m_pSymbolType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDataCodeGeneralTab::onsymbolTypeChanged);
    connect(m_pMaximum, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDataCodeGeneralTab::onMaxNumberDataChanged);
    connect(m_pMinimum, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDataCodeGeneralTab::onMinNumberDataChanged);
    connect(m_pLength, QOverload<int>::of(&QSpinBox::valueChanged), this, &CDataCodeGeneralTab::onCodeLengthDataChanged);
    connect(m_pResetMenu, &QMenu::triggered, this, &CDataCodeGeneralTab::onResetRecognition);
    connect(m_pTeach, &QPushButton::pressed, this, &CDataCodeGeneralTab::onTeachButtonClicked);
    connect(m_pNoReadBox, &QCheckBox::clicked, this, &CDataCodeGeneralTab::onDefaultResultStringStateChanged);
    connect(m_pNoRead, &QLineEdit::editingFinished, this, &CDataCodeGeneralTab::onDefaultResultStringChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

CDataCodeGeneralTab::~CDataCodeGeneralTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

CDtc_Datacode* CDataCodeGeneralTab::reader() const { return datacodeOf(m_pDetectorInfo); }

void CDataCodeGeneralTab::checkResetAction(int level)
{
    for (QAction* a : m_pResetMenu->actions())
        if (a->data().toInt() == level)
            a->setChecked(true);
}

void CDataCodeGeneralTab::showTeachCaption()
{
    m_pTeach->setText(XWUi::tr(kGeneral, m_bInitialTeach ? "m_Teach Initial" : "m_Teach Additive"));
}

// Trims the minimum's choices to the chosen maximum. For a maximum of 3 and a minimum of 5 the
// list holds 1 to 3 and row 2, the number 3, is selected; a minimum of 2 would stay. An unselected
// maximum, row -1, counts as 0 and leaves the list empty.
void CDataCodeGeneralTab::rebuildMinimumList()
{
    const int maximum = m_pMaximum->currentIndex() + 1;
    int minimum = m_pMinimum->currentIndex() + 1;
    // clear() would otherwise fire onMinNumberDataChanged with row -1, which would write a count
    // of 0 on the way.
    const QSignalBlocker block(m_pMinimum);
    m_pMinimum->clear();
    for (int i = 1; i <= maximum; ++i)
        m_pMinimum->addItem(QString::number(i));
    if (minimum >= maximum)
        minimum = maximum;
    m_pMinimum->setCurrentIndex(qMax(minimum, 1) - 1);
}

void CDataCodeGeneralTab::refreshResultBarRange()
{
    if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(m_pDetectorInfo))
        info->updateResultBarRange();
}

// Loads the form from the reader. Signals stay blocked throughout, since the setters would
// otherwise write their values back and emit dataChanged. The order matters for the counts: the
// maximum, then the list built from it, then the minimum.
void CDataCodeGeneralTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    if (resultsOnly)
        return;
    const QList<QWidget*> inputs{m_pSymbolType, m_pLength, m_pMinimum, m_pMaximum, m_pNoReadBox, m_pNoRead};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pDetectorInfo = detectorInfo;
    if (CDtc_Datacode* d = reader()) {
        m_pSymbolType->setCurrentIndex(int(parameter(d, 30)));
        checkResetAction(int(parameter(d, 31)));
        m_pMaximum->setCurrentIndex(d->m_lMaxNumDecodedString - 1);
        rebuildMinimumList();
        m_pMinimum->setCurrentIndex(d->m_lMinNumDecodedString - 1);
        m_pLength->setValue(d->m_lMaxLengthDecodedString);
        refreshResultBarRange();
        m_bInitialTeach = d->m_bInitialTeach;
        showTeachCaption();
        m_pNoReadBox->setChecked(d->m_bDefaultResultStringActive);
        m_pNoRead->setEnabled(d->m_bDefaultResultStringActive);
        m_pNoRead->setText(QString::fromLocal8Bit(d->m_szDefaultResultString));
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

// Narrower than updateData: only the level, counts and length are reloaded, so the symbol type and
// an unfinished no-read text stay as the user left them.
void CDataCodeGeneralTab::updateResetData(CDetectorInfo* detectorInfo)
{
    const QList<QWidget*> inputs{m_pLength, m_pMinimum, m_pMaximum};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pDetectorInfo = detectorInfo;
    if (CDtc_Datacode* d = reader()) {
        checkResetAction(int(parameter(d, 31)));
        m_pMaximum->setCurrentIndex(d->m_lMaxNumDecodedString - 1);
        rebuildMinimumList();
        m_pMinimum->setCurrentIndex(d->m_lMinNumDecodedString - 1);
        m_pLength->setValue(d->m_lMaxLengthDecodedString);
        refreshResultBarRange();
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CDataCodeGeneralTab::onsymbolTypeChanged()
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    const int row = m_pSymbolType->currentIndex();
    // Goes in before the signals, because the advanced pages take the type and its entries from
    // the reader and not from the signal's argument.
    setParameter(d, 30, row);
    emit symbolTypeChanged(row);
    emit dataChanged();
}

// Lowering the maximum can drag the minimum along: from 5 to 2 with a minimum of 4, both counts
// are stored as 2. The blocked rebuild fires no slot, so the minimum is written here too.
void CDataCodeGeneralTab::onMaxNumberDataChanged(int)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    rebuildMinimumList();
    d->m_lMaxNumDecodedString = m_pMaximum->currentIndex() + 1;
    d->m_lMinNumDecodedString = m_pMinimum->currentIndex() + 1;
    refreshResultBarRange();
    // m_pDetectorInfo cannot be null here, as reader() has just returned a detector obtained from
    // it.
    m_pDetectorInfo->modifyResultInfo(1, true);
    emit dataChanged();
}

void CDataCodeGeneralTab::onMinNumberDataChanged(int row)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    d->m_lMinNumDecodedString = row + 1;
    const int maximum = m_pMaximum->currentIndex() + 1;
    if (maximum < d->m_lMinNumDecodedString) {
        const QSignalBlocker block(m_pMinimum);
        m_pMinimum->setCurrentIndex(m_pMaximum->currentIndex());
        d->m_lMinNumDecodedString = maximum;
    }
    refreshResultBarRange();
    emit dataChanged();
}

void CDataCodeGeneralTab::onCodeLengthDataChanged(int value)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    d->m_lMaxLengthDecodedString = value;
    emit dataChanged();
}

// Ignores a null action or an instance of another kind. Otherwise the level and the initial-teach
// flag are set before resetParamCalled goes out, so a receiver sees the finished state.
void CDataCodeGeneralTab::onResetRecognition(QAction* action)
{
    auto* info = qobject_cast<CDataCodeDetectorInfo*>(m_pDetectorInfo);
    if (!action || !info)
        return;
    setParameter(info->reader(), 31, action->data().toInt());
    info->setInitialTeach(true);
    m_bInitialTeach = true;
    showTeachCaption();
    emit resetParamCalled();
}

void CDataCodeGeneralTab::onTeachButtonClicked()
{
    auto* info = qobject_cast<CDataCodeDetectorInfo*>(m_pDetectorInfo);
    if (!info)
        return;
    info->teachWithCurrentImage();
    // The caption changes to additive after a teach, until a reset or a reload from the reader
    // sets the flag again.
    m_bInitialTeach = false;
    showTeachCaption();
    emit teachCalled();
}

void CDataCodeGeneralTab::onDefaultResultStringStateChanged(bool on)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    d->m_bDefaultResultStringActive = on;
    m_pNoRead->setEnabled(on);
    emit dataChanged();
}

void CDataCodeGeneralTab::onDefaultResultStringChanged()
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    // Converts through the local 8-bit encoding, the same one updateData decodes with; the two
    // must stay paired or the text could change on reload.
    d->m_lDefaultResultStringLength =
        XWUi::storeLocal8Bit(m_pNoRead->text(), d->m_szDefaultResultString, CODEREADER_MAX_STRING_LENGTH);
    emit dataChanged();
}

void CDataCodeGeneralTab::reloadString()
{
    m_pGroup->setTitle(XWUi::tr(kGeneral, "m_Parameter setting"));
    for (QAction* a : m_pResetMenu->actions())
        a->setText(XWUi::tr(kGeneral, kLevelKeys[qBound(0, a->data().toInt(), 2)]));
    m_pTeachLabel->setText(XWUi::tr(kGeneral, "m_Teach"));
    XWUi::setItemTexts(m_pSymbolType, kGeneral, kSymbolKeys, 3);
    m_pSymbolTypeLabel->setText(XWUi::tr(kGeneral, "m_Symbol Type"));
    m_pLengthLabel->setText(XWUi::tr(kGeneral, "m_Code Length"));
    m_pMinimumLabel->setText(XWUi::tr(kGeneral, "m_Minumum Codes"));
    m_pMaximumLabel->setText(XWUi::tr(kGeneral, "m_Max Codes"));
    m_pReset->setText(XWUi::tr(kGeneral, "m_Reset"));
    showTeachCaption();
    m_pNoReadBox->setText(XWUi::tr(kGeneral, "m_No-read string"));
}

// ================================================================ advanced base

CDataCodeAdvanceTab::CDataCodeAdvanceTab(QWidget* parent, const char* context) : QWidget(parent), m_context(context)
{
    // No texts are set here, because no bindings exist yet; the derived constructors call
    // reloadString after their last bind.
    XWUi::fw()->registerLanguageSwitch(this);
}

CDataCodeAdvanceTab::~CDataCodeAdvanceTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

CDtc_Datacode* CDataCodeAdvanceTab::reader() const { return datacodeOf(m_pDetectorInfo); }

// Creates one field and records which entries it stands for. entry2 is -1 unless the kind is a
// range, offset is the value of a combo's row 0, and suffixKey is used by the threshold kinds
// only. The caller has to place the returned widget in a layout; its texts come only with
// reloadString.
QWidget* CDataCodeAdvanceTab::bind(Kind kind, int entry, int entry2, const char* labelKey,
                                   QList<const char*> itemKeys, int offset, const char* suffixKey)
{
    // The second entry, near the end, is the default enableEntry: a field is enabled by its own
    // entry unless setEnableEntry names another.
    Binding b{kind, entry, entry2, nullptr, labelKey, std::move(itemKeys), offset, nullptr, entry, suffixKey};
    switch (kind) {
    case Single:
        b.widget = new CSingleThreshold(this, false, false, 0);
        break;
    case SingleAngle:
        b.widget = new CSingleThresholdF(this, false, false, 0);
        static_cast<CSingleThresholdF*>(b.widget)->setSingleStep(0.1f);
        break;
    case Range:
        b.widget = new CDoubleThreshold(this, false, false);
        break;
    case RangeF:
        b.widget = new CDoubleThresholdF(this, false, false);
        break;
    case Combo: {
        auto* box = new QComboBox(this);
        // Empty items fix the number of rows now. They are added before the connection, so the
        // first one becoming current fires nothing.
        for (int i = 0; i < b.itemKeys.size(); ++i)
            box->addItem(QString());
        b.widget = box;
        b.label = new QLabel(this);
        break;
    }
    }
    if (auto* t = qobject_cast<CThresholdBase*>(b.widget)) {
        t->disableColor(true);
        // The lambda keeps the entry number and looks the binding up when the signal comes. A
        // reference to b would dangle after this call, and a pointer into m_bindings could go
        // stale as later binds append to it.
        connect(t, &CThresholdBase::dataChanged, this, [this, entry] {
            for (const Binding& x : m_bindings)
                if (x.entry == entry)
                    onChanged(x);
        });
    } else {
        connect(static_cast<QComboBox*>(b.widget), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, entry] {
                    for (const Binding& x : m_bindings)
                        if (x.entry == entry)
                            onChanged(x);
                });
    }
    m_bindings << b;
    return b.widget;
}

// Only combos have a label of their own; for a threshold field or an unknown entry the result is
// null.
QLabel* CDataCodeAdvanceTab::comboLabel(int entry) const
{
    for (const Binding& b : m_bindings)
        if (b.entry == entry)
            return b.label;
    return nullptr;
}

// Has to follow the bind of that entry; with no match it does nothing. The change shows at the
// next updateSymbolType.
void CDataCodeAdvanceTab::setEnableEntry(int entry, int enableEntry)
{
    for (Binding& b : m_bindings)
        if (b.entry == entry)
            b.enableEntry = enableEntry;
}

// Matches only the first entry of a range: on the second advanced tab 8 finds the symbol size
// field bound to 8 and 9, while 9 gives null.
QWidget* CDataCodeAdvanceTab::widgetOf(int entry) const
{
    for (const Binding& b : m_bindings)
        if (b.entry == entry)
            return b.widget;
    return nullptr;
}

// blockSignals is a plain flag and does not nest, so a method that ends with setBlocked(false)
// also lifts a block set by its caller.
void CDataCodeAdvanceTab::setBlocked(bool blocked)
{
    for (const Binding& b : m_bindings)
        b.widget->blockSignals(blocked);
}

// Writes a field back in its entry's own unit, then emits once. Ranges write both ends even if
// only one moved. Unlike loading, this needs the data-code instance class too, not just a matching
// detector.
void CDataCodeAdvanceTab::onChanged(const Binding& b)
{
    CDtc_Datacode* d = qobject_cast<CDataCodeDetectorInfo*>(m_pDetectorInfo) ? reader() : nullptr;
    if (!d)
        return;
    switch (b.kind) {
    case Single:
        setParameter(d, b.entry, static_cast<CSingleThreshold*>(b.widget)->value());
        break;
    case SingleAngle:
        setParameter(d, b.entry, double(static_cast<CSingleThresholdF*>(b.widget)->value()) / kRadToDeg);
        break;
    case Range: {
        auto* w = static_cast<CDoubleThreshold*>(b.widget);
        setParameter(d, b.entry, w->minimumValue());
        setParameter(d, b.entry2, w->maximumValue());
        break;
    }
    case RangeF: {
        auto* w = static_cast<CDoubleThresholdF*>(b.widget);
        setParameter(d, b.entry, double(w->minimumValue()));
        setParameter(d, b.entry2, double(w->maximumValue()));
        break;
    }
    case Combo:
        // The offset turns a row into a value: with offset 2, rows 0 and 1 are stored as 2 and 3.
        // updateData subtracts it again.
        setParameter(d, b.entry, static_cast<QComboBox*>(b.widget)->currentIndex() + b.offset);
        break;
    }
    emit dataChanged();
}

// Keeps the instance even for a results-only refresh, so that later edits go to that reader, but
// then leaves the fields alone.
void CDataCodeAdvanceTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    m_pDetectorInfo = detectorInfo;
    CDtc_Datacode* d = reader();
    if (resultsOnly || !d)
        return;
    // Comes before setBlocked(true) since it ends by unblocking. It sets ranges and enabled states
    // for the current type first, so the values below meet the right limits.
    updateSymbolType(int(parameter(d, 30)));
    setBlocked(true);
    for (const Binding& b : m_bindings) {
        switch (b.kind) {
        case Single:
            static_cast<CSingleThreshold*>(b.widget)->setValue(int(parameter(d, b.entry)));
            break;
        case SingleAngle:
            static_cast<CSingleThresholdF*>(b.widget)->setValue(float(parameter(d, b.entry) * kRadToDeg));
            break;
        case Range:
            static_cast<CDoubleThreshold*>(b.widget)->setValues(int(parameter(d, b.entry)), int(parameter(d, b.entry2)));
            break;
        case RangeF:
            static_cast<CDoubleThresholdF*>(b.widget)->setValues(float(parameter(d, b.entry)),
                                                                 float(parameter(d, b.entry2)));
            break;
        case Combo:
            static_cast<QComboBox*>(b.widget)->setCurrentIndex(int(parameter(d, b.entry)) - b.offset);
            break;
        }
    }
    setBlocked(false);
}

// Ignores its argument and takes everything from the reader, so a new type must have been written
// to entry 30 before the call. Threshold fields get their enabled state, limits and value from the
// parameter list; combos get only the enabled state.
void CDataCodeAdvanceTab::updateSymbolType(int)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    setBlocked(true);
    for (const Binding& b : m_bindings) {
        const ListEntry first = listEntry(d, b.entry);
        // The active flag may come from another entry than the one shown, as setEnableEntry
        // allows.
        b.widget->setEnabled(listEntry(d, b.enableEntry).active);
        switch (b.kind) {
        case Single: {
            auto* w = static_cast<CSingleThreshold*>(b.widget);
            w->setRange(int(first.min), int(first.max));
            w->setValue(int(first.value));
            break;
        }
        case SingleAngle: {
            auto* w = static_cast<CSingleThresholdF*>(b.widget);
            w->setRange(float(first.min * kRadToDeg), float(first.max * kRadToDeg));
            w->setValue(float(first.value * kRadToDeg));
            break;
        }
        case Range: {
            const ListEntry second = listEntry(d, b.entry2);
            auto* w = static_cast<CDoubleThreshold*>(b.widget);
            // The lower limit is the first entry's minimum, the upper one the second entry's
            // maximum: for limits of 1 to 40 and 10 to 90 the field spans 1 to 90.
            w->setRange(int(first.min), int(second.max));
            w->setValues(int(first.value), int(second.value));
            break;
        }
        case RangeF: {
            const ListEntry second = listEntry(d, b.entry2);
            auto* w = static_cast<CDoubleThresholdF*>(b.widget);
            w->setRange(float(first.min), float(second.max));
            w->setValues(float(first.value), float(second.value));
            break;
        }
        case Combo:
            break;
        }
    }
    setSteps(int(parameter(d, 30)));
    setBlocked(false);
}

void CDataCodeAdvanceTab::reloadString()
{
    for (const Binding& b : m_bindings) {
        const QString label = XWUi::tr(m_context, b.labelKey);
        if (b.kind == Combo) {
            b.label->setText(label);
            // The temporary vector provides the contiguous array of keys that setItemTexts takes,
            // and it lives until the call returns.
            XWUi::setItemTexts(static_cast<QComboBox*>(b.widget), m_context, b.itemKeys.toVector().constData(),
                               b.itemKeys.size());
            continue;
        }
        auto* t = static_cast<CThresholdBase*>(b.widget);
        t->setLabel(label, true);
        if (b.suffixKey)
            t->setSuffix(XWUi::tr(m_context, b.suffixKey));
    }
}

// ================================================================ advanced tabs

CDataCodeAdvanceTab1::CDataCodeAdvanceTab1(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab1")
{
    QWidget* contrast = bind(Single, 4, -1, "m_Contrast Min");
    QWidget* slant = bind(SingleAngle, 26, -1, "m_Slant Max", {}, 0, u8"m_\u00b0");
    QWidget* polarity = bind(Combo, 2, -1, "m_Polarity", {"m_DarkToLight", "m_LightToDark", "m_Any"});
    QWidget* mirrored = bind(Combo, 3, -1, "m_Mirrored", {"m_Yes", "m_No", "m_Any"});
    leastWidth(polarity, 100);
    leastWidth(mirrored, 100);
    // Placed after the last bind, since it gives texts only to fields already bound.
    reloadString();

    auto* grid = new QGridLayout();
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(15);
    grid->setColumnMinimumWidth(0, 120);
    grid->setRowMinimumHeight(2, 15);
    grid->addWidget(contrast, 1, 0);
    grid->addWidget(slant, 3, 0);
    auto* polarityBox = new QVBoxLayout();
    polarityBox->addWidget(comboLabel(2));
    polarityBox->addWidget(polarity);
    auto* mirroredBox = new QVBoxLayout();
    mirroredBox->addWidget(comboLabel(3));
    mirroredBox->addWidget(mirrored);
    grid->addLayout(polarityBox, 1, 2);
    grid->addLayout(mirroredBox, 3, 2);
    auto* row = new QHBoxLayout();
    row->addLayout(grid);
    row->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addStretch();
    setMinimumWidth(400);
}

// setSteps looks these three ranges up by their first entries 8, 12 and 10, so a renumbering has
// to be made in both places.
CDataCodeAdvanceTab2::CDataCodeAdvanceTab2(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab2")
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(bind(Range, 8, 9, "m_Symbol Size"));
    column->addWidget(bind(Range, 12, 13, "m_Row"));
    column->addWidget(bind(Range, 10, 11, "m_Column"));
    column->addStretch();
    reloadString();
    setMinimumWidth(400);
}

// Called by updateSymbolType whenever the ranges are refreshed. The steps follow the symbologies:
// a QR Code's side grows by 4 modules per version, so 21 goes to 25, and a Data Matrix ECC 200
// symbol has even numbers of rows and columns.
void CDataCodeAdvanceTab2::setSteps(int symbolType)
{
    static_cast<CDoubleThreshold*>(widgetOf(8))->setSingleStep(symbolType == DATACODE_QR ? 4 : 1);
    const int step = symbolType == DATACODE_DATA_MATRIX ? 2 : 1;
    static_cast<CDoubleThreshold*>(widgetOf(12))->setSingleStep(step);
    static_cast<CDoubleThreshold*>(widgetOf(10))->setSingleStep(step);
}

CDataCodeAdvanceTab3::CDataCodeAdvanceTab3(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab3")
{
    QWidget* size = bind(Range, 15, 16, "m_Module Size", {}, 0, "m_ px");
    QWidget* width = bind(Range, 18, 19, "m_Module Width", {}, 0, "m_ px");
    QWidget* aspect = bind(RangeF, 20, 21, "m_Module Aspect");
    QWidget* rowGap = bind(Range, 24, 25, "m_Module Row Gap");
    QWidget* colGap = bind(Range, 22, 23, "m_Module Column Gap");
    // The cast relies on all five being threshold fields; a combo in this list would be cast to
    // the wrong type.
    for (QWidget* w : {size, width, aspect, rowGap, colGap})
        static_cast<CThresholdBase*>(w)->setSpinBoxWidth(60);
    reloadString();
    auto* grid = new QGridLayout(this);
    grid->setRowMinimumHeight(0, 10);
    grid->setColumnMinimumWidth(0, 10);
    grid->setHorizontalSpacing(15);
    grid->addWidget(size, 1, 1);
    grid->addWidget(width, 2, 1);
    grid->addWidget(aspect, 3, 1);
    grid->addWidget(rowGap, 1, 2);
    grid->addWidget(colGap, 2, 2);
    grid->setColumnStretch(3, 1);
}

CDataCodeAdvanceTab4::CDataCodeAdvanceTab4(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab4")
{
    QWidget* version = bind(Range, 6, 7, "m_Version");
    // One record per combo: row is where the label goes, and the box takes the row below. Position
    // Pattern, for instance, has its label at row 4, column 2 and its box at row 5, and its offset
    // of 2 makes its first item stand for 2.
    struct ComboSpec
    {
        int entry;
        const char* key;
        QList<const char*> items;
        int offset, row, column;
    };
    const ComboSpec combos[] = {
        {5, "m_Model Type", {"m_Any", "m_1", "m_2"}, 0, 1, 0},
        {0, "m_Strict Model", {"m_Yes", "m_No"}, 0, 4, 0},
        {14, "m_Shape", {"m_Rectangle", "m_Square", "m_Any"}, 0, 1, 2},
        {28, "m_Position Pattern", {"m_2", "m_3"}, 2, 4, 2},
        // Three columns at most: a fourth would not fit beside the help pane.
        {27, "m_Model Grid", {"m_Fixed", "m_Variable", "m_Any"}, 0, 7, 0},
        {17, "m_Model Robustness", {"m_Low", "m_High"}, 0, 1, 4},
        {29, "m_Find Pattern tolerance", {"m_Low", "m_High", "m_Any"}, 0, 4, 4},
    };
    auto* grid = new QGridLayout();
    for (const ComboSpec& c : combos) {
        QWidget* box = bind(Combo, c.entry, -1, c.key, c.items, c.offset);
        leastWidth(box, 80);
        grid->addWidget(comboLabel(c.entry), c.row, c.column);
        grid->addWidget(box, c.row + 1, c.column);
    }
    // The version's enabled state follows its maximum entry.
    setEnableEntry(6, 7);
    for (int column : {1, 3})
        grid->setColumnMinimumWidth(column, 20);
    // The label and box pairs start at rows 1, 4 and 7, so rows 3 and 6 serve as gaps between
    // them, as columns 1 and 3 do between the combo columns.
    grid->setRowMinimumHeight(3, 10);
    grid->setRowMinimumHeight(6, 10);
    reloadString();
    auto* versionRow = new QHBoxLayout();
    versionRow->addWidget(version);
    versionRow->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(versionRow, 1);
    column->addLayout(grid, 2);
    column->addStretch(2);
    setMinimumWidth(400);
}

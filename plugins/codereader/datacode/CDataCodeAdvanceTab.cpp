/*
 * Keeps a set of widgets in step with numbered entries of the data-code reader's parameter list.
 * Derived tabs call bind() for each widget, and the resulting Binding then drives everything else:
 * its kind selects the widget class and the conversion of values in both directions. A user's
 * change passes through onChanged() into the reader and out as dataChanged(). In the other
 * direction updateData() first has updateSymbolType() set enabled states and limits, then writes
 * the values, both with the widgets' signals blocked. reloadString() supplies the texts, so a
 * derived tab calls it after its last bind().
 */
#include "CDataCodeAdvanceTab.h"

#include "CDataCodeDetectorInfo.h"
#include "CodeReaderUi.h"
#include "DataCodeUiSupport.h"

#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_Datacode.h>

#include <QComboBox>
#include <QLabel>

#include <cmath>

using namespace DataCodeUi;

namespace {

// Degrees per radian: the reader's 0.5 rad is shown as about 28.6 degrees, and onChanged() divides
// by the same factor.
constexpr double kRadToDeg = 180.0 / M_PI;

struct ListEntry
{
    double min = 0, max = 0, value = 0;
    bool active = false;
};

// Copies one entry as plain doubles, with number() converting each raw value. An index that
// validEntry() rejects gives zeros and an inactive entry, which leaves its widget disabled.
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

} // namespace

CDataCodeAdvanceTab::CDataCodeAdvanceTab(QWidget* parent, const char* context) : QWidget(parent), m_context(context)
{
    XWUi::fw()->registerLanguageSwitch(this);
}

CDataCodeAdvanceTab::~CDataCodeAdvanceTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

CDtc_Datacode* CDataCodeAdvanceTab::reader() const { return datacodeOf(m_pDetectorInfo); }

// Creates the widget for the kind, connects its change signal and records the binding. The tab is
// the Qt parent and so owns the widget. The entry that decides the enabled state is the bound
// entry itself until setEnableEntry() names another.
QWidget* CDataCodeAdvanceTab::bind(Kind kind, int entry, int entry2, const char* labelKey,
                                   QList<const char*> itemKeys, int offset, const char* suffixKey)
{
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
        // The rows are created blank so that an index can be set at once; reloadString() fills in
        // their texts.
        for (int i = 0; i < b.itemKeys.size(); ++i)
            box->addItem(QString());
        b.widget = box;
        b.label = new QLabel(this);
        break;
    }
    }
    if (auto* t = qobject_cast<CThresholdBase*>(b.widget)) {
        t->disableColor(true);
        // The slot captures the entry number and looks the binding up again, because b is a local
        // copy and elements of m_bindings may move as the list grows.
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

// Null for an unknown entry and also for one bound to a threshold widget, since a combo box alone
// gets a separate label.
QLabel* CDataCodeAdvanceTab::comboLabel(int entry) const
{
    for (const Binding& b : m_bindings)
        if (b.entry == entry)
            return b.label;
    return nullptr;
}

void CDataCodeAdvanceTab::setEnableEntry(int entry, int enableEntry)
{
    for (Binding& b : m_bindings)
        if (b.entry == entry)
            b.enableEntry = enableEntry;
}

QWidget* CDataCodeAdvanceTab::widgetOf(int entry) const
{
    for (const Binding& b : m_bindings)
        if (b.entry == entry)
            return b.widget;
    return nullptr;
}

void CDataCodeAdvanceTab::setBlocked(bool blocked)
{
    for (const Binding& b : m_bindings)
        b.widget->blockSignals(blocked);
}

// Writes the widget's value into the reader, undoing the conversion made for display. For a range
// both ends are written, whichever of them moved.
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
        // With an offset of 2, row 1 stores the value 3; updateData() turns 3 back into row 1.
        setParameter(d, b.entry, static_cast<QComboBox*>(b.widget)->currentIndex() + b.offset);
        break;
    }
    emit dataChanged();
}

void CDataCodeAdvanceTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    m_pDetectorInfo = detectorInfo;
    CDtc_Datacode* d = reader();
    if (resultsOnly || !d)
        return;
    // Runs ahead of the block below because it ends by unblocking the signals itself; called after
    // setBlocked(true) it would let the setters below trigger onChanged().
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

// The type is taken from entry 30 of the reader, not from the argument.
void CDataCodeAdvanceTab::updateSymbolType(int)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    setBlocked(true);
    for (const Binding& b : m_bindings) {
        const ListEntry first = listEntry(d, b.entry);
        // The deciding entry may differ from the bound one, as for a range that follows its
        // maximum's entry.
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
            // The limits span both entries: the lower one comes from the minimum's entry, the
            // upper one from the maximum's entry.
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
        // The rows of a combo box do not depend on the symbol type; its current row is set in
        // updateData().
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

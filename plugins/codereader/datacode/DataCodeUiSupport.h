#pragma once
// What the data-code reader's tabs share: the reader of an instance, its
// typed parameter list read and written as numbers, and the least width of
// a field.

#include <CDetectorInfo.h>
#include <Dtc_Datacode.h>

#include <QComboBox>
#include <QSizePolicy>
#include <QWidget>

#include <cmath>

namespace DataCodeUi {

inline CDtc_Datacode* datacodeOf(CDetectorInfo* info)
{
    return info ? dynamic_cast<CDtc_Datacode*>(info->detector()) : nullptr;
}

// Entry values of the reader's list as numbers, by the entry's type.
inline bool validEntry(const CDtc_Datacode* d, int i)
{
    return d && d->m_ParamList.m_pEntries && i >= 0 && i < d->m_ParamList.m_lCount;
}

inline double number(const CDtc_Datacode* d, int i, const GenParamValue& v)
{
    return d->m_ParamList.m_pEntries[i].type == DOUBLE_PAR ? v.d : double(v.l);
}

inline double parameter(CDtc_Datacode* d, int i)
{
    if (!validEntry(d, i))
        return 0.0;
    GenParamValue v{};
    d->GetParameter(i, &v);
    return number(d, i, v);
}

inline void setParameter(CDtc_Datacode* d, int i, double value)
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

// A width the layout gives in pixels is the least a field gets: it grows to
// its longest entry in the current language.
inline void leastWidth(QWidget* w, int width)
{
    w->setMinimumWidth(width);
    w->setSizePolicy(QSizePolicy::Fixed, w->sizePolicy().verticalPolicy());
    if (auto* box = qobject_cast<QComboBox*>(w))
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

} // namespace DataCodeUi

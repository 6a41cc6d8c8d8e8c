#pragma once
// The channel ranges the colour value and area detectors share, as parameter
// table rows: four lower bounds, four upper bounds (floats) and four invert
// bytes, in block order, with their map keys "Color_Min_Channel_<i>",
// "Color_Max_Channel_<i>" and "Color_Invert_Channel_<i>". A key missing from a
// map keeps its value; the defaults follow the colour model (resetColorRanges).

#include "CColorDetectorInfo.h"
#include "ParamTable.h"

#include <vector>

// S: the instance; Owner(instance) gives its algorithm D, whose arrays
// m_afChannelMin, m_afChannelMax and m_abChannelInvert hold the ranges.
template <class S, class D, D& (*Owner)(S&)>
std::vector<PluginKit::ParamRow<S>> channelRangeRows()
{
    using PluginKit::element;
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    constexpr auto keep = PluginKit::Absent::Keep;
    constexpr double limit = CColorDetectorInfo::kMaxColourValue;
    return {
        {"Color_Min_Channel_0", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMin, 0>(), keep},
        {"Color_Min_Channel_1", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMin, 1>(), keep},
        {"Color_Min_Channel_2", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMin, 2>(), keep},
        {"Color_Min_Channel_3", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMin, 3>(), keep},
        {"Color_Max_Channel_0", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMax, 0>(), keep},
        {"Color_Max_Channel_1", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMax, 1>(), keep},
        {"Color_Max_Channel_2", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMax, 2>(), keep},
        {"Color_Max_Channel_3", Wire::Float4, Text::Real, kKeep, -limit, limit, element<S, Owner, &D::m_afChannelMax, 3>(), keep},
        {"Color_Invert_Channel_0", Wire::Byte, Text::Flag, kKeep, 0, 1, element<S, Owner, &D::m_abChannelInvert, 0>(), keep},
        {"Color_Invert_Channel_1", Wire::Byte, Text::Flag, kKeep, 0, 1, element<S, Owner, &D::m_abChannelInvert, 1>(), keep},
        {"Color_Invert_Channel_2", Wire::Byte, Text::Flag, kKeep, 0, 1, element<S, Owner, &D::m_abChannelInvert, 2>(), keep},
        {"Color_Invert_Channel_3", Wire::Byte, Text::Flag, kKeep, 0, 1, element<S, Owner, &D::m_abChannelInvert, 3>(), keep},
    };
}

#pragma once
// The block fields both matching detectors hold ahead of their regions, as
// parameter-table rows: active flag, colour model, channel, score thresholds,
// invert and the position control mode. The mode's map form is the job
// property map's word, which the instances write and read themselves; a block
// with a mode above 2 is refused.

#include "CMatchingDetectorInfo.h"
#include "ParamTable.h"

#include <CImageWidgetOverlay.h>
#include <Detector.h>

#include <vector>

namespace MatchingParams {

template <class S>
CDetector& algorithmOf(S& s)
{
    return *s.detector();
}

template <auto M, class S>
constexpr PluginKit::ParamField<S> field()
{
    return PluginKit::member<S, &algorithmOf<S>, M>();
}

template <class S>
std::vector<PluginKit::ParamRow<S>> headRows()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using C = CDetector;
    constexpr auto zero = PluginKit::Absent::Zero;
    return {
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return s.activeFlag() ? 1.0 : 0.0; },
          [](S& s, double v) { s.setActiveFlag(PluginKit::fromDouble<unsigned char>(v)); }},
         zero, nullptr, false},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, field<&C::m_eColor, S>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, field<&C::m_nChannelSingle, S>()},
        {"ThresholdMin", Wire::Float4, Text::Real, 50.0, 0, PluginKit::kMaxPercent, field<&C::m_dResultMin, S>()},
        {"ThresholdMax", Wire::Float4, Text::Real, 100.0, 0, PluginKit::kMaxPercent, field<&C::m_dResultMax, S>()},
        {"Threshold_Invert", Wire::Byte, Text::Flag, 0, 0, 1, field<&C::m_bInvert, S>()},
        // set with its region shape on the overlay; its default: setDefaults
        {"PositionControl", Wire::Byte, Text::None, PluginKit::kKeep, 0, 2,
         {[](const S& s) { return double(s.positionControlMode()); },
          [](S& s, double v) {
              const auto mode = PluginKit::fromDouble<unsigned char>(v);
              if (CImageWidgetOverlay* o = s.imageWidgetOverlay()) o->setPositionControl(S::shapeCodeOfMode(mode));
              s.setPositionControlMode(mode);
          }},
         zero, nullptr, false},
    };
}

} // namespace MatchingParams

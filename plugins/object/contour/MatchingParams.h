/*
 * Supplies the table rows that open a matching detector's parameter block and the templates that
 * write and read the whole block. Both directions go through head fields, regions, two poses, tail
 * fields and name in this order, so a change to one must be made in the other. Reading parses into
 * locals first and touches the instance only once the block is accepted.
 */
#pragma once
// The block fields both matching detectors hold ahead of their regions, as
// parameter-table rows: active flag, colour model, channel, score thresholds,
// invert and the position control mode. The mode's map form is the job
// property map's word, which the instances write and read themselves; a block
// with a mode above 2 is refused.

#include "CMatchingDetectorInfo.h"
#include "CMatchingImageWidgetOverlay.h"
#include "ParamTable.h"

#include <CImageWidgetOverlay.h>
#include <Detector.h>

#include <vector>

namespace MatchingParams {

// Dereferences the detector unchecked, so an instance needs one before a table reads or fills it.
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
              // The overlay may be absent; the mode is stored either way.
              if (CImageWidgetOverlay* o = s.imageWidgetOverlay()) o->setPositionControl(S::shapeCodeOfMode(mode));
              s.setPositionControlMode(mode);
          }},
         zero, nullptr, false},
    };
}

} // namespace MatchingParams

template <class S>
int CMatchingDetectorInfo::writeMatchingBlock(const PluginKit::ParamTable<S>& head,
                                              const PluginKit::ParamTable<S>& tail, QByteArray& data, int position)
{
    // A negative position appends. It is resolved here because the block size below is measured
    // from it.
    if (position < 0) position = data.size();
    const CDetector* a = m_pAlgorithm;
    int pos = writeRegionData(data, head.writeBlock(data, position, static_cast<const S&>(*this)));
    pos = PluginKit::writeTeachPose(data, pos, a->m_TeachPose);
    pos = PluginKit::writeTeachPose(data, pos, a->m_ReferencePose);
    pos = tail.writeBlock(data, pos, static_cast<const S&>(*this));
    const int end = PluginKit::writeName(data, pos, m_strName);
    // Counts from the first head field to the end of the name: a block from 120 to 400 gives 280.
    m_nBlockSize = end - position;
    return end;
}

template <class S>
int CMatchingDetectorInfo::readMatchingBlock(const PluginKit::ParamTable<S>& head,
                                             const PluginKit::ParamTable<S>& tail, const QByteArray& data,
                                             int position)
{
    PluginKit::CByteCursor r(data, position);
    const std::vector<double> headValues = head.readBlock(r);
    const int regionStart = r.pos();
    // The regions vary in length, so here they are only measured to find the poses behind them;
    // they are taken over after the check.
    if (r.ok()) r.setPos(CMatchingImageWidgetOverlay::measureData(data, regionStart));
    CTransformation alignment, detectorPose;
    r.teachPose(alignment);
    r.teachPose(detectorPose);
    const std::vector<double> tailValues = tail.readBlock(r);
    QString name;
    r.name(name);
    if (!r.ok() || head.blockValue(headValues, "PositionControl") > 2) {
        // A refused block leaves the instance as it was and returns the end of the data, not the
        // end of the block.
        logRefused(QStringLiteral("parameter block"), position, data.size());
        return data.size();
    }
    const int end = r.pos();
    S& self = static_cast<S&>(*this);
    // Goes ahead of the regions: the position-control row sets a shape on the overlay, which must
    // not disturb regions already read.
    head.applyBlock(self, headValues);
    readRegionData(data, regionStart);
    // The regions just read reach the algorithm at the next hand-over.
    m_bRoisInitialized = false;
    m_pAlgorithm->m_TeachPose = alignment;
    m_pAlgorithm->m_ReferencePose = detectorPose;
    tail.applyBlock(self, tailValues);
    setName(name);
    m_nBlockSize = end - position;
    updateResultBarRange();
    return end;
}


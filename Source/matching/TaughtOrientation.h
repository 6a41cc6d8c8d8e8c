#pragma once
// A pattern that looks alike turned (a round hole) scores alike at every turn,
// even on the image it was cut from (the cut is a resampled copy, a little
// short of an exact one), and a search over angles settles on any of them.
// There the taught orientation stands unless the turn found scores clearly
// higher.

// How much a turn must score above the taught orientation (scores 0 to 1).
inline constexpr double kTurnMustGain = 0.002;

inline bool TaughtOrientationStands(double taughtScore, double turnScore)
{
    return taughtScore + kTurnMustGain >= turnScore;
}

#pragma once
// For benches only: a model searched as before the search kept apart top-level candidates
// more than one template angle step apart (it merged every candidate within 0.35 rad of a
// better one nearby), so that a bench times both searches side by side in one run.

#include "mvlib/error.h"
#include "mvlib/export.h"
#include "mvlib/tuple.h"

namespace mv {
namespace shape {

// on: the model merges top-level candidates within 0.35 rad; off: the search's own rule.
MVLIB_EXPORT Herror setWideCandidateMerge(const Tuple& modelID, bool on);

} // namespace shape
} // namespace mv

/*
 * Maps each status code, the two plain outcomes as well as the failures, to a fixed English phrase
 * through one switch that keeps no state.
 */
#include "mvlib/error.h"

namespace mv {

// The result points to a string literal: it is never null, stays valid for the whole run, and the
// caller must neither free nor change it.
const char* error_text(Herror code)
{
    switch (code) {
    case H_MSG_TRUE: return "success";
    case H_MSG_FALSE: return "false";
    case H_ERR_WPC: return "wrong number of values in an input";
    case H_ERR_WPT: return "wrong type of an input value";
    case H_ERR_WPV: return "wrong value of an input";
    case H_ERR_NULL_OUT: return "required output missing";
    case H_ERR_EMPTY_OBJ: return "input object is empty";
    case H_ERR_WRONG_OBJ: return "input object of the wrong kind";
    case H_ERR_OBJ_INDEX: return "object index out of range";
    case H_ERR_IMAGE_TYPE: return "pixel type not supported";
    case H_ERR_IMAGE_SIZE: return "invalid image size or pixel pointer";
    case H_ERR_EMPTY_DOMAIN: return "image domain is empty";
    case H_ERR_NO_MEMORY: return "not enough memory";
    case H_ERR_HANDLE: return "invalid model handle";
    case H_ERR_MODEL_POINTS: return "too few edge points for a model";
    case H_ERR_MODEL_PARAM: return "inconsistent model parameters";
    case H_ERR_DIV_ZERO: return "geometric degeneracy";
    case H_ERR_TIMEOUT: return "time-out";
    case H_ERR_INTERNAL: return "internal error";
    // A code without a case above ends here, so a new code reads as unknown until it gets its own
    // line.
    default: return "unknown error";
    }
}

} // namespace mv

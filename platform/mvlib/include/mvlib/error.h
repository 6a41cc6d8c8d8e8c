#pragma once

#include "mvlib/export.h"

namespace mv {

// Result of every operator. Errors are always returned, never thrown.
using Herror = unsigned int;

// Success and the documented failure numbers. Callers log them as "(Error %u)".
enum : Herror {
    H_MSG_TRUE = 2,            // success
    H_MSG_FALSE = 3,           // not used by the operators; reserved
    H_ERR_WPC = 1201,          // wrong number of values in an input tuple
    H_ERR_WPT = 1202,          // wrong type of an input value (e.g. string where a number is expected)
    H_ERR_WPV = 1203,          // wrong value of an input (out of range, unknown name)
    H_ERR_NULL_OUT = 1204,     // an output that must be given is null
    H_ERR_EMPTY_OBJ = 1301,    // input object is empty (no element)
    H_ERR_WRONG_OBJ = 1302,    // input object of the wrong kind (e.g. region where an image is expected)
    H_ERR_OBJ_INDEX = 1303,    // object index out of range
    H_ERR_IMAGE_TYPE = 1401,   // pixel type not supported (only "byte")
    H_ERR_IMAGE_SIZE = 1402,   // image width or height not positive, or no pixel pointer
    H_ERR_EMPTY_DOMAIN = 1403, // the image's domain holds no pixel
    H_ERR_NO_MEMORY = 2001,    // allocation failed
    H_ERR_HANDLE = 5100,       // unknown or cleared model handle
    H_ERR_MODEL_POINTS = 8510, // the template yields too few edge points for a model
    H_ERR_MODEL_PARAM = 8511,  // inconsistent model parameters (e.g. levels too deep for the template)
    H_ERR_DIV_ZERO = 8520,     // geometric degeneracy (singular matrix, zero radius)
    H_ERR_TIMEOUT = 9400,      // the operator ran out of its time limit
    H_ERR_INTERNAL = 9900,     // unexpected internal failure (never expected; reported instead of thrown)
};

// English description of a result code ("success" for H_MSG_TRUE).
MVLIB_EXPORT const char* error_text(Herror code);

} // namespace mv

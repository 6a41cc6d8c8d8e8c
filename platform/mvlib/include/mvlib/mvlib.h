#pragma once

// The machine-vision library: operators under their usual names in namespace mv.
// Every operator returns mv::Herror: H_MSG_TRUE (2) on success, H_ERR_TIMEOUT (9400)
// when a time limit ran out, another documented number (error.h) on failure.

#include "mvlib/code_reading.h"
#include "mvlib/error.h"
#include "mvlib/export.h"
#include "mvlib/object.h"
#include "mvlib/ocr.h"
#include "mvlib/operators.h"
#include "mvlib/shape_model.h"
#include "mvlib/tuple.h"

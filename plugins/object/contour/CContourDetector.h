/*
 * Passes true to the matching detector base and adds nothing else.
 */
#pragma once

#include "CMatchingDetector.h"
#include "QJ_global.h"

class QJ_EXPORT CContourDetector : public CMatchingDetector
{
public:
    CContourDetector() : CMatchingDetector(true) {}
};

/*
 * Selects one fixed variant of CMatchingDetector by passing false to it.
 */
#pragma once

#include "CMatchingDetector.h"
#include "QJ_global.h"

class QJ_EXPORT CPatternMatchingDetector : public CMatchingDetector
{
public:
    CPatternMatchingDetector() : CMatchingDetector(false) {}
};

#pragma once
// The job information of the code-reader sensor type.

#include "XW_global.h"

#include <CJobInfo.h>

class CXWJobInfo : public CJobInfo
{
public:
    CXWJobInfo();
    // The framework's defaults, then the framework's default image resolution.
    void setDefaults() override;
};

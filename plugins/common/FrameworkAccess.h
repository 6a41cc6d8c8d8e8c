#pragma once
// The framework instance as the pages of a plug-in reach it. One definition for the whole
// plug-in: sources that compile together in one unity batch must not see two.
#include <CDalvin.h>
#include <CJob.h>

inline CDalvin* fw() { return CDalvin::getInstance(); }

// Marks the active job as changed (its date), when there is one.
inline void markJobChanged()
{
    if (CJob* job = fw()->activeJob())
        job->updateDate();
}

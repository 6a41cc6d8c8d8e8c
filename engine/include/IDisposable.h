#pragma once

#include "KanvelGlobal.h"

// Something the engine releases its resources from at shut-down.
class KANVEL_EXPORT IDisposable
{
public:
    IDisposable();
    IDisposable(const IDisposable& other);
    IDisposable& operator=(const IDisposable& other);
    // Not virtual: nothing is deleted through this interface.
    ~IDisposable();

    virtual void dispose() = 0;
};

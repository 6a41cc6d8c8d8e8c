#pragma once

#include "tarrow_global.h"

// Implemented by every object that shows translated text. After a language
// switch the owner of the translators calls reloadString() on each registered
// object, which sets its texts again from their translation keys.
class TARROW_EXPORT ITranslatable
{
public:
    virtual ~ITranslatable();
    virtual void reloadString() = 0;
};

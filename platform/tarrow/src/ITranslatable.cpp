/*
 * Gives ITranslatable's destructor its single definition, defaulted and out of line.
 */
#include "ITranslatable.h"

ITranslatable::~ITranslatable() = default;

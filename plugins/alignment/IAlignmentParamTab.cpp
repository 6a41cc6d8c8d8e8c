/*
 * Defines the interface's virtual destructor out of line, for deletion through a base pointer.
 */
#include "IAlignmentParamTab.h"

IAlignmentParamTab::~IAlignmentParamTab() = default;

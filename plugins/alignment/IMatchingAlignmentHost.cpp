/*
 * Defines the host interface's virtual destructor out of line, for deletion through a base
 * pointer.
 */
#include "IMatchingAlignmentHost.h"

IMatchingAlignmentHost::~IMatchingAlignmentHost() = default;

// The trace and profile builtins: what is left of them when nothing is shown.
#pragma once
#include "core/object.h"

// trace(x), for every level alike: opens the console if it is not open, then
// requires x to be an atom. Only compiled under `with trace`.
void trace_builtin(object level);

// profile(x): x must be an atom whose value, truncated toward zero, is 0 or 1.
void profile_builtin(object on);

// Integer arguments of builtins now live with the diagnostics; this name remains for existing includes.
#pragma once
#include "diag/errors.h"

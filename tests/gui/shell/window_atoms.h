#pragma once

// The helper is shared with the benchmarks, which open real windows too.
#include "testing/window_atoms.h"

#pragma once
// How long a controller waits before loading again after its retryAttempt-th
// failed load in a row: 2, 4, 8, 16, 32, then 64 seconds for every later one
// (1 scaled by 2 to the power min(6, retryAttempt)).
#include <algorithm>
#include <cmath>

inline float AdRetryDelaySeconds(int retryAttempt) { return std::ldexp(1.0f, std::min(6, std::max(0, retryAttempt))); }

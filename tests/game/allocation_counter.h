// Counts the program's own allocations (operator new) while switched on.
#pragma once

namespace allocation_counter {

void Start();
// The number of allocations since Start; counting stops.
long Stop();

}  // namespace allocation_counter

#pragma once

#include <sys/types.h>

namespace quillon {

// A process of the group `group` that is still running: its id; 0 when none is, and -1 when one
// is but which cannot be told (no /proc). A process that has ended but waits for its parent to
// reap it is not running: kill() still finds it, so kill() alone cannot tell.
pid_t runningMemberOf(pid_t group);

} // namespace quillon

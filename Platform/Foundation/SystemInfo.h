// System queries that the device answered through sysctl. On Linux they come from the
// process's processor affinity and sysconf.
#pragma once

// The number of processors the process may run on (its affinity mask; the processors online
// when the mask cannot be read), at least 1.
int GetProcessorCount();

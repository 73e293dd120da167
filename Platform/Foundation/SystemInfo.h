// System queries that the device answered through sysctl. On Linux they come from sysconf.
#pragma once

// The number of processors online (at least 1).
int GetProcessorCount();

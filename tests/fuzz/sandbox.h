// The fuzz target's confinement: a scratch folder, file-system rules and resource limits.
#pragma once

// Confines this process and every child it forks: files may be written, created
// and removed only beneath scratch (which must exist), nothing may be executed,
// and no signal may reach a process outside. Returns false (with a message on
// standard error) when the kernel cannot enforce the file-system rules; the
// target must not run then.
bool confine_to(const char* scratch);

// Limits the processor time and the file sizes of one run. Called in the run's
// own process: the fork server that outlives thousands of runs must not be
// limited by their sum.
void limit_run();

// Removes the files a previous run left in scratch.
void empty_scratch(const char* scratch);

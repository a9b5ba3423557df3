// Machine exceptions: the fault signals, caught on a stack of their own.
#pragma once

// Installs handler for SIGSEGV, SIGBUS, SIGILL and SIGFPE. It runs on an alternate
// signal stack, so that an overflow of the machine stack still reaches it, and
// must not return: the faulting instruction would only fault again. The handler
// stays installed, so a fault while it runs (in code it calls) enters it anew;
// once a few such faults have nested the process ends at once with code 1.
void host_on_machine_exception(void (*handler)());

// The interactive session of ovw -i.
#pragma once

// Reads statements from the terminal (with a prompt, line editing and history) or
// from standard input (without prompts), compiling and running each as it is
// complete. A failed statement reports as a program would and returns to the
// prompt; the end of input or abort() ends the session.
[[noreturn]] void run_interactive_session();

// Line input with editing and history for the interactive session.
#pragma once

// Shows the prompt and reads one line from the terminal; nullptr at end of input
// (Ctrl-D on an empty line). With libedit on the machine the line can be edited
// and earlier lines recalled with the arrow keys; without it the line is read
// plainly. When a signal interrupts the wait and `abandon` then answers true, the
// line typed so far is dropped and the prompt shown again on a new line. The text
// has no line feed; free it with host_free_line.
char* host_edit_line(const char* prompt, bool (*abandon)());
void host_free_line(char* line);
// Adds a line to the history that the arrow keys recall.
void host_remember_line(const char* line);

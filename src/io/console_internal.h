// State shared by the console writer, the screen operations and the line editor.
#pragma once

// The terminal cursor as the console sees it. line 0: not known yet (a terminal
// whose cursor others placed before us); a terminal report settles it on demand.
// column may be screen_columns + 1 after the last column was written.
struct console_cursor {
  int line;
  int column;
};

// What the console's own files share of the screen's state.
struct console_drawing_state {
  console_cursor cursor = {1, 1};
  // Current text attribute (foreground low 4 bits, background next 4) and whether
  // the program chose it; until then the terminal keeps its own colours.
  int text_attribute = 7;
  bool attribute_chosen;
};
extern console_drawing_state console_drawing;

inline console_cursor& cursor = console_drawing.cursor;
inline int& text_attribute = console_drawing.text_attribute;
inline bool& attribute_chosen = console_drawing.attribute_chosen;

// Whether the console has been created (and not released since).
bool console_exists();

// The descriptor screen control goes to: 1 when it is a terminal, else 2, else -1.
int screen_fd();
// Writes the pending line at the cursor and moves the cursor past it.
void flush_pending_line();
// Sends the current attribute to the terminal on fd if it has not seen it yet.
void use_attribute(int fd);
void refresh_screen_geometry();

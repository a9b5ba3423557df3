-- ov_console.e: the console: colours by name, cursor shapes and position, writing at a
-- place, screen size, line wrapping, scrolling, and keys by name.

-- The sixteen console colours.
global constant COLOUR_BLACK = 0, COLOUR_BLUE = 1, COLOUR_GREEN = 2, COLOUR_CYAN = 3,
                COLOUR_RED = 4, COLOUR_MAGENTA = 5, COLOUR_BROWN = 6, COLOUR_LIGHT_GREY = 7,
                COLOUR_DARK_GREY = 8, COLOUR_LIGHT_BLUE = 9, COLOUR_LIGHT_GREEN = 10,
                COLOUR_LIGHT_CYAN = 11, COLOUR_LIGHT_RED = 12, COLOUR_LIGHT_MAGENTA = 13,
                COLOUR_YELLOW = 14, COLOUR_WHITE = 15

-- The colour of the text written from now on, and of the background behind it.
global procedure set_text_colour(integer colour)
    machine_proc(9, colour)
end procedure

global procedure set_background_colour(integer colour)
    machine_proc(10, colour)
end procedure

-- Cursor shapes for set_cursor.
global constant CURSOR_UNDERLINE = #0607, CURSOR_LOW = #0507, CURSOR_HALF = #0407,
                CURSOR_BLOCK = #0007, CURSOR_HIDDEN = #2000

global procedure set_cursor(integer shape)
    machine_proc(6, shape)
end procedure

-- Where the cursor is: {line, column}, counted from 1.
global function cursor_at()
    return machine_func(25, 0)
end function

-- Writes the text at a place on the screen, leaving the cursor after it.
global procedure write_at(integer line, integer column, sequence text)
    position(line, column)
    puts(1, text)
end procedure

-- The size of the screen: {lines, columns}.
global function screen_size()
    sequence description
    description = machine_func(13, 0)
    return description[3..4]
end function

-- Whether text that reaches the right edge goes on on the next line (1) or is cut (0).
global procedure set_line_wrap(integer on)
    machine_proc(7, on)
end procedure

-- Moves the lines from top to bottom up by amount lines (down when amount is negative);
-- the lines left uncovered are cleared.
global procedure scroll_lines(integer amount, integer top, integer bottom)
    machine_proc(8, {amount, top, bottom})
end procedure

-- Key codes, as get_key and wait_for_key give them. Keys that stand for a character give
-- its code; KEY_NONE is what get_key gives when no key is waiting.
global constant KEY_NONE = -1, KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13,
                KEY_ESCAPE = 27, KEY_SPACE = 32,
                KEY_HOME = 327, KEY_UP = 328, KEY_PAGE_UP = 329, KEY_LEFT = 331,
                KEY_RIGHT = 333, KEY_END = 335, KEY_DOWN = 336, KEY_PAGE_DOWN = 337,
                KEY_INSERT = 338, KEY_DELETE = 339,
                KEY_F1 = 315, KEY_F2 = 316, KEY_F3 = 317, KEY_F4 = 318, KEY_F5 = 319,
                KEY_F6 = 320, KEY_F7 = 321, KEY_F8 = 322, KEY_F9 = 323, KEY_F10 = 324,
                KEY_F11 = 389, KEY_F12 = 390

-- Waits for a key and gives its code.
global function wait_for_key()
    return machine_func(26, 0)
end function

constant NAMED_KEYS = {KEY_NONE, KEY_BACKSPACE, KEY_TAB, KEY_ENTER, KEY_ESCAPE, KEY_SPACE,
                       KEY_HOME, KEY_UP, KEY_PAGE_UP, KEY_LEFT, KEY_RIGHT, KEY_END,
                       KEY_DOWN, KEY_PAGE_DOWN, KEY_INSERT, KEY_DELETE, KEY_F11, KEY_F12},
         KEY_NAMES = {"none", "Backspace", "Tab", "Enter", "Escape", "Space",
                      "Home", "Up", "Page Up", "Left", "Right", "End",
                      "Down", "Page Down", "Insert", "Delete", "F11", "F12"}

-- A name for a key code, to show to people: "Up", "F5", "Enter", the character itself for a
-- printable one ("a", "%"), "Ctrl-C" for a control character, else "key 400".
global function key_name(integer code)
    integer i
    i = find(code, NAMED_KEYS)
    if i then
        return KEY_NAMES[i]
    elsif code >= KEY_F1 and code <= KEY_F10 then
        return sprintf("F%d", code - KEY_F1 + 1)
    elsif code > 32 and code < 127 then
        return {code}
    elsif code >= 1 and code <= 26 then
        return "Ctrl-" & ('A' + code - 1)
    end if
    return sprintf("key %d", code)
end function

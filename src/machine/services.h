// The machine-service codes 0..70: the one table of what each code does, and the services it names.
#pragma once
#include "cinterface/cinterface.h"
#include "core/object.h"
#include "diag/crash_routine.h"
#include "io/console.h"
#include "io/files.h"
#include "machine/memory.h"
#include "ops/math.h"
#include "symbols/variable_ids.h"

// One row per code, in order of code; every code from 0 to last_service_code has a row.
//   SERVICE(code, name, function)     served by function, of type object(object), or
//                                     object() for the services that ignore their argument
//   UNSUPPORTED(code, name, feature)  "%s is not supported in Orvane for %s" with feature
//   NO_SERVICE(code)                  "machine_proc/func(%d,...) not supported"
#define OVW_MACHINE_SERVICES(SERVICE, UNSUPPORTED, NO_SERVICE)              \
  SERVICE(0, signature, machine_signature)                                   \
  SERVICE(1, no_operation, no_operation)                                     \
  UNSUPPORTED(2, draw_line, "draw_line()")                                   \
  UNSUPPORTED(3, palette, "palette()")                                       \
  UNSUPPORTED(4, pixel, "pixel()")                                           \
  SERVICE(5, display_mode, display_mode)                                     \
  SERVICE(6, cursor_shape, cursor_shape)                                     \
  SERVICE(7, line_wrap, line_wrap)                                           \
  SERVICE(8, scroll_lines, scroll_lines)                                     \
  SERVICE(9, set_foreground_color, set_foreground_color)                     \
  SERVICE(10, set_background_color, set_background_color)                    \
  UNSUPPORTED(11, draw_line, "draw_line()")                                  \
  SERVICE(12, set_text_lines, set_text_lines)                                \
  SERVICE(13, display_description, display_description)                      \
  SERVICE(14, poll_event, poll_event)                                        \
  SERVICE(15, no_operation, console_no_operation)                            \
  SERVICE(16, allocate, allocate_memory)                                     \
  SERVICE(17, free, free_memory)                                             \
  UNSUPPORTED(18, ellipse, "ellipse()")                                      \
  SERVICE(19, seek, seek)                                                    \
  SERVICE(20, where, where)                                                  \
  UNSUPPORTED(21, get_pixel, "get_pixel()")                                  \
  SERVICE(22, dir, dir)                                                      \
  SERVICE(23, current_directory, current_directory)                          \
  SERVICE(24, no_operation, console_no_operation)                            \
  SERVICE(25, cursor_position, cursor_position)                              \
  SERVICE(26, wait_for_key, wait_for_key)                                    \
  UNSUPPORTED(27, all_palette, "all_palette()")                              \
  UNSUPPORTED(28, get_display_page, "get_display_page()")                    \
  UNSUPPORTED(29, set_display_page, "set_display_page()")                    \
  SERVICE(30, get_active_page, get_active_page)                              \
  SERVICE(31, set_active_page, set_active_page)                              \
  UNSUPPORTED(32, allocate_low, "allocate_low()")                            \
  UNSUPPORTED(33, free_low, "free_low()")                                    \
  UNSUPPORTED(34, dos_interrupt, "dos_interrupt()")                          \
  SERVICE(35, seed_random, seed_random)                                      \
  UNSUPPORTED(36, use_vesa, "use_vesa()")                                    \
  SERVICE(37, set_crash_text, set_crash_text)                                \
  SERVICE(38, no_operation, no_operation)                                    \
  NO_SERVICE(39)                                                             \
  NO_SERVICE(40)                                                             \
  NO_SERVICE(41)                                                             \
  SERVICE(42, set_break_mode, set_break_mode)                                \
  SERVICE(43, take_break_count, take_break_count)                            \
  SERVICE(44, mem_copy, mem_copy_service)                                    \
  SERVICE(45, mem_set, mem_set_service)                                      \
  SERVICE(46, encode_double, encode_double)                                  \
  SERVICE(47, decode_double, decode_double)                                  \
  SERVICE(48, encode_float, encode_float)                                    \
  SERVICE(49, decode_float, decode_float)                                    \
  SERVICE(50, open_dll, open_dll)                                            \
  SERVICE(51, define_c_routine, define_c_routine)                            \
  SERVICE(52, call_back, call_back)                                          \
  SERVICE(53, platform_number, platform_number)                              \
  SERVICE(54, release_console, release_console)                              \
  SERVICE(55, instance_handle, instance_handle)                              \
  SERVICE(56, c_variable_address, c_variable_address)                        \
  SERVICE(57, set_error_file, set_error_file)                                \
  SERVICE(58, read_screen_cell, read_screen_cell)                            \
  SERVICE(59, put_screen_char, put_screen_char)                              \
  SERVICE(60, flush_file, flush_file)                                        \
  SERVICE(61, lock_file, lock_file)                                          \
  SERVICE(62, unlock_file, unlock_file)                                      \
  SERVICE(63, change_directory, change_directory)                            \
  SERVICE(64, sleep_seconds, sleep_seconds)                                  \
  SERVICE(65, crash_routine, crash_routine)                                  \
  SERVICE(66, variable_id, variable_id)                                      \
  SERVICE(67, read_variable, read_variable)                                  \
  SERVICE(68, write_variable, write_variable)                                \
  SERVICE(69, list_variables, list_variables)                                \
  SERVICE(70, define_variable, define_variable)

// Must equal the code of the last row in OVW_MACHINE_SERVICES, because machine_service_names takes
// its size from it: 70 gives 71 entries, one for each code from 0 to 70. A row added for code 71
// needs this raised to 71 in the same change. Codes 39 to 41 keep their NO_SERVICE rows so that
// the run of codes has no gap and a code can serve directly as an index.
constexpr int last_service_code = 70;

// The name of each code's row ("" for the codes without a service).
extern const char* const machine_service_names[last_service_code + 1];

// The services of the dispatcher itself.
object machine_signature();                // 0: the number #4F333231, a double
// Takes a parameter it ignores, so it fits the object(object) form of a SERVICE row. Rows 15 and
// 24 carry the same service name but are served by console_no_operation, so a name from the table
// does not identify one code: no_operation stands for 1, 15, 24 and 38.
object no_operation(object ignored);       // 1, 38
// The empty parameter list selects the object() form of a SERVICE row, in which the caller's
// argument is ignored. Codes 30 and 31 are served, while the similar display page codes 28 and 29
// are UNSUPPORTED rows.
object get_active_page();                  // 30
// The page arrives as the service's single argument, and an object must be returned even by a
// setter, since both forms of a SERVICE row have a result.
object set_active_page(object page);       // 31
// Separate from code 65, crash_routine, which has its own row and is not declared among the
// dispatcher's services here.
object set_crash_text(object text);        // 37
// Uses the object(object) form because the flag is its input; its companion, code 43, has no input
// and uses the object() form.
object set_break_mode(object flag);        // 42
// Whatever argument the program passes with code 43 is ignored, as the object() form has nowhere
// to put it.
object take_break_count();                 // 43
// Another service of the object() form: adding a parameter would change which form row 53 uses,
// and the argument would then no longer be ignored.
object platform_number();                  // 53
object instance_handle();                  // 55
object set_error_file(object name);        // 57

// Directories and byte-range locks.
object dir(object name);                   // 22: entries, or -1
// Needs no input, unlike dir and change_directory, which are both given a name.
object current_directory();                // 23
// A service receives one object, so the three values travel together in one sequence, in this
// order. The range is the third element here but the second in unlock_file, which has no lock
// type; the two layouts are not interchangeable.
object lock_file(object arguments);        // 61: {file number, lock type, range}
// With the lock type absent, a request locked as {f, t, r} is unlocked as {f, r}.
object unlock_file(object arguments);      // 62: {file number, range}
object change_directory(object name);      // 63

// Defined with the process builtins rather than the dispatcher. The argument is reduced to an
// integer by get_int_arg before the wait, so a double loses its fraction: 2.9 waits for 2 whole
// seconds. The result is the constant 1 and says nothing about the time that passed.
object sleep_seconds(object seconds);      // 64

// Terminal key sequences to console key codes: a character's own code, 256 + scan code otherwise.
#include <cstddef>

#include "platform/terminal.h"

namespace {

constexpr unsigned char ESC = 0x1b;
constexpr int extended = 256;

// Scan codes of the navigation keys: plain (also with shift), with control, with alt.
enum nav_key { HOME, UP, PAGE_UP, LEFT, RIGHT, END, DOWN, PAGE_DOWN, INSERT, DEL, NAV_COUNT };
constexpr int nav_scan[NAV_COUNT][3] = {
    {71, 119, 151}, {72, 141, 152}, {73, 132, 153}, {75, 115, 155}, {77, 116, 157},
    {79, 117, 159}, {80, 145, 160}, {81, 118, 161}, {82, 146, 162}, {83, 147, 163},
};

// Modifier parameter of xterm sequences: 1 + (shift 1, alt 2, control 4).
constexpr int SHIFT = 1, ALT = 2, CONTROL = 4;

int nav_code(nav_key k, int mods) {
  int column = mods & CONTROL ? 1 : mods & ALT ? 2 : 0;
  return extended + nav_scan[k][column];
}

// F1..F10 are scan codes 59..68 plain, 84..93 with shift, 94..103 with control and
// 104..113 with alt; F11 and F12 follow their own pairs 133/134 .. 139/140.
int function_code(int f, int mods) {
  static constexpr int f1_scan[4] = {59, 84, 94, 104};
  static constexpr int f11_scan[4] = {133, 135, 137, 139};
  int group = mods & CONTROL ? 2 : mods & ALT ? 3 : mods & SHIFT ? 1 : 0;
  return extended + (f <= 10 ? f1_scan[group] + f - 1 : f11_scan[group] + f - 11);
}

int letter_key(unsigned char final, int mods) {
  switch (final) {
    case 'A': return nav_code(UP, mods);
    case 'B': return nav_code(DOWN, mods);
    case 'C': return nav_code(RIGHT, mods);
    case 'D': return nav_code(LEFT, mods);
    case 'H': return nav_code(HOME, mods);
    case 'F': return nav_code(END, mods);
    case 'P': return function_code(1, mods);
    case 'Q': return function_code(2, mods);
    case 'R': return function_code(3, mods);
    case 'S': return function_code(4, mods);
    default: return key_ignored;
  }
}

// "ESC [ n ~" keys: vt220 editing keys and the function keys.
int tilde_key(int n, int mods) {
  switch (n) {
    case 1: case 7: return nav_code(HOME, mods);
    case 2: return nav_code(INSERT, mods);
    case 3: return nav_code(DEL, mods);
    case 4: case 8: return nav_code(END, mods);
    case 5: return nav_code(PAGE_UP, mods);
    case 6: return nav_code(PAGE_DOWN, mods);
    case 11: case 12: case 13: case 14: case 15: return function_code(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return function_code(n - 11, mods);
    case 23: case 24: return function_code(n - 12, mods);
    default: return key_ignored;
  }
}

// Keypad keys in application mode ("ESC O x") that stand for characters.
int keypad_character(unsigned char final) {
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    case 'M': return extended + 28;  // keypad Enter
    default: return letter_key(final, 0);
  }
}

// Longest sequence worth waiting for; anything longer is not a key.
constexpr size_t longest_sequence = 16;

}  // namespace

int decode_key(const unsigned char* b, size_t n, size_t* used) {
  *used = 1;
  if (b[0] != ESC) return b[0] == 127 ? 8 : b[0];  // the Backspace key is 8 on the console
  if (n < 2) return key_incomplete;
  if (b[1] != '[' && b[1] != 'O') return ESC;
  bool ss3 = b[1] == 'O';
  size_t i = 2;
  if (!ss3 && i < n && b[i] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (i + 1 >= n) return key_incomplete;
    *used = i + 2;
    unsigned char f = b[i + 1];
    return f >= 'A' && f <= 'E' ? function_code(f - 'A' + 1, 0) : key_ignored;
  }
  int params[2] = {0, 0};
  int count = 0;
  for (; i < n; ++i) {
    unsigned char c = b[i];
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      if (count <= 2 && params[count - 1] < 10000) params[count - 1] = params[count - 1] * 10 + (c - '0');
    } else if (c == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (c >= 0x20 && c <= 0x3f) {
      continue;  // private markers and intermediates: such a sequence names no key below
    } else {
      break;
    }
  }
  if (i >= n) return i >= longest_sequence ? ESC : key_incomplete;
  unsigned char final = b[i];
  if (final < 0x40 || final > 0x7e) return ESC;
  *used = i + 1;
  int mods = count >= 2 && params[1] > 0 ? params[1] - 1 : 0;
  if (ss3) return mods ? letter_key(final, mods) : keypad_character(final);
  if (final == '~') return tilde_key(params[0], mods);
  if (final == 'Z') return extended + 15;  // shift-Tab
  // "ESC [ line ; column R" is a late cursor report, not F3.
  if (final >= 'P' && final <= 'S' && params[0] > 1) return key_ignored;
  return letter_key(final, mods);
}

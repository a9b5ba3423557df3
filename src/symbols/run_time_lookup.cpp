// Finding a name at run time, on the creation-order list (routine_id, variable ids).
#include <string_view>

#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

namespace {

// Finds the entry that a name in a run-time string stands for by walking the creation-order list,
// where names stay after their scope has ended and they have left the hash chains. A qualified
// name is split at its colon and resolved through a namespace entry of the calling file. An
// unqualified one is tried against the calling routine's privates, then the calling file's own
// names, then the globals of other files.
std::string_view trim_leading(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}
std::string_view trim(std::string_view s) {
  s = trim_leading(s);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The names visible to a call: everything the program declared before the
// calling routine ended, i.e. up to (not including) its first parameter.
struct visible_range {
  symbol_entry* first;
  symbol_entry* end;
};

template <typename Match>
symbol_entry* first_in(visible_range r, Match match) {
  for (symbol_entry* e = r.first; e != r.end && e != symbol_sentinel; e = e->next)
    if (match(e)) return e;
  return nullptr;
}

}  // namespace

symbol_entry* find_name_at_run_time(std::string_view text, int file, symbol_entry* routine) {
  bool top_level = routine == toplevel_routine;
  // Ending at routine->next keeps the routine's own entry in the range, so a routine can find
  // itself by name.
  visible_range range = {toplevel_routine->next, top_level ? symbol_sentinel : routine->next};
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::string_view ns_name = trim(text.substr(0, colon));
    // Blanks after the name stay part of it: " ns : foo" gives ns and foo, but "ns:foo " looks for
    // "foo ".
    std::string_view name = trim_leading(text.substr(colon + 1));
    symbol_entry* ns = first_in(range, [&](const symbol_entry* e) {
      return e->token == tok::NAMESPACE && e->file_no == file && ns_name == e->name;
    });
    if (!ns) return nullptr;
    return first_in(range, [&](const symbol_entry* e) {
      return e->scope == SCOPE_GLOBAL && e->file_no == ns->value && name == e->name;
    });
  }
  if (!top_level) {
    for (symbol_entry* e = routine->next;
         e != symbol_sentinel && (e->scope == SCOPE_PRIVATE || e->scope == SCOPE_LOOP_PRIVATE);
         e = e->next)
      if (text == e->name) return e;
  }
  symbol_entry* own = first_in(range, [&](const symbol_entry* e) {
    bool scope_fits = e->scope == SCOPE_LOCAL || e->scope == SCOPE_GLOBAL ||
                      (top_level && e->scope == SCOPE_LOOP_TOP);
    return scope_fits && e->file_no == file && text == e->name;
  });
  if (own) return own;
  symbol_entry* global = nullptr;
  for (symbol_entry* e = range.first; e != range.end && e != symbol_sentinel; e = e->next) {
    if (e->scope != SCOPE_GLOBAL || text != e->name) continue;
    // The calling file's own globals were taken above, so a second match means two other files
    // define the name and neither is preferred.
    if (global) return nullptr;
    global = e;
  }
  return global;
}

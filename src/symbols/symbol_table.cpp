// The symbol table: hashing, declaration, lookup across files, scope ends.
#include "symbols/symbol_table.h"

#include <cstdio>
#include <cstring>

#include "core/alloc.h"
#include "core/errors.h"
#include "diag/warnings.h"
#include "source/source_reader.h"

// Keeps symbol entries in two structures: hash chains that compile-time lookup searches, and a
// creation-order list. new_symbol puts an entry on the list only; link_front or link_back must
// then chain it before lookup can meet it. lookup turns a scanned name into an entry, making an
// undeclared one when nothing fits, which declare can later turn into a declaration and
// check_declared reports as an error. When a file or routine ends, its names leave their chains
// but stay on the list for run-time searches.
constinit symbol_table_state symbol_table{};

namespace {

constexpr int first_buckets = 1024;

// Doubles the table. Each old chain is dealt, front to back, onto the tails of
// the two chains its entries now belong to, so every chain keeps its order.
void grow_hash_table() {
  int buckets = 2 * (hash_mask + 1);
  auto* table = static_cast<symbol_entry**>(mem_alloc(buckets * sizeof(symbol_entry*)));
  for (int b = 0; b < buckets; ++b) table[b] = nullptr;
  symbol_entry** tails[2];
  for (int b = 0; b <= hash_mask; ++b) {
    tails[0] = &table[b];
    tails[1] = &table[b + hash_mask + 1];
    for (symbol_entry* e = hash_table[b]; e;) {
      symbol_entry* next = e->bucket_next;
      // The hash bit just above the old mask picks the half: with 1024 old buckets it is bit 10,
      // so hash 5 stays in bucket 5 and hash 1029 moves from 5 to 1029. tail is a reference, so
      // moving it on below updates tails.
      symbol_entry**& tail = tails[(e->bucket >> __builtin_ctz(hash_mask + 1)) & 1];
      *tail = e;
      tail = &e->bucket_next;
      e = next;
    }
    *tails[0] = nullptr;
    *tails[1] = nullptr;
  }
  mem_free(hash_table);
  hash_table = table;
  hash_mask = buckets - 1;
}

// Whether e is named name, whose hash value is bucket. The stored hash values of a
// chain's entries tell almost every other name apart without reading it.
bool same_name(const symbol_entry* e, const char* name, int length, int bucket) {
  // name need not end in NUL, so the last test rejects longer names: "ab" matches two bytes of
  // "abc" and then fails on the c.
  return e->bucket == static_cast<uint32_t>(bucket) && strncmp(e->name, name, length) == 0 &&
         e->name[length] == '\0';
}

// Copies the name, since the caller's text need not be NUL-terminated, and chains the entry in
// front, where a later unqualified lookup can return it instead of making another.
symbol_entry* new_undeclared(const char* name, int length, int bucket, int scope) {
  char* text = alloc_text(length + 1);
  memcpy(text, name, length);
  text[length] = '\0';
  symbol_entry* e = new_symbol(text, 0, scope, tok::VARIABLE, 0, 0, bucket, nullptr);
  link_front(e);
  return e;
}

}  // namespace

void clear_hash_table() {
  if (!hash_table) hash_table = static_cast<symbol_entry**>(mem_alloc(first_buckets * sizeof(symbol_entry*)));
  hash_mask = first_buckets - 1;
  symbol_table.chained_entries = 0;
  for (int b = 0; b < first_buckets; ++b) hash_table[b] = nullptr;
}

// FNV-1a over every byte, its high half folded onto the low one: names that
// differ anywhere, as numbered names do, spread over the whole table.
int hash_name(const char* name, int length) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(name[i])) * 16777619u;
  return static_cast<int>((h ^ (h >> 16)) & (hash_values - 1));
}

symbol_entry* new_symbol(const char* name, int index, int scope, int token_number, int opcode,
                         int args, int bucket, symbol_entry* type) {
  symbol_entry* e = alloc_symbol_entry();
  *e = symbol_entry{};
  e->value = NO_VALUE;
  e->next = symbol_sentinel;
  e->mode = MODE_NORMAL;
  e->scope = static_cast<uint8_t>(scope);
  e->file_no = static_cast<uint8_t>(current_file);
  e->position = static_cast<int32_t>(0xFFFF0000u | static_cast<uint16_t>(index));
  e->type = type;
  e->opcode = static_cast<uint16_t>(opcode);
  e->args = static_cast<uint8_t>(args);
  e->name = name;
  e->token = static_cast<int16_t>(token_number);
  e->bucket = static_cast<uint32_t>(bucket);
  if (symbol_list_tail) symbol_list_tail->next = e;
  else symbol_list_head = e;
  symbol_list_tail = e;
  return e;
}

token lookup(const char* name, int length, int file) {
  // Grown only here, where no caller holds a chain's head.
  if (symbol_table.chained_entries > 2 * (hash_mask + 1) && hash_mask + 1 < hash_values) [[unlikely]]
    grow_hash_table();
  int bucket = hash_name(name, length);
  int candidates = 0;
  int included_candidates = 0;
  symbol_entry* last_candidate = nullptr;
  symbol_entry* last_included = nullptr;
  for (symbol_entry* e = bucket_head(bucket); e; e = e->bucket_next) {
    if (!same_name(e, name, length, bucket)) continue;
    if (file >= 0) {
      if (e->file_no == file && e->scope == SCOPE_GLOBAL) return {e->token, e};
      continue;
    }
    switch (e->scope) {
      case SCOPE_LOCAL:
        if (e->file_no == current_file) return {e->token, e};
        break;
      case SCOPE_GLOBAL:
        if (e->file_no == current_file) return {e->token, e};
        ++candidates;
        last_candidate = e;
        if (includes(current_file, e->file_no)) {
          ++included_candidates;
          last_included = e;
        }
        break;
      case SCOPE_PREDEFINED:
        // Builtins stand at the end of their chain, so another file's global has been counted by
        // now and takes precedence.
        if (candidates == 0) return {e->token, e};
        break;
      default:
        return {e->token, e};
    }
  }
  // A global from an included file wins if it is the only such one: with the name global in files
  // 2, 3 and 4 and only 3 included, 3 is chosen. Two included, or several with none included, are
  // ambiguous, while a single candidate is accepted even when not included.
  if (included_candidates == 1) return {last_included->token, last_included};
  if (candidates == 1) return {last_candidate->token, last_candidate};
  symbol_entry* e =
      new_undeclared(name, length, bucket, candidates == 0 ? SCOPE_UNDEFINED : SCOPE_AMBIGUOUS);
  return {e->token, e};
}

// Searches include_graph depth first without marking visited files, so it relies on the graph
// having no cycles.
bool includes(int a, int b) {
  if (a == b) return true;
  for (const include_edge* edge = include_graph[a]; edge; edge = edge->next)
    if (includes(edge->file_no, b)) return true;
  return false;
}

symbol_entry* declare(symbol_entry* e) {
  switch (e->scope) {
    case SCOPE_PREDEFINED:
    case SCOPE_UNDEFINED:
    case SCOPE_AMBIGUOUS:
      break;
    default:
      if (e->file_no == current_file) compile_error("attempt to redefine %s", e->name);
  }
  if (e->scope == SCOPE_GLOBAL || e->scope == SCOPE_PREDEFINED) {
    // The shadow shares the name's text and goes in front of the old entry, which is left
    // unchanged. It has scope 9 until the caller gives it a real one, as make_namespace does.
    symbol_entry* shadow = new_symbol(e->name, 0, SCOPE_UNDEFINED, tok::VARIABLE, 0, 0, e->bucket, nullptr);
    link_front(shadow);
    return shadow;
  }
  // An undeclared entry may have been made while another file was read; its
  // declaration belongs to this one.
  if (e->scope == SCOPE_UNDEFINED || e->scope == SCOPE_AMBIGUOUS)
    e->file_no = static_cast<uint8_t>(current_file);
  return e;
}

// Setting value, which for a namespace holds the file number, is left to the caller.
symbol_entry* make_namespace(symbol_entry* e) {
  symbol_entry* ns = declare(e);
  ns->mode = MODE_CONSTANT;
  ns->token = tok::NAMESPACE;
  ns->scope = SCOPE_LOCAL;
  return ns;
}

// Does nothing, count included, for an entry no longer on its chain, so forget_symbols_after can
// meet names whose scope has already ended.
void unlink(symbol_entry* e) {
  for (symbol_entry** link = &bucket_head(e->bucket); *link; link = &(*link)->bucket_next) {
    if (*link == e) {
      *link = e->bucket_next;
      --symbol_table.chained_entries;
      return;
    }
  }
}

void forget_symbols_after(symbol_entry* mark) {
  for (symbol_entry* e = mark->next; e != symbol_sentinel; e = e->next) unlink(e);
  mark->next = symbol_sentinel;
  symbol_list_tail = mark;
}

void link_front(symbol_entry* e) {
  e->bucket_next = bucket_head(e->bucket);
  bucket_head(e->bucket) = e;
  ++symbol_table.chained_entries;
}

void link_back(symbol_entry* e) {
  symbol_entry** link = &bucket_head(e->bucket);
  while (*link) link = &(*link)->bucket_next;
  e->bucket_next = nullptr;
  *link = e;
  ++symbol_table.chained_entries;
}

void end_file_scope() {
  for (symbol_entry* e = file_symbols_begin->next; e != symbol_sentinel; e = e->next) {
    // Entries of other files can lie in this stretch of the list, hence the file test; globals
    // stay in their chains for other files to find.
    if (e->scope != SCOPE_LOCAL || e->file_no != current_file) continue;
    unlink(e);
    if (e->token == tok::VARIABLE) warn_if_unused(e, nullptr);
  }
}

void end_routine_scope(symbol_entry* routine) {
  for (symbol_entry* e = routine->next; e != symbol_sentinel && e->scope == SCOPE_PRIVATE;
       e = e->next) {
    unlink(e);
    warn_if_unused(e, routine);
  }
}

void check_declared(symbol_entry* e) {
  if (e->scope == SCOPE_UNDEFINED) compile_error("%s has not been declared", e->name);
  if (e->scope != SCOPE_AMBIGUOUS) return;
  // The globals the lookup weighed: every other file's global of this name,
  // front of the chain first, at most 15; listed in the order declared.
  constexpr int max_candidates = 15;
  const symbol_entry* found[max_candidates];
  int count = 0;
  int length = static_cast<int>(strlen(e->name));
  for (const symbol_entry* c = bucket_head(e->bucket); c && count < max_candidates;
       c = c->bucket_next)
    if (c->scope == SCOPE_GLOBAL && c->file_no != current_file && same_name(c, e->name, length, e->bucket))
      found[count++] = c;
  constexpr size_t message_bytes = 1040;
  char message[message_bytes];
  int n = snprintf(message, message_bytes,
                   "A namespace qualifier is needed to resolve %s.\n"
                   "%s is defined as a global symbol in:\n",
                   e->name, e->name);
  // snprintf returns the length the full text would have had, so for a cut message this is clamped
  // to the 1039 characters really stored.
  size_t used = static_cast<size_t>(n) < message_bytes ? n : message_bytes - 1;
  for (int i = count - 1; i >= 0; --i) {
    const char* name = file_name[found[i]->file_no];
    size_t line = 4 + strlen(name) + 1;
    // Leaves room for the NUL: with 1000 used, a line of 39 fits and one of 40 is skipped, though
    // a shorter one after it may still go in.
    if (used + line >= message_bytes) continue;
    used += snprintf(message + used, message_bytes - used, "    %s\n", name);
  }
  // Passed through %s so that a percent sign in a file name is not read as a format.
  compile_error("%s", message);
}

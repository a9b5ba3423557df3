// The source-line list and the line tables that map IL addresses back to source lines.
#include <cstring>

#include "core/alloc.h"
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "emit/store_internal.h"
#include "source/options.h"
#include "source/source_reader.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol.h"

source_lines_state line_records;

namespace {

constexpr int initial_line_records = 500;
int line_capacity;

// Line tables live in chunks of a link word and 4800 bytes of tables. A new table
// starts in the newest chunk while less than 4720 bytes of it are used; a table
// that grows to 4800 bytes continues in a new chunk. Offsets are counted from the
// chunk's start, link word included, so the last entry of a table always leaves
// room for its terminator.
constexpr size_t table_chunk_bytes = sizeof(il_word) + 4800;
constexpr size_t new_table_limit = 4720;
constexpr size_t continue_limit = 4800;
static_assert(continue_limit % sizeof(line_entry) == 0 && continue_limit + sizeof(line_entry) <= table_chunk_bytes,
              "an entry appended below the limit leaves room for the terminator");

il_word* table_chunks;    // newest chunk; its first word links to the one before
line_entry* table_begin;  // first entry of the current table
line_entry* table_end;    // next free entry of the current table
int last_marked_line = -1;

size_t used_bytes(const void* end) {
  return static_cast<size_t>(static_cast<const char*>(end) - reinterpret_cast<const char*>(table_chunks));
}

char* new_table_chunk() {
  auto* chunk = static_cast<il_word*>(mem_alloc(table_chunk_bytes));
  chunk[0] = reinterpret_cast<il_word>(table_chunks);
  table_chunks = chunk;
  return reinterpret_cast<char*>(chunk + 1);
}

unsigned current_line_number() { return source_lines[current_line_index].line_number; }

// The previous table gets its count and, when it is the same routine's, links on.
line_entry* start_table_at(char* p) {
  auto* header = reinterpret_cast<line_table_header*>(p);
  auto* first = reinterpret_cast<line_entry*>(header + 1);
  if (table_begin) {
    line_table_header* previous = line_table_of(reinterpret_cast<il_word*>(table_begin));
    previous->count = static_cast<il_word>(table_end - table_begin);
    if (previous->owner == current_routine) previous->continuation = reinterpret_cast<il_word*>(first);
  }
  header->continuation = nullptr;
  header->count = 0;
  header->unused = 0;
  header->owner = current_routine;
  table_begin = table_end = first;
  return first;
}

char* align_to_word(void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<char*>((a + sizeof(il_word) - 1) & ~(sizeof(il_word) - 1));
}

}  // namespace

void init_source_lines() {
  line_capacity = initial_line_records;
  source_lines = static_cast<source_line*>(mem_alloc(sizeof(source_line) * line_capacity));
  source_lines[0] = source_line{nullptr, 0, 0, 0};
  source_line_count = 1;
  current_line_index = 0;
  table_chunks = nullptr;
  table_begin = table_end = nullptr;
  last_marked_line = -1;
}

void add_source_line() {
  if (source_line_count == line_capacity) {
    line_capacity *= 2;
    source_lines = static_cast<source_line*>(mem_resize(source_lines, sizeof(source_line) * line_capacity));
  }
  source_line& r = source_lines[source_line_count];
  r = source_line{nullptr, line_number, static_cast<uint8_t>(current_file), 0};
  if (options.trace || options.profile || options.profile_time) {
    r.options = (options.trace ? LINE_TRACE : 0) | (options.profile_time ? LINE_PROFILE_TIME : 0) |
                (options.profile ? LINE_PROFILE : 0);
    size_t n = strlen(line_buffer);
    if (n > 0 && line_buffer[n - 1] == '\n') --n;
    size_t counter = (options.profile || options.profile_time) ? 4 : 0;
    char* text = alloc_text(counter + n + 1);
    memset(text, 0, counter);
    memcpy(text + counter, line_buffer, n);
    text[counter + n] = '\0';
    r.text = text;
  }
  current_line_index = source_line_count++;
}

line_tables_state save_line_tables() { return {table_chunks, table_begin, table_end}; }

void restore_line_tables(const line_tables_state& saved) {
  while (table_chunks != saved.chunks) {
    il_word* chunk = table_chunks;
    table_chunks = reinterpret_cast<il_word*>(chunk[0]);
    mem_free(chunk);
  }
  table_begin = saved.begin;
  table_end = saved.end;
}

il_word* start_block_line_table(bool continues_code) {
  int64_t carried = continues_code && table_end != table_begin ? int64_t{table_end[-1].line} : -1;
  if (table_begin) terminate_line_table();
  char* p;
  if (table_chunks && used_bytes(table_end) < new_table_limit)
    p = align_to_word(table_end);
  else
    p = new_table_chunk();
  line_entry* first = start_table_at(p);
  // Without this entry the code before the block's first statement mark would be
  // reported at the next statement's line.
  if (carried >= 0) *table_end++ = line_entry{static_cast<uint32_t>(carried), 0};
  return reinterpret_cast<il_word*>(first);
}

void terminate_line_table() {
  if (!table_begin) return;
  if (table_end == table_begin || table_end[-1].offset != LINE_TABLE_END)
    *table_end++ = line_entry{current_line_number(), LINE_TABLE_END};
  line_table_of(reinterpret_cast<il_word*>(table_begin))->count =
      static_cast<il_word>(table_end - table_begin);
}

void reset_last_marked_line() { last_marked_line = -1; }

void mark_statement(int trace_it) {
  if (current_line_index == last_marked_line) {
    if (table_end != table_begin) return;  // a second statement on the same line
    trace_it = 0;
  }
  last_marked_line = current_line_index;
  if (used_bytes(table_end) >= continue_limit) start_table_at(new_table_chunk());
  *table_end++ =
      line_entry{current_line_number(), static_cast<uint32_t>(code_ptr - cur_block)};
  if (trace_it == 1 && (options.trace || options.profile)) {
    static_assert(has_operands(op::TRACE_LINE, "l"));
    emit_with_operand(op::TRACE_LINE, static_cast<il_word>(current_line_index));
  }
}

int line_of_pc(const il_word* pc, const symbol_entry* routine) {
  const il_word* block = block_of_pc(pc);
  if (!block || !routine) return 0;
  auto off = static_cast<uintptr_t>(pc - block);
  int64_t last = -1;
  int64_t line = -1;
  for (auto* e = reinterpret_cast<const line_entry*>(block_header(block)->line_table); e && line < 0;) {
    const line_table_header* header = line_table_of(reinterpret_cast<const il_word*>(e));
    auto count = static_cast<int>(header->count);
    for (int i = 0; i < count; ++i) {
      if (e[i].offset > off) {
        line = i > 0 ? e[i - 1].line : (last >= 0 ? last : e[i].line);
        break;
      }
    }
    if (count > 0) last = e[count - 1].line;
    e = reinterpret_cast<const line_entry*>(header->continuation);
  }
  if (line < 0) return 0;
  int file = routine == toplevel_routine ? current_file : routine->file_no;
  for (int i = 1; i <= current_line_index; ++i)
    if (source_lines[i].file_no == file && source_lines[i].line_number == line) return i;
  return 0;
}

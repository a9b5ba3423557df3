// Start-up: the argument array, choosing and opening the main file, running the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/runtime.h"
#include "diag/warnings.h"
#include "driver/interactive.h"
#include "driver/startup.h"
#include "emit/emit.h"
#include "exec/executor.h"
#include "io/console.h"
#include "io/output.h"
#include "ops/math.h"
#include "parser/parser.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "source/options.h"
#include "source/scanner.h"
#include "source/source_reader.h"
#include "symbols/constants.h"
#include "symbols/keyword_table.h"

namespace {

constexpr size_t name_buffer_bytes = 260;
char main_file_name[name_buffer_bytes + 8];

// The interpreter's own texts go to standard error, through the console
// writer when that is a terminal.
void write_console(const char* text) { write_text(stderr, text); }

void show_banner() {
  write_console(product_name);
  write_console(" for 32-bit Windows.\n");
  write_console(build_line);
  write_console(" * Intelligent global conflict resolution\n");
  write_console(" * Dynamic variable manipulation\n");
  write_console(" * User defined crash routine\n");
}

char* copy_text(const char* s) {
  size_t n = strlen(s) + 1;
  auto* t = static_cast<char*>(malloc(n));
  memcpy(t, s, n);
  return t;
}

// Asks for the main file when none was named. An empty answer ends the run.
void prompt_for_name() {
  show_banner();
  write_console("\nfile name to execute? ");
  char line[name_buffer_bytes];
  if (read_console_line(line, sizeof line) < 0) line[0] = '\0';
  write_console("\n");
  char* s = line;
  while (*s == ' ' || *s == '\t') ++s;
  size_t n = strcspn(s, "\r\n");
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  s[n] = '\0';
  if (n == 0) exit_program(1);
  char** args = static_cast<char**>(malloc(3 * sizeof(char*)));
  args[0] = arg_vector[0];
  args[1] = copy_text(s);
  args[2] = nullptr;
  arg_vector = args;
  arg_count = 2;
}

bool has_separator(const char* name) { return strchr(name, '/') != nullptr; }

// "PATH" entries are separated by ':'; blanks and tabs anywhere are ignored.
bool search_path(const char* name) {
  const char* path = host_getenv("PATH");
  if (!path) return false;
  char candidate[name_buffer_bytes];
  while (*path) {
    size_t n = 0;
    for (; *path && *path != ':'; ++path)
      if (*path != ' ' && *path != '\t' && n + 1 < sizeof candidate) candidate[n++] = *path;
    if (*path == ':') ++path;
    if (n == 0) continue;
    if (snprintf(candidate + n, sizeof candidate - n, "/%s", name) >= static_cast<int>(sizeof candidate - n))
      continue;
    if (host_readable_file(candidate)) {
      snprintf(main_file_name, sizeof main_file_name, "%s", candidate);
      return true;
    }
  }
  return false;
}

void choose_main_file() {
  if (arg_count < 2) prompt_for_name();
  snprintf(main_file_name, name_buffer_bytes, "%s", arg_vector[1]);
  for (char* c = main_file_name; *c; ++c)
    if (*c == '\\') *c = '/';
  const char* last = strrchr(main_file_name, '/');
  size_t given = strlen(main_file_name);
  bool extended = !strchr(last ? last : main_file_name, '.');
  if (extended) strcat(main_file_name, ".ovw");
  if (host_readable_file(main_file_name)) return;
  if (!has_separator(main_file_name) && search_path(main_file_name)) return;
  // An executable script: a name without an extension that is itself a file.
  if (extended) {
    main_file_name[given] = '\0';
    if (host_regular_file(main_file_name) && host_readable_file(main_file_name)) return;
    strcat(main_file_name, ".ovw");
  }
  char message[sizeof main_file_name + 16];
  snprintf(message, sizeof message, "Can't open %s\n", main_file_name);
  write_console(message);
  exit_program(1);
}

void compute_main_directory() {
  char* full = host_absolute_path(main_file_name);
  if (!full) full = copy_text(main_file_name);
  char* last = strrchr(full, '/');
  if (last) last[1] = '\0';
  else full[0] = '\0';
  main_directory = full;
}

}  // namespace

void start_interpreter(int argc, char** argv) {
  host_claim_standard_streams();
  run_command_option(argc, argv);
  // The argument array: entry 0 is the interpreter's own path.
  arg_vector = static_cast<char**>(malloc((argc + 1) * sizeof(char*)));
  const char* self = host_self_path();
  arg_vector[0] = copy_text(self ? self : "OVW.EXE");
  for (int i = 1; i < argc; ++i) arg_vector[i] = argv[i];
  arg_vector[argc] = nullptr;
  arg_count = argc;

  ov_dir = host_getenv("OVDIR");
  error_file_name = copy_text("ov.err");

  interactive_session = argc == 2 && (strcmp(argv[1], "-i") == 0 || strcmp(argv[1], "--interactive") == 0);
  console_startup();
  heap_init();
  alloc_init();
  init_shared_constants();
  if (interactive_session) {
    // Includes are looked for beside the session: in the current folder.
    snprintf(main_file_name, sizeof main_file_name, "./<stdin>");
  } else {
    choose_main_file();
  }
  compute_main_directory();
  seed_from_clock();
  set_default_options();
  init_warnings();
  init_symbol_table();
  init_emitter();
  init_parser();
  init_scanner();
  init_executor();
  // The session opens its own source and reads its first line at its first prompt.
  if (interactive_session) return;
  open_main_source(main_file_name);
  read_line();
}

void run_interpreter(int argc, char** argv) {
  start_interpreter(argc, argv);
  if (interactive_session) run_interactive_session();
  parse_program();
}

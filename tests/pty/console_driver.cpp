// Test driver: runs console operations named on its command line, reporting results on a pipe.
//
// Each argument is one command, "name" or "name:argument". Results go one per
// line to the descriptor named by REPORT_FD, so that the terminal only shows
// what the console itself wrote.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/alloc.h"
#include "core/values.h"
#include "io/console.h"
#include "io/files.h"
#include "io/output.h"
#include "io/render.h"
#include "platform/heap.h"

namespace {

// Runs its arguments in order as console commands within one process, so a command acts on
// whatever state the earlier ones left. Heap, allocator and console are set up first; then main
// splits an argument at its first colon and run calls the matching routine. Results pass through
// shown and report to a separate stream, and the console is restored after the last command.
FILE* report_stream;

std::string shown(object x) {
  if (is_integer(x)) return std::to_string(x);
  if (is_double(x)) return std::to_string(dbl_value(x));
  std::string s = "{";
  // Elements start at base()[1] and end at NO_VALUE. A sequence of 1 and 2.5 becomes {1,2.500000},
  // as to_string prints six decimals.
  for (const object* e = seq_of(x)->base() + 1; *e != NO_VALUE; ++e) s += (s.size() > 1 ? "," : "") + shown(*e);
  return s + "}";
}

void report(const std::string& line) {
  fprintf(report_stream, "%s\n", line.c_str());
  // Flushing lets the reader see a line such as "ready" while later commands still run.
  fflush(report_stream);
}

// "a,b,c" as a sequence of integers.
object numbers(const char* text) {
  object s = make_seq_ref(new_sequence(0));
  for (const char* p = text; *p;) {
    char* end;
    // Base 0 also takes hexadecimal and octal: 0x10 gives 16 and 010 gives 8.
    long v = strtol(p, &end, 0);
    append_in_place(&s, s, static_cast<object>(v));
    p = *end == ',' ? end + 1 : end;
    // Stops at text that is neither number nor comma: "3,4x" gives 3 and 4. Without this the loop
    // would stay on the x for ever.
    if (end == p && *p) break;
  }
  return s;
}

object element(object s, int i) { return seq_of(s)->base()[i]; }

void run(const std::string& name, const char* arg) {
  if (name == "out") write_text(stdout, arg);
  else if (name == "err") write_text(stderr, arg);
  else if (name == "pos") {
    object n = numbers(arg);
    position(element(n, 1), element(n, 2));
  } else if (name == "clear") clear_screen();
  else if (name == "fg") set_foreground_color(atoi(arg));
  else if (name == "bg") set_background_color(atoi(arg));
  else if (name == "wrap") line_wrap(atoi(arg));
  else if (name == "scroll") scroll_lines(numbers(arg));
  else if (name == "shape") cursor_shape(static_cast<object>(strtol(arg, nullptr, 0)));
  else if (name == "key") report(shown(get_key()));
  else if (name == "poll") {
    object k = -1;
    // -1 means no key yet; 500 tries, 10 ms apart, wait about five seconds before -1 is reported.
    for (int i = 0; i < 500 && (k = get_key()) == -1; ++i) usleep(10000);
    report(shown(k));
  } else if (name == "wait") report(shown(wait_for_key()));
  else if (name == "gets") report(shown(gets_file(0)));
  else if (name == "getc") report(shown(getc_file(0)));
  else if (name == "where") report(shown(cursor_position()));
  else if (name == "lines") report(shown(display_description()));
  else if (name == "con") {
    object fn = open_file(new_string("CON"), new_string("w"));
    if (fn != -1) {
      puts_object(fn, new_string(arg));
      close_file(fn);
    }
    report(shown(fn));
  } else if (name == "restore") console_restore();
  else if (name == "ready") report("ready");
  else if (name == "sleep") usleep(1000 * atoi(arg));
  else report("unknown command " + name);
}

}  // namespace

int main(int argc, char** argv) {
  const char* fd = getenv("REPORT_FD");
  report_stream = fd ? fdopen(atoi(fd), "w") : stderr;
  heap_init();
  alloc_init();
  console_startup();
  for (int i = 1; i < argc; ++i) {
    const char* colon = strchr(argv[i], ':');
    // Only the first colon splits, so "out:a:b" writes "a:b".
    std::string name = colon ? std::string(argv[i], static_cast<size_t>(colon - argv[i])) : std::string(argv[i]);
    run(name, colon ? colon + 1 : "");
  }
  console_restore();
  return 0;
}

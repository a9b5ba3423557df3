// Options that stand alone on the command line (--version, --help): answered on
// standard output, then the run ends. Any other word is a file name.
#include <cstdio>
#include <cstring>

#include "core/runtime.h"
#include "driver/startup.h"
#include "platform/host.h"

// Matches a lone argument against a table that pairs each option name with the function printing
// its answer. The answer collects in stdout's buffer, and flushing it decides the exit status.
// Without a match control goes back to start-up, which calls this before it builds the argument
// array.
const char product_name[] = "Orvane Interpreter 2.4";
const char build_line[] = "Built for Linux x86-64 with g++; value words stay 32 bits.\n";

namespace {

void show_version() {
  // build_line brings its own newline and product_name has none, so the format adds just the one
  // between them.
  printf("%s\n%s", product_name, build_line);
}

void show_help() {
  fputs("Usage: ovw [FILE [ARGUMENT...]]\n"
        "       ovw -i | --interactive\n"
        "       ovw --help | --version\n"
        "\n"
        "Compiles and runs the Orvane program in FILE, one statement at a time.\n"
        "A FILE without an extension is looked for as FILE.ovw first and then as FILE\n"
        "itself, so executable scripts that begin with #!/usr/bin/env ovw run by name.\n"
        "A FILE without a '/' that is not in the current folder is looked for in the\n"
        "folders of PATH. Without FILE, ovw asks for one. The ARGUMENTs are handed to\n"
        "the program (command_line()).\n"
        "\n"
        "With -i, statements are read from the terminal (or standard input) and each\n"
        "runs as soon as it is complete; an error returns to the prompt.\n"
        "\n"
        "Environment:\n"
        "  OVDIR  installation folder: include files are looked for in OVDIR/include\n"
        "         after the main file's folder and OVINC; when OVDIR is not set, in\n",
        stdout);
  // Folders known only at run time go through printf as arguments, which is why the fixed text
  // around them is split.
  printf("         %s/include\n", default_ov_dir());
  fputs("  OVINC  more include folders, separated by ':' or ';'\n"
        "  PATH   folders in which FILE is looked for\n"
        "\n",
        stdout);
  printf("Manual: man ovw, and the documents in %s\n", documents_folder());
}

struct command_option {
  const char* name;
  void (*run)();
};

// A new entry here is enough for the option to be recognised, but the usage text in show_help is
// written separately.
constexpr command_option command_options[] = {
    {"--version", show_version},
    {"--help", show_help},
};

}  // namespace

void run_command_option(int argc, char** argv) {
  // The count includes the program's own name, so `ovw --help x` has 3 and returns, leaving --help
  // to be taken as the file name.
  if (argc != 2) return;
  for (const command_option& option : command_options) {
    if (strcmp(argv[1], option.name) != 0) continue;
    option.run();
    // A failed write (a full disk, a closed pipe) must not end as success.
    host_exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
  }
}

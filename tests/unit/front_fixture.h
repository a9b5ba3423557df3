// Shared set-up of the front-end tests: a scratch directory of source files.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/runtime.h"
#include "emit/emit.h"
#include "source/front_end_only.h"
#include "source/options.h"
#include "source/scanner.h"
#include "source/source_reader.h"
#include "symbols/constants.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"
#include "test_files.h"

// Each test runs in a fresh directory that is also the working directory; the
// main directory is empty, so include names resolve relative to it and
// reports show short names.
class front_test : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::filesystem::path previous_dir;
  std::string main_dir_text;

  void SetUp() override {
    static bool constants_made = false;
    if (!constants_made) {
      init_shared_constants();
      constants_made = true;
    }
    previous_dir = std::filesystem::current_path();
    char pattern[] = "/tmp/ovw-front-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);
    main_directory = "";
    ov_dir = "ovdir";
    static char error_name[] = "ov.err";
    error_file_name = error_name;
    unsetenv("OVINC");
    set_default_options();
    init_symbol_table();
    init_emitter();
    init_scanner();
    current_routine = toplevel_routine;
  }

  void TearDown() override {
    std::filesystem::current_path(previous_dir);
    std::filesystem::remove_all(dir);
  }

  // A fresh directory and fresh tables, for the next case of a table of cases.
  void restart() {
    TearDown();
    SetUp();
  }

  void write(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Writes main.ovw, opens it as the main file and reads its first line.
  void start(const std::string& main_text) {
    write("main.ovw", main_text);
    open_main_source("main.ovw");
    read_line();
  }

  // The token dump of the rest of the program.
  std::string dump() {
    FILE* f = tmpfile();
    dump_tokens(f);
    fflush(f);
    rewind(f);
    std::string text;
    for (int c; (c = fgetc(f)) != EOF;) text += static_cast<char>(c);
    fclose(f);
    return text;
  }

  std::string dump_of(const std::string& main_text) {
    start(main_text);
    return dump();
  }

  // Runs `body` in a child process that must end with exit code 1 (a
  // compile-time error) and returns the error file it wrote.
  std::string error_file_of(const std::function<void()>& body) {
    std::filesystem::remove(dir / "ov.err");
    EXPECT_EXIT(
        {
          if (!freopen("/dev/null", "r", stdin)) abort();
          body();
        },
        ::testing::ExitedWithCode(1), "");
    return read_file(dir / "ov.err");
  }

  // The error file of scanning a whole program (reading its first line included).
  std::string scan_error_of(const std::string& main_text) {
    write("main.ovw", main_text);
    return error_file_of([] {
      open_main_source("main.ovw");
      read_line();
      run_front_end_only();
    });
  }
};

// The error file of a compile-time error without warnings: report, line,
// caret under the given column (0-based), final line end.
inline std::string expected_report(const std::string& file, int line, const std::string& message,
                                   const std::string& text, int caret_column) {
  std::string caret;
  for (int i = 0; i < caret_column; ++i) caret += text[i] == '\t' ? '\t' : ' ';
  return file + ":" + std::to_string(line) + "\n" + message + "\n" + text + "\n" + caret +
         "^\n\n\n";
}

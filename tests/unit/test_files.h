// Helpers of tests that run the interpreter on files: reading a file whole, starting on prog.ovw.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/runtime.h"
#include "driver/startup.h"

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the interpreter on prog.ovw in dir, as the command line would, with no
// input for the "Press Enter..." wait.
inline void start_in(const std::filesystem::path& dir) {
  std::filesystem::current_path(dir);
  if (!freopen("/dev/null", "r", stdin)) abort();
  static char self[] = "ovw";
  static char name[] = "prog.ovw";
  static char* argv[] = {self, name, nullptr};
  start_interpreter(2, argv);
}

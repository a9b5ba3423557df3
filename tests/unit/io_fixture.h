// Helpers of the input/output tests: output captured from a file number, texts as sequences.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/values.h"
#include "io/console.h"
#include "io/files.h"
#include "ops_test_values.h"

namespace io_test {

// The console as the tests see it: no terminal anywhere, 80 by 25.
inline void plain_console() {
  ensure_console();
  stdin_is_console = stdout_is_console = stderr_is_console = false;
  screen_columns = 80;
  screen_lines = 25;
  console_column = 1;
  line_wrap_flag = true;
}

// A temporary file that outlives its stream, read back after the writes.
class scratch_file {
 public:
  scratch_file() {
    char name[] = "/tmp/ovw-io-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) ::close(fd);
    path_ = name;
  }
  ~scratch_file() { remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  object name() const { return new_string(path_.c_str()); }
  std::string contents() const {
    std::string s;
    if (FILE* f = fopen(path_.c_str(), "rb")) {
      for (int c; (c = fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
      fclose(f);
    }
    return s;
  }
  void set_contents(const std::string& s) const {
    FILE* f = fopen(path_.c_str(), "wb");
    fwrite(s.data(), 1, s.size(), f);
    fclose(f);
  }

 private:
  std::string path_;
};

// Opens the scratch file with mode and gives its file number.
inline object open_scratch(const scratch_file& file, const char* mode) {
  object name = file.name(), m = new_string(mode);
  object fn = open_file(name, m);
  deref_object(name);
  deref_object(m);
  return fn;
}

// The text `write` sends to a fresh file opened for writing.
inline std::string output_of(const std::function<void(object)>& write) {
  scratch_file file;
  object fn = open_scratch(file, "w");
  write(fn);
  close_file(fn);
  return file.contents();
}

// A sequence's elements as bytes.
inline std::string bytes_of(object s) {
  std::string r;
  for (const object* e = seq_of(s)->base() + 1; *e != NO_VALUE; ++e) r.push_back(static_cast<char>(*e));
  return r;
}

inline object text(const std::string& s) { return new_string_n(s.data(), s.size()); }

}  // namespace io_test

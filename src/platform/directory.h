// The file system for the directory services: listings, the current directory, byte-range locks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct directory_item {
  std::string name;
  bool is_directory;
  // The permission bits grant the current user no write access. Root's power to
  // write anyway is left out: it would make every file writable.
  bool read_only;
  uint64_t size;
  // The last write, in local time.
  int year, month, day, hour, minute, second;
};

// What name lists, sorted by name: the entries of a directory ("." and ".."
// included); the entries matching a last component that holds '*' or '?' (only
// those two are special, a leading '.' is matched like any character); or the one
// file named, under its last component. False when nothing can be opened or matched.
bool list_directory(const char* name, std::vector<directory_item>* items);

// The current directory into buffer of size bytes; false when it cannot be read
// or does not fit.
bool read_current_directory(char* buffer, size_t size);
bool change_current_directory(const char* name);

// Exclusive lock of bytes first..last (inclusive) of the stream's file, never
// waiting; false when it is refused. The lock belongs to the stream's open file,
// so another open of the same file is refused too, in this process or another.
bool stream_lock_range(FILE* f, uint64_t first, uint64_t last);
void stream_unlock_range(FILE* f, uint64_t first, uint64_t last);

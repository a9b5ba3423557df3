// The file system on POSIX: opendir/stat/fnmatch listings, getcwd/chdir, open-file-description locks.
#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

bool in_own_groups(gid_t gid) {
  if (gid == getegid()) return true;
  gid_t groups[256];
  int n = getgroups(256, groups);
  for (int i = 0; i < n; ++i)
    if (groups[i] == gid) return true;
  return false;
}

bool grants_write(const struct stat& st) {
  if (st.st_uid == geteuid()) return st.st_mode & S_IWUSR;
  if (in_own_groups(st.st_gid)) return st.st_mode & S_IWGRP;
  return st.st_mode & S_IWOTH;
}

// The item for path, shown under name; false when the file vanished meanwhile.
bool describe(const std::string& path, const char* name, directory_item* item) {
  struct stat st;
  // A dangling symbolic link is still listed, as the link itself.
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return false;
  struct tm t;
  time_t written = st.st_mtime;
  if (!localtime_r(&written, &t)) memset(&t, 0, sizeof t);
  item->name = name;
  item->is_directory = S_ISDIR(st.st_mode);
  item->read_only = !grants_write(st);
  item->size = static_cast<uint64_t>(st.st_size);
  item->year = t.tm_year + 1900;
  item->month = t.tm_mon + 1;
  item->day = t.tm_mday;
  item->hour = t.tm_hour;
  item->minute = t.tm_min;
  item->second = t.tm_sec;
  return true;
}

// An fnmatch pattern in which only '*' and '?' are special.
std::string wildcard_pattern(const char* component) {
  std::string pattern;
  for (const char* c = component; *c; ++c) {
    if (*c == '[' || *c == ']' || *c == '\\') pattern.push_back('\\');
    pattern.push_back(*c);
  }
  return pattern;
}

// The entries of folder; with a pattern, only those that match it.
bool list_entries(const std::string& folder, const std::string* pattern, std::vector<directory_item>* items) {
  DIR* d = opendir(folder.c_str());
  if (!d) return false;
  std::string prefix = folder.back() == '/' ? folder : folder + "/";
  while (dirent* e = readdir(d)) {
    if (pattern && fnmatch(pattern->c_str(), e->d_name, 0) != 0) continue;
    directory_item item;
    if (describe(prefix + e->d_name, e->d_name, &item)) items->push_back(std::move(item));
  }
  closedir(d);
  return true;
}

}  // namespace

bool list_directory(const char* name, std::vector<directory_item>* items) {
  items->clear();
  const char* slash = strrchr(name, '/');
  const char* last = slash ? slash + 1 : name;
  if (strpbrk(last, "*?")) {
    std::string folder = slash ? std::string(name, static_cast<size_t>(last - name)) : ".";
    std::string pattern = wildcard_pattern(last);
    if (!list_entries(folder, &pattern, items) || items->empty()) return false;
  } else {
    struct stat st;
    if (stat(name, &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (!list_entries(name, nullptr, items)) return false;
    } else {
      directory_item item;
      if (!describe(name, last, &item)) return false;
      items->push_back(std::move(item));
    }
  }
  std::sort(items->begin(), items->end(),
            [](const directory_item& a, const directory_item& b) { return a.name < b.name; });
  return true;
}

bool read_current_directory(char* buffer, size_t size) { return getcwd(buffer, size) != nullptr; }

bool change_current_directory(const char* name) { return chdir(name) == 0; }

namespace {

// Open-file-description locks (not per-process ones): a second open of the file
// in this process conflicts, and closing some other descriptor of the file does
// not drop the lock.
bool set_lock(FILE* f, short type, uint64_t first, uint64_t last) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(first);
  lock.l_len = static_cast<off_t>(last - first + 1);
  return fcntl(fileno(f), F_OFD_SETLK, &lock) == 0;
}

}  // namespace

bool stream_lock_range(FILE* f, uint64_t first, uint64_t last) {
  if (set_lock(f, F_WRLCK, first, last)) return true;
  // A file open only for reading cannot take a write lock; its read lock still
  // keeps every writer's lock out.
  return errno == EBADF && set_lock(f, F_RDLCK, first, last);
}

void stream_unlock_range(FILE* f, uint64_t first, uint64_t last) { set_lock(f, F_UNLCK, first, last); }

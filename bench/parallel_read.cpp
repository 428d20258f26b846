// Reads every regular file of a tree with plain read calls on N threads, in
// 64 KiB requests, and throws the bytes away: the floor under a search of
// the same files on as many threads.
//
//   parallel_read THREADS FOLDER

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

void ListFiles(const std::string& folder, std::vector<std::string>* files) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr)
    return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    const std::string path = folder + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
      continue;
    if (S_ISDIR(status.st_mode))
      ListFiles(path, files);
    else if (S_ISREG(status.st_mode))
      files->push_back(path);
  }
  closedir(listing);
}

// The bytes read, so that the reads cannot be left out.
uint64_t ReadFiles(const std::vector<std::string>& files, std::atomic<size_t>* next) {
  static thread_local char buffer[64 * 1024];
  uint64_t total = 0;
  for (size_t i; (i = next->fetch_add(1)) < files.size();) {
    const int fd = open(files[i].c_str(), O_RDONLY);
    if (fd < 0)
      continue;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
      total += static_cast<uint64_t>(n);
    close(fd);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: parallel_read THREADS FOLDER\n", stderr);
    return 2;
  }
  const int threads = std::atoi(argv[1]);
  std::vector<std::string> files;
  ListFiles(argv[2], &files);
  std::atomic<size_t> next{0};
  std::vector<uint64_t> totals(static_cast<size_t>(threads > 0 ? threads : 1));
  std::vector<std::thread> readers;
  for (uint64_t& total : totals)
    readers.emplace_back([&files, &next, &total] { total = ReadFiles(files, &next); });
  uint64_t bytes = 0;
  for (size_t t = 0; t < readers.size(); ++t) {
    readers[t].join();
    bytes += totals[t];
  }
  std::printf("%zu files, %llu bytes\n", files.size(), static_cast<unsigned long long>(bytes));
  return 0;
}

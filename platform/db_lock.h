#pragma once
// An exclusive lock on a file in the data folder, held while a store is open, so that a
// second program opening the same folder is told it is in use instead of sharing it.
#include <filesystem>
#include <memory>
#include <string>

namespace gm {

class FileLock {
public:
    // Null with `error` set when another open store holds the lock.
    static std::unique_ptr<FileLock> acquire(const std::filesystem::path& file, const std::string& what,
                                             std::string* error);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace gm

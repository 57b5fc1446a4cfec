/*
 * Takes a non-blocking exclusive flock on a file it creates if needed, and keeps the descriptor
 * open in the returned object for as long as the lock is wanted.
 */
#include "platform/db_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gm {

std::unique_ptr<FileLock> FileLock::acquire(const std::filesystem::path& file, const std::string& what,
                                            std::string* error) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // flock locks belong to the open file, so a second open in this process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (error) {
            *error = err == EWOULDBLOCK
                         ? "the " + what + " in " + file.parent_path().string() + " is in use by another program"
                         : "cannot lock " + file.string() + ": " + std::strerror(err);
        }
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

// Closing the last descriptor of the open file drops the lock; O_CLOEXEC keeps exec'd programs
// from holding a copy.
FileLock::~FileLock() { ::close(fd_); }

}  // namespace gm

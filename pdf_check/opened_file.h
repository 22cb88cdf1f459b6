#pragma once

// The customer's file, opened once by its name: the check and the copy made
// from it read it through this descriptor only, so that a file renamed over
// it (another PDF, a FIFO) is never opened in its place; and whether it is
// still the file checked is asked of the name and of the descriptor both.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "pdf_check/unique_fd.h"

namespace pdf_check {

// What says a file is the one whose check began: the same inode, size and
// time of its last change. A file saved anew, deleted or renamed over while
// it is read gives findings of no file at all.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed {};

    static FileIdentity of(const struct stat &info)
    {
        return { true, info.st_dev, info.st_ino, info.st_size, info.st_mtim };
    }
    static FileIdentity of(const std::filesystem::path &file)
    {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? of(info) : FileIdentity {};
    }
    static FileIdentity of(int fd)
    {
        struct stat info {};
        return fd >= 0 && ::fstat(fd, &info) == 0 ? of(info) : FileIdentity {};
    }
    bool operator==(const FileIdentity &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

class OpenedFile {
public:
    // Without waiting: a FIFO or a device opens at once, for the check to
    // refuse.
    explicit OpenedFile(const std::filesystem::path &file)
        : m_fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)), m_error(errno),
          m_identity(FileIdentity::of(m_fd.get()))
    {
    }
    int fd() const { return m_fd.get(); }
    int error() const { return m_error; } // of the open, when fd() is -1
    // For a reader in this process that takes a name.
    std::string path() const { return m_fd.path(); }
    bool unchanged(const std::filesystem::path &file) const
    {
        return m_identity.exists && FileIdentity::of(file) == m_identity
            && FileIdentity::of(m_fd.get()) == m_identity;
    }

private:
    UniqueFd m_fd;
    int m_error;
    FileIdentity m_identity;
};

} // namespace pdf_check

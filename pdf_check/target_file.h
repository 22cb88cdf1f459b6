#pragma once

// Every file written for the user (the corrected copy, the template) goes
// through one writer, so that none is ever lost or written through: the
// bytes go to a temporary file in the target's folder, are flushed to the
// disk and the file is renamed over the target. Only a regular file is ever
// replaced, and only when asked; never a device, a FIFO, a folder, the file
// a symbolic link points to, or a file the same run reads. A run killed half
// way leaves its temporary file, ".prepress-check-PID-…"; the next writer in
// that folder removes those whose process is gone.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_check/texts.h"
#include "pdf_check/unique_fd.h"

namespace pdf_check {

// A file as the disk knows it, whatever name leads to it: two paths or a
// hard link are the same file, two files of one name in two folders are not.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
    // The file the name leads to, links followed; none where there is none.
    static std::optional<FileId> of(const std::filesystem::path &file);
};

struct TargetRules {
    bool replace = false; // a regular file already at the target may go
    std::vector<FileId> keep; // never replaced: the files the same run reads
};

// What is written, as the sentences name it.
struct WrittenKind {
    const char *notWritten; // "{}" for why
    const char *exists; // "{}" for the target
};
inline constexpr WrittenKind writtenCopy { texts::copyNotWritten, texts::copyExists };
inline constexpr WrittenKind writtenTemplate { texts::templateNotWritten, texts::templateExists };

class TargetFile {
public:
    enum class Fault {
        None,
        NoFolder,
        Folder,
        Symlink,
        NotRegular,
        Exists,
        Kept,
        NameTooLong,
        NotAllowed,
        NoSpace,
        TooLarge,
        Failed,
    };

    // Opens the target's folder, removes what dead writers left in it and
    // judges what stands at the target now; nothing is created yet.
    TargetFile(const std::filesystem::path &target, const TargetRules &rules);
    // An uncommitted temporary file goes with it.
    ~TargetFile();
    TargetFile(const TargetFile &) = delete;
    TargetFile &operator=(const TargetFile &) = delete;

    bool ok() const { return m_fault == Fault::None; }
    Fault fault() const { return m_fault; }

    // The temporary file, to write; -1 with the fault set when it cannot be
    // made.
    int create();
    bool write(std::string_view bytes);
    // A write of the caller's to the temporary file failed with this errno.
    void failed(int error);
    // Flushes the temporary file to the disk, judges the target again, as
    // it may have changed meanwhile, and renames the file over it.
    bool commit();

    // Why nothing was written, one sentence.
    std::string refusal(const WrittenKind &kind) const;

private:
    bool judge();
    void removeLeftovers() const;
    void setFault(Fault fault, int error = 0);

    std::filesystem::path m_target;
    std::string m_folderShown; // as the user named it, for the sentences
    std::string m_name; // in the folder
    TargetRules m_rules;
    UniqueFd m_folder;
    long m_nameMax = 255;
    std::optional<mode_t> m_replacedMode; // of the file the copy replaces
    std::string m_temporary; // its name in the folder, once made
    UniqueFd m_file;
    bool m_committed = false;
    Fault m_fault = Fault::None;
    int m_error = 0;
};

} // namespace pdf_check

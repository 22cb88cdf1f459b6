#include "pdf_check/target_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <random>

#include "pdf_check/report_format.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

constexpr std::string_view kPrefix = ".prepress-check-";
constexpr int kNameAttempts = 100;

using Fault = TargetFile::Fault;

Fault faultOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Fault::NoSpace;
    case EFBIG:
        return Fault::TooLarge;
    case EACCES:
    case EPERM:
    case EROFS:
        return Fault::NotAllowed;
    case ENOENT:
    case ENOTDIR:
        return Fault::NoFolder;
    case EISDIR:
        return Fault::Folder;
    case ELOOP:
        return Fault::Symlink;
    case ENAMETOOLONG:
        return Fault::NameTooLong;
    case EEXIST:
    case ENOTEMPTY:
        return Fault::Exists;
    default:
        return Fault::Failed;
    }
}

// The writer's process id in a temporary file's name, or 0 for a name that
// is not one of ours.
pid_t writerOf(std::string_view name)
{
    if (!name.starts_with(kPrefix))
        return 0;
    name.remove_prefix(kPrefix.size());
    long long pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    return digits > 0 && digits < name.size() && name[digits] == '-' && pid <= INT_MAX ? pid_t(pid) : 0;
}

bool alive(pid_t pid)
{
    // EPERM: it lives, as another user's.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// At most bytes of name, not cutting a UTF-8 sequence.
std::string cut(const std::string &name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
        --bytes;
    return name.substr(0, bytes);
}

std::string quoted(const std::string &name)
{
    return texts::openQuote + format::oneLine(name) + texts::closeQuote;
}

} // namespace

std::optional<FileId> FileId::of(const std::filesystem::path &file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return FileId { info.st_dev, info.st_ino };
}

TargetFile::TargetFile(const std::filesystem::path &target, const TargetRules &rules)
    : m_target(target), m_rules(rules)
{
    const std::string &whole = target.native();
    const std::string name = target.filename().native();
    if (whole.empty()) {
        setFault(Fault::NoFolder);
        return;
    }
    // "out/", "." and ".." name a folder, never a file to make there.
    if (whole.back() == '/' || name == "." || name == "..") {
        struct stat info {};
        if (::stat(whole.c_str(), &info) != 0)
            setFault(faultOf(errno), errno);
        else
            setFault(S_ISDIR(info.st_mode) ? Fault::Folder : Fault::NotRegular);
        return;
    }
    m_name = name;
    m_folderShown = target.has_parent_path() ? target.parent_path().native() : std::string(".");
    const char *folder = m_folderShown.c_str();
    m_folder.reset(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool listable = m_folder.get() >= 0;
    // A folder one may write but not list is still written.
    if (!listable && errno == EACCES)
        m_folder.reset(::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (m_folder.get() < 0) {
        setFault(faultOf(errno), errno);
        return;
    }
    if (const long most = ::fpathconf(m_folder.get(), _PC_NAME_MAX); most > 0)
        m_nameMax = most;
    if (long(m_name.size()) > m_nameMax) {
        setFault(Fault::NameTooLong);
        return;
    }
    if (::faccessat(m_folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOSYS && errno != EINVAL) {
        setFault(faultOf(errno), errno);
        return;
    }
    if (listable)
        removeLeftovers();
    judge();
}

TargetFile::~TargetFile()
{
    m_file.reset();
    if (!m_temporary.empty() && !m_committed)
        ::unlinkat(m_folder.get(), m_temporary.c_str(), 0);
}

void TargetFile::setFault(Fault fault, int error)
{
    if (m_fault == Fault::None) {
        m_fault = fault;
        m_error = error;
    }
}

// What stands at the target may be replaced: nothing, or when replacing is
// allowed a regular file that none of the run's inputs is.
bool TargetFile::judge()
{
    struct stat info {};
    if (::fstatat(m_folder.get(), m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        setFault(faultOf(errno), errno);
        return false;
    }
    const FileId id { info.st_dev, info.st_ino };
    if (S_ISLNK(info.st_mode))
        setFault(Fault::Symlink);
    else if (S_ISDIR(info.st_mode))
        setFault(Fault::Folder);
    else if (!S_ISREG(info.st_mode))
        setFault(Fault::NotRegular);
    else if (std::find(m_rules.keep.begin(), m_rules.keep.end(), id) != m_rules.keep.end())
        setFault(Fault::Kept);
    else if (!m_rules.replace)
        setFault(Fault::Exists);
    else
        m_replacedMode = info.st_mode & 07777;
    return ok();
}

// A temporary file whose writer is gone and holds no lock on it is what a
// killed run left.
void TargetFile::removeLeftovers() const
{
    const int listing = ::openat(m_folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(dir)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer <= 0 || writer == self || alive(writer))
            continue;
        const UniqueFd left(
            ::openat(m_folder.get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat info {};
        if (left.get() >= 0 && ::fstat(left.get(), &info) == 0 && S_ISREG(info.st_mode)
            && ::flock(left.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(m_folder.get(), entry->d_name, 0);
    }
    ::closedir(dir);
}

int TargetFile::create()
{
    if (!ok())
        return -1;
    if (m_file.get() >= 0)
        return m_file.get();
    // Shortened to fit the folder's longest name, the target's name never.
    const std::string head = std::string(kPrefix) + std::to_string(::getpid()) + "-";
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::minstd_rand random(std::uint_fast32_t(now.tv_nsec) ^ std::uint_fast32_t(::getpid()));
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%06x-", unsigned(random() & 0xFFFFFF));
        const std::string name = cut(head + tag + m_name, std::size_t(m_nameMax));
        const int fd = ::openat(m_folder.get(), name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            setFault(faultOf(errno), errno);
            return -1;
        }
        m_temporary = name;
        m_file.reset(fd);
        // Held while it is written: a run that finds it so leaves it be.
        ::flock(fd, LOCK_EX | LOCK_NB);
        if (m_replacedMode)
            ::fchmod(fd, *m_replacedMode);
        return fd;
    }
    setFault(Fault::Failed, EEXIST);
    return -1;
}

bool TargetFile::write(std::string_view bytes)
{
    if (create() < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_file.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed(n < 0 ? errno : EIO);
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

void TargetFile::failed(int error)
{
    setFault(faultOf(error) == Fault::Exists ? Fault::Failed : faultOf(error), error);
}

bool TargetFile::commit()
{
    if (create() < 0)
        return false;
    if (::fsync(m_file.get()) != 0) {
        failed(errno);
        return false;
    }
    // A file system that writes at close says its error here.
    if (::close(m_file.release()) != 0) {
        failed(errno);
        return false;
    }
    if (!judge())
        return false;
    const int folder = m_folder.get();
    int renamed = 0;
    if (m_rules.replace) {
        renamed = ::renameat(folder, m_temporary.c_str(), folder, m_name.c_str());
    } else {
        // Whatever appeared at the target since it was judged stays.
        renamed = ::renameat2(folder, m_temporary.c_str(), folder, m_name.c_str(), RENAME_NOREPLACE);
        // A file system without it: a hard link refuses a target that
        // appeared just as well, where there are hard links.
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            renamed = ::linkat(folder, m_temporary.c_str(), folder, m_name.c_str(), 0);
            if (renamed == 0)
                ::unlinkat(folder, m_temporary.c_str(), 0);
            else if (errno == EPERM || errno == EOPNOTSUPP)
                renamed = ::renameat(folder, m_temporary.c_str(), folder, m_name.c_str());
        }
    }
    if (renamed != 0) {
        const int error = errno;
        // Said as what now stands there, where something does.
        if (error == EEXIST && judge())
            setFault(Fault::Exists);
        setFault(faultOf(error), error);
        return false;
    }
    m_committed = true;
    // The new name is on the disk, not only the bytes.
    ::fsync(folder);
    return true;
}

std::string TargetFile::refusal(const WrittenKind &kind) const
{
    const std::string target = quoted(m_target.native());
    std::string why;
    switch (m_fault) {
    case Fault::None:
        return {};
    case Fault::Exists:
        return texts::fill(kind.exists, { format::oneLine(m_target.native()) });
    case Fault::NoFolder:
        why = texts::whyNoFolder;
        break;
    case Fault::Folder:
        why = texts::fill(texts::whyFolder, { target });
        break;
    case Fault::Symlink:
        why = texts::fill(texts::whySymlink, { target });
        break;
    case Fault::NotRegular:
        why = texts::fill(texts::whyNotRegular, { target });
        break;
    case Fault::Kept:
        why = texts::fill(texts::whyInput, { target });
        break;
    case Fault::NameTooLong:
        why = texts::fill(texts::whyNameTooLong, { std::to_string(m_nameMax) });
        break;
    case Fault::NotAllowed:
        why = texts::fill(texts::whyNoPermission, { format::oneLine(m_folderShown) });
        break;
    case Fault::NoSpace:
        why = texts::whyNoSpace;
        break;
    case Fault::TooLarge:
        why = texts::whyTooLarge;
        break;
    case Fault::Failed:
        why = texts::fill(texts::whyWriteFailed, { std::to_string(m_error) });
        break;
    }
    return texts::fill(kind.notWritten, { why });
}

} // namespace pdf_check

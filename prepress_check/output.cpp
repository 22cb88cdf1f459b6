/*
 * Sends report text to a descriptor in full and turns a failed write into one Russian sentence on
 * standard error with exit status 2.
 */
#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace prepress_check {

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO is supplied; otherwise put could store
            // a stale 0 and count the failure as success.
            if (n == 0)
                errno = EIO;
            return false;
        }
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

std::string writeError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "на диске нет места";
    case EFBIG:
        return "файл превысил допустимый размер";
    case EPIPE:
        return "читающая программа закрыла канал";
    case EBADF:
        return "стандартный вывод закрыт";
    default:
        return "ошибка записи (errno " + std::to_string(error) + ")";
    }
}

int refuse(const std::string &sentence)
{
    std::cerr << "prepress-check: " << sentence << "\n";
    return 2;
}

bool Output::put(std::string_view text)
{
    // After one failure nothing more is written, so m_failed keeps the first errno for refusal.
    if (m_failed == 0 && !writeAll(STDOUT_FILENO, text))
        m_failed = errno;
    return m_failed == 0;
}

int Output::refusal() const
{
    return refuse("отчёт не записан в стандартный вывод: " + writeError(m_failed) + ".");
}

} // namespace prepress_check

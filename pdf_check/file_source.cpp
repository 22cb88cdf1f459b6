/*
 * Gives qpdf random access to an open descriptor while holding one 64 KiB block in memory. Seeks,
 * rewinds and unreadCh() move just a logical offset; read() copies from the held block and has
 * load() replace it when the offset lies outside. The line search runs through read() too, so it
 * costs few system calls. The offset, the block and the known size are shared by these methods
 * without a lock, so one source suits one reader at a time.
 */
#include "pdf_check/file_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <qpdf/QPDFExc.hh>

namespace pdf_check {

namespace {

constexpr qpdf_offset_t kBlock = 64 * 1024;

class PreadSource : public InputSource {
public:
    PreadSource(int fd, std::string name) : m_fd(fd), m_name(std::move(name)), m_block(kBlock)
    {
        struct stat info {};
        // A failed fstat() leaves the size at 0, so the first read reports the end of the file.
        m_size = ::fstat(fd, &info) == 0 ? qpdf_offset_t(info.st_size) : 0;
    }
    ~PreadSource() override { ::close(m_fd); }

    const std::string &getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_offset; }
    void rewind() override { m_offset = 0; }
    void unreadCh(char) override
    {
        if (m_offset > 0)
            --m_offset;
    }

    void seek(qpdf_offset_t offset, int whence) override
    {
        const qpdf_offset_t base = whence == SEEK_END ? m_size : whence == SEEK_CUR ? m_offset : 0;
        // Tested before the sum is formed: in a file of 1000 bytes, -1000 from the end gives 0 and
        // -1001 throws. An offset past the end is accepted, and read() then returns 0.
        if (offset < -base)
            throw std::runtime_error(m_name + ": seek before the beginning of the file");
        m_offset = base + offset;
    }

    size_t read(char *buffer, size_t length) override
    {
        if (m_offset >= m_size) {
            last_offset = m_size;
            return 0;
        }
        last_offset = m_offset;
        size_t done = 0;
        while (done < length && m_offset < m_size) {
            if (m_offset < m_blockStart || m_offset >= m_blockStart + m_blockLength) {
                // Blocks start at multiples of kBlock: offset 70000 loads from 65536, and copying
                // begins 4464 bytes into the block.
                if (!load(m_offset - m_offset % kBlock))
                    break;
            }
            const qpdf_offset_t at = m_offset - m_blockStart;
            const size_t n = std::min(length - done, size_t(m_blockLength - at));
            std::memcpy(buffer + done, m_block.data() + at, n);
            done += n;
            m_offset += qpdf_offset_t(n);
        }
        return done;
    }

    qpdf_offset_t findAndSkipNextEOL() override
    {
        char ch = 0;
        while (read(&ch, 1) == 1) {
            if (ch != '\r' && ch != '\n')
                continue;
            // read() has already stepped past the character. For "ab\r\ncd" read from 0 this
            // returns 2 and leaves the offset at 4, on the c.
            const qpdf_offset_t eol = m_offset - 1;
            while (read(&ch, 1) == 1) {
                if (ch != '\r' && ch != '\n') {
                    unreadCh(ch);
                    break;
                }
            }
            return eol;
        }
        return m_offset;
    }

private:
    // The block at start; false when the file ends before it (it may have
    // been cut short since it was opened).
    bool load(qpdf_offset_t start)
    {
        ssize_t got;
        do
            got = ::pread(m_fd, m_block.data(), kBlock, start);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            throw QPDFExc(qpdf_e_system, m_name, "", start, std::strerror(errno));
        m_blockStart = start;
        m_blockLength = got;
        if (got == 0) {
            // Lowering the size makes later reads at or past this point end without another system
            // call.
            m_size = start;
            return false;
        }
        // A full last block passes this test unchanged, since its end equals m_size; a shorter one
        // moves the end forward, which also stops the loop in read().
        if (start + got < std::min(m_size, start + kBlock))
            m_size = start + got;
        return true;
    }

    int m_fd;
    std::string m_name;
    std::vector<char> m_block;
    qpdf_offset_t m_size = 0;
    qpdf_offset_t m_offset = 0;
    qpdf_offset_t m_blockStart = 0;
    qpdf_offset_t m_blockLength = 0;
};

} // namespace

std::shared_ptr<InputSource> fileSource(int fd, std::string name)
{
    return std::make_shared<PreadSource>(fd, std::move(name));
}

} // namespace pdf_check

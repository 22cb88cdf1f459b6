#pragma once

// A file in place of one of this process's standard streams, for tests of
// what the program writes there.

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace testsupport {

// Puts a file in place of one of this process's standard streams for its
// lifetime; what children started meanwhile write there lands in it too.
class StreamCapture {
public:
    explicit StreamCapture(int fd) : m_fd(fd)
    {
        std::fflush(nullptr);
        if (!m_file.open())
            return;
        m_saved = ::dup(fd);
        ::dup2(m_file.handle(), fd);
    }
    ~StreamCapture() { restore(); }
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
        m_saved = -1;
    }
    bool isValid() const { return m_file.isOpen(); }
    QByteArray text() const
    {
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    int m_fd;
    int m_saved = -1;
    QTemporaryFile m_file;
};

} // namespace testsupport

/*
 * Builds one-line messages in the local 8-bit encoding, prefixed with the program name, and writes
 * them to standard error; quoted() prepares outside values for such a line.
 */
#include "platform/diagnostics.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

#include "platform/app_identity.h"

namespace platform {

QByteArray warningPrefix()
{
    return applicationName().toLocal8Bit() + ": ";
}

QString quoted(const QString &text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        // Other_Control ends at U+009F, so two hex digits are enough; a line feed, value 10, is
        // padded to \x0a.
        if (c.category() == QChar::Other_Control)
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result + QLatin1Char('"');
}

void warn(const QString &text)
{
    // One write, so that lines of two processes sharing the stream never mix.
    const QByteArray line = warningPrefix() + text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace platform

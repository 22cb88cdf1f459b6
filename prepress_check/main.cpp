// prepress-check: checks PDF files against the conditions of a press and
// format, prints the report on standard output, and exits 0 when every
// condition holds, 1 when one fails, 2 when a file could not be checked or
// the arguments are wrong.

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "arguments.h"
#include "pdf_check/check.h"
#include "pdf_check/report_format.h"

namespace {

std::atomic<bool> g_cancel { false };

void cancel(int)
{
    g_cancel.store(true);
}

void onSignals()
{
    struct sigaction action {};
    action.sa_handler = cancel;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    using prepress_check::Invocation;
    const Invocation invocation = prepress_check::parseArguments(argc, argv);
    switch (invocation.action) {
    case Invocation::Help:
        std::cout << prepress_check::usage();
        return 0;
    case Invocation::Version:
        std::cout << "prepress-check " PR_VERSION "\n";
        return 0;
    case Invocation::Refuse:
        std::cerr << "prepress-check: " << invocation.error << "\n"
                  << "Подробнее: prepress-check --help\n";
        return 2;
    case Invocation::Check:
        break;
    }
    onSignals();

    pdf_check::CheckOptions options;
    options.render.jobs = invocation.jobs;
    options.render.pageTimeoutSeconds = invocation.timeoutSeconds;
    const bool terminal = ::isatty(STDERR_FILENO);

    int status = 0;
    bool first = true;
    if (invocation.json)
        std::cout << "[\n";
    for (const std::filesystem::path &file : invocation.files) {
        pdf_check::Progress progress;
        if (terminal)
            progress = [&](int done, int count) {
                std::fprintf(stderr, "\r%s: страница %d из %d",
                             pdf_check::format::oneLine(file.filename().native()).c_str(), done, count);
                std::fflush(stderr);
            };
        const pdf_check::Report report = pdf_check::check(file, invocation.selection, options, progress,
                                                          &g_cancel);
        if (terminal)
            std::fputs("\r\033[K", stderr);
        if (invocation.json)
            std::cout << (first ? "" : ",\n") << pdf_check::toJson(report);
        else
            std::cout << (first ? "" : "\n") << pdf_check::toText(report);
        std::cout.flush();
        first = false;
        status = std::max(status, !report.checked ? 2 : report.passed() ? 0 : 1);
        if (g_cancel)
            break;
    }
    if (invocation.json)
        std::cout << "\n]\n";
    return status;
}

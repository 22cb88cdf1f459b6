#include "pdf_check/render.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "pdf_check/ghostscript.h"
#include "pdf_check/optional_content.h"
#include "pdf_check/pdf_header.h"
#include "pdf_check/rewritten_copy.h"
#include "pdf_check/texts.h"
#include "pdf_check/unique_fd.h"

namespace pdf_check {

namespace fs = std::filesystem;

namespace {

// clang-format off
const char *const kGsMissing  = texts::gsMissing;
const char *const kNoFolder   = texts::noRenderFolder;
const char *const kNoCopy     = texts::noRenderCopy;
const char *const kCancelled  = texts::cancelled;
// clang-format on

// A resolution in tenths of a pixel a millimetre as the sentences say it:
// "40", "26,9".
std::string tenthsWords(long tenths)
{
    char buffer[32];
    if (tenths % 10 == 0)
        std::snprintf(buffer, sizeof buffer, "%ld", tenths / 10);
    else
        std::snprintf(buffer, sizeof buffer, "%ld,%ld", tenths / 10, tenths % 10);
    return buffer;
}

// The largest resolution, in tenths, at which the page's raster is within
// the limit.
long largestTenths(const RectMm &media)
{
    long tenths = long(std::floor(std::sqrt(double(kMaxPixels) / (media.width() * media.height())) * 10));
    while (tenths > 1 && pixelsOf(media, double(tenths) / 10) > double(kMaxPixels))
        --tenths;
    return tenths;
}

// Descriptors that qpdf needs to write a copy: the file read, the copy.
constexpr int kDescriptorsForCopy = 3;

// Free space below this on the temporary folder's disk reads as a full disk.
constexpr std::uint64_t kDiskFullBelow = 1 << 20;

// What Ghostscript says when a job begins past its last page.
constexpr std::string_view kFewerPages = "FirstPage is greater than the number of pages";

// "страницы 3" or "страниц 3–5", after "при отрисовке".
std::string pagesGenitive(int first, int last)
{
    return first == last
        ? texts::fill(texts::renderPageGenitive, { std::to_string(first) })
        : texts::fill(texts::renderPagesGenitive, { std::to_string(first), std::to_string(last) });
}

// "страницу 3" or "страницы 3–5", after "отрисовать".
std::string pagesAccusative(int first, int last)
{
    return first == last
        ? texts::fill(texts::renderPageAccusative, { std::to_string(first) })
        : texts::fill(texts::renderPagesAccusative, { std::to_string(first), std::to_string(last) });
}

std::string crashedSentence(int first, int last, int signal)
{
    return texts::fill(texts::renderCrashed, { std::to_string(signal), pagesGenitive(first, last) });
}

std::string failedSentence(int first, int last, int code, const std::string &error)
{
    if (!error.empty())
        return texts::fill(texts::renderFailedSaying,
                           { pagesAccusative(first, last), std::to_string(code), error });
    return texts::fill(texts::renderFailed, { pagesAccusative(first, last), std::to_string(code) });
}

std::string timedOutSentence(int page, int seconds)
{
    return texts::fill(texts::renderTimedOut, { std::to_string(page), std::to_string(seconds) });
}

std::string noPageSentence(int page)
{
    return texts::fill(texts::renderNoPage, { std::to_string(page) });
}

std::string badPageSentence(int page)
{
    return texts::fill(texts::renderBadPage, { std::to_string(page) });
}

std::string resolution(double pixelsPerMm)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "-r%.4f", pixelsPerMm * 25.4);
    return buffer;
}

// The arguments every render shares. The input comes last, after -f, as the
// job's descriptor.
std::vector<std::string> commonArguments(const std::string &device, double pixelsPerMm, bool printed)
{
    return { "-q",
             "-dSAFER",
             "-dBATCH",
             "-dNOPAUSE",
             printed ? "-dPrinted" : "-dPrinted=false",
             "-sDEVICE=" + device,
             resolution(pixelsPerMm) };
}

// Reads the header of a netpbm file (P6 or P7) up to its pixel data.
struct RasterHeader {
    int width = 0;
    int height = 0;
    int depth = 0;
    int maxval = 0;
};

bool readToken(std::FILE *f, std::string *token)
{
    token->clear();
    int c = std::fgetc(f);
    for (;;) {
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            c = std::fgetc(f);
        if (c != '#')
            break;
        while (c != '\n' && c != EOF)
            c = std::fgetc(f);
    }
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        token->push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
    return !token->empty();
}

bool readInt(std::FILE *f, int *value)
{
    std::string token;
    if (!readToken(f, &token) || token.size() > 9)
        return false;
    char *end = nullptr;
    const long v = std::strtol(token.c_str(), &end, 10);
    if (*end != '\0' || v <= 0)
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool readHeader(std::FILE *f, RasterHeader *h)
{
    std::string token;
    if (!readToken(f, &token))
        return false;
    if (token == "P6") {
        h->depth = 3;
        return readInt(f, &h->width) && readInt(f, &h->height) && readInt(f, &h->maxval);
    }
    if (token != "P7")
        return false;
    while (readToken(f, &token)) {
        if (token == "ENDHDR")
            return true;
        if (token == "WIDTH" && !readInt(f, &h->width))
            return false;
        if (token == "HEIGHT" && !readInt(f, &h->height))
            return false;
        if (token == "DEPTH" && !readInt(f, &h->depth))
            return false;
        if (token == "MAXVAL" && !readInt(f, &h->maxval))
            return false;
        if (token == "TUPLTYPE" && !readToken(f, &token))
            return false;
    }
    return false;
}

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// Reads a raster of the given depth (bytes a pixel) and deletes its file.
bool readRaster(const fs::path &file, int depth, int *width, int *height, std::vector<std::uint8_t> *pixels)
{
    bool ok = false;
    {
        std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
        RasterHeader h;
        if (f && readHeader(f.get(), &h) && h.depth == depth && h.maxval == 255
            && std::int64_t(h.width) * h.height <= kMaxPixels) {
            const std::size_t size = std::size_t(h.width) * std::size_t(h.height) * std::size_t(depth);
            pixels->resize(size);
            if (std::fread(pixels->data(), 1, size, f.get()) == size) {
                *width = h.width;
                *height = h.height;
                ok = true;
            }
        }
    }
    std::error_code ec;
    fs::remove(file, ec);
    if (!ok)
        pixels->clear();
    return ok;
}

// The ink page's pixels where they lie in its file, mapped read-only (the
// map keeps them once the file is deleted); read into memory where the file
// cannot be mapped. Deletes the file.
bool mapInk(const fs::path &file, InkMap *ink)
{
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
    RasterHeader h;
    struct stat st {};
    if (f && readHeader(f.get(), &h) && h.depth == 4 && h.maxval == 255
        && std::int64_t(h.width) * h.height <= kMaxPixels && ::fstat(::fileno(f.get()), &st) == 0) {
        const long offset = std::ftell(f.get());
        const std::size_t length = std::size_t(offset) + std::size_t(h.width) * std::size_t(h.height) * 4;
        void *base = offset > 0 && std::uint64_t(st.st_size) >= length
            ? ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, ::fileno(f.get()), 0)
            : nullptr;
        if (base == MAP_FAILED) {
            f.reset();
            return readRaster(file, 4, &ink->width, &ink->height, &ink->cmyk);
        }
        if (base) {
            const std::shared_ptr<const void> map(
                base, [length](const void *p) { ::munmap(const_cast<void *>(p), length); });
            ink->mapped = std::shared_ptr<const std::uint8_t>(map,
                                                              static_cast<const std::uint8_t *>(base) + offset);
            ink->width = h.width;
            ink->height = h.height;
        }
    }
    f.reset();
    std::error_code ec;
    fs::remove(file, ec);
    return ink->mapped != nullptr;
}

// Why Ghostscript could not be started, by errno.
std::string notStartedSentence(int error)
{
    if (error == EAGAIN)
        return texts::renderNoProcess;
    return texts::shortOf(error) ? texts::shortOf(error) : texts::renderNotStarted;
}

// The sentence for a job that did not end well; last is the job's last page
// of the file's own (the job may look one page beyond).
std::string sentenceFor(const gs::JobResult &result, const gs::Job &job, int last)
{
    switch (result.outcome) {
    case gs::Outcome::Missing:
        return kGsMissing;
    case gs::Outcome::NotStarted:
        return notStartedSentence(result.startError);
    case gs::Outcome::Crashed:
        if (result.signal == SIGXFSZ)
            return texts::fill(texts::renderFileSizeLimit, { pagesGenitive(job.firstPage, last) });
        return crashedSentence(job.firstPage, last, result.signal);
    case gs::Outcome::Failed:
        return failedSentence(job.firstPage, last, result.exitCode, result.lastError);
    case gs::Outcome::TimedOut:
        return timedOutSentence(job.firstPage + result.pagesDone, job.pageTimeoutSeconds);
    case gs::Outcome::NoPage:
        return noPageSentence(job.firstPage + result.pagesDone);
    case gs::Outcome::Cancelled:
        return kCancelled;
    case gs::Outcome::Done:
        break;
    }
    return {};
}

int jobCount(const RenderOptions &options, int pageCount)
{
    int jobs = options.jobs > 0 ? options.jobs : usableProcessors();
    return std::clamp(jobs, 1, std::max(pageCount, 1));
}

// Whether the folder's disk has no room left: a full disk makes every
// writer's fault look like another.
bool diskFull(const fs::path &folder)
{
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0)
        return false;
    const std::uint64_t room = (::geteuid() == 0 ? st.f_bfree : st.f_bavail) * std::uint64_t(st.f_frsize);
    return room < kDiskFullBelow;
}

bool fail(RenderError *error, std::string sentence, bool cancelled = false)
{
    if (error) {
        error->sentence = std::move(sentence);
        error->cancelled = cancelled;
    }
    return false;
}

// Where the header lies in the open file.
std::size_t headerOffset(int fd)
{
    char head[kPdfHeaderWindow];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    return got > 0 ? pdfHeaderOffset(std::string_view(head, std::size_t(got))) : kNoPdfHeader;
}

// qpdf does not hear every failed write (past RLIMIT_FSIZE, on a full
// disk): a copy it wrote whole ends with its end-of-file marker.
bool isWhole(int fd)
{
    struct stat st {};
    char tail[6];
    return ::fstat(fd, &st) == 0 && st.st_size >= off_t(sizeof tail)
        && ::pread(fd, tail, sizeof tail, st.st_size - off_t(sizeof tail)) == ssize_t(sizeof tail)
        && std::string_view(tail, sizeof tail) == "%%EOF\n";
}

// Whether the file has reached this process's RLIMIT_FSIZE.
bool pastSizeLimit(int fd)
{
    struct rlimit limit {};
    struct stat st {};
    return fd >= 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && ::fstat(fd, &st) == 0 && std::uint64_t(st.st_size) >= std::uint64_t(limit.rlim_cur);
}

// Whether this process is out of descriptors: a copy needs a few (qpdf
// does not say why it failed).
bool descriptorsExhausted()
{
    int probes[kDescriptorsForCopy];
    int got = 0;
    while (got < kDescriptorsForCopy && (probes[got] = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0)
        ++got;
    const bool exhausted = got < kDescriptorsForCopy && (errno == EMFILE || errno == ENFILE);
    while (got > 0)
        ::close(probes[--got]);
    return exhausted;
}

// Why a copy could not be written, by errno where it is known.
std::string copyFailure(int error = 0)
{
    return error == EMFILE || error == ENFILE || descriptorsExhausted() ? texts::tooManyOpenFiles : kNoCopy;
}

// Why the private folder could not be made, by errno.
std::string noFolderSentence(int error)
{
    return texts::shortOf(error) ? texts::shortOf(error) : kNoFolder;
}

// Opens what Ghostscript reads: the customer's file; or a copy of ours where
// Ghostscript would print its optional content otherwise than a conforming
// reader (printed only), where qpdf repaired the file, or where bytes come
// before its header. False, with the reason, when none can be had; notes
// gets what the reader of the report is told of the copy.
bool openForGhostscript(const gs::PrivateFolder &folder, const fs::path &file, bool printed, UniqueFd *input,
                        std::string *failure, std::vector<std::string> *notes)
{
    input->reset(gs::openInput(file));
    if (input->get() < 0) {
        *failure = texts::openFailure(errno);
        return false;
    }
    const fs::path copy = folder.path() / gs::kCopyName;
    auto openCopy = [&] {
        input->reset(gs::openInput(copy));
        const int openError = input->get() < 0 ? errno : 0;
        if (input->get() < 0 || !isWhole(input->get())) {
            *failure = pastSizeLimit(input->get()) ? std::string(texts::copyFileSizeLimit)
                                                   : copyFailure(openError);
            input->reset();
            return false;
        }
        return true;
    };
    // qpdf's copy is also whole: header first and repaired.
    const PrintedCopy printedCopy = printed ? writePrintedCopy(input->path(), copy) : PrintedCopy::NotNeeded;
    if (printedCopy == PrintedCopy::Failed) {
        *failure = copyFailure();
        return false;
    }
    const bool offset = headerOffset(input->get()) != 0;
    if (offset)
        notes->push_back(texts::readPastHeaderJunk);
    if (printedCopy == PrintedCopy::Written)
        return openCopy();
    int copyError = 0;
    switch (writeRewrittenCopy(input->path(), copy, offset, &copyError)) {
    case RewrittenCopy::Written:
        if (!offset)
            notes->push_back(texts::repaired);
        return openCopy();
    case RewrittenCopy::Failed:
        *failure = copyFailure(copyError);
        return false;
    case RewrittenCopy::NotNeeded:
        break;
    }
    return true;
}

// The input of a render in its private folder, or false with the sentence
// that says why the folder or the input could not be had.
bool openInFolder(const gs::PrivateFolder &folder, const fs::path &file, bool printed, UniqueFd *input,
                  std::vector<std::string> *notes, RenderError *error)
{
    if (!folder.isValid())
        return fail(error, noFolderSentence(folder.error()));
    std::string failure;
    if (!openForGhostscript(folder, file, printed, input, &failure, notes))
        return fail(error, diskFull(folder.path()) ? std::string(texts::diskFull) : failure);
    return true;
}

} // namespace

bool renderInk(const fs::path &file, int pageCount, const RenderOptions &options, const InkCallback &onPage,
               const std::atomic<bool> *cancel, RenderError *error)
{
    const auto executable = gs::findGhostscript();
    if (!executable)
        return fail(error, kGsMissing);
    if (pageCount <= 0)
        return fail(error, noPageSentence(1));
    for (std::size_t i = 0; i < options.media.size(); ++i)
        if (!renderable(options.media[i], options.pixelsPerMm))
            return fail(error, texts::fill(texts::pageTooLargeToRender, { std::to_string(i + 1) }));
    gs::PrivateFolder folder;
    UniqueFd input;
    std::vector<std::string> notes;
    if (!openInFolder(folder, file, true, &input, &notes, error))
        return false;

    // Contiguous ranges: every process reads the file once, and pages of
    // one publication cost about the same.
    const int jobs = jobCount(options, pageCount);
    std::vector<gs::Job> plan(static_cast<std::size_t>(jobs));
    for (int j = 0; j < jobs; ++j) {
        gs::Job &job = plan[std::size_t(j)];
        job.firstPage = 1 + int(std::int64_t(pageCount) * j / jobs);
        job.lastPage = int(std::int64_t(pageCount) * (j + 1) / jobs);
        // The last job asks for one page more: Ghostscript's page count
        // must be ours, and a page it has beyond ours is found.
        if (j == jobs - 1)
            ++job.lastPage;
        job.outputPrefix = "ink-" + std::to_string(j) + "-";
        job.outputSuffix = ".pam";
        job.niceness = options.niceness;
        job.pageTimeoutSeconds = options.pageTimeoutSeconds;
        job.arguments = commonArguments("pamcmyk32", options.pixelsPerMm, true);
        if (options.deviceColoursOnly)
            job.arguments.push_back("-dUseFastColor=true");
        job.arguments.push_back("-dFirstPage=" + std::to_string(job.firstPage));
        job.arguments.push_back("-dLastPage=" + std::to_string(job.lastPage));
        job.arguments.push_back("-sOutputFile=" + job.outputPrefix + "%d" + job.outputSuffix);
        job.arguments.push_back("-f");
        job.arguments.push_back(gs::kInputArgument);
        job.input = input.get();
    }

    std::atomic<bool> stop { false };
    std::mutex mutex; // guards the fields below
    std::string firstError;
    bool cancelled = false;
    std::exception_ptr thrown;

    auto shouldStop = [&] { return stop.load() || (cancel && cancel->load()); };
    auto failWith = [&](std::string sentence) {
        std::lock_guard lock(mutex);
        if (firstError.empty() && !stop.load())
            firstError = std::move(sentence);
        stop = true;
    };

    auto work = [&](const gs::Job &job) {
        try {
            int badPage = 0; // a page whose file could not be read
            bool noDescriptors = false; // for reading it
            auto pageFile = [&](int page, const fs::path &path, const std::string &said) {
                if (page > pageCount) {
                    failWith(texts::fill(texts::pageCountDiffers, { std::to_string(pageCount) }));
                    return false;
                }
                InkMap ink;
                ink.pixelsPerMm = options.pixelsPerMm;
                if (!mapInk(path, &ink)) {
                    badPage = page;
                    noDescriptors = descriptorsExhausted();
                    return false;
                }
                ink.incomplete = gs::pageErrorLine(said);
                if (shouldStop())
                    return false;
                onPage(page, std::move(ink));
                return true;
            };
            const gs::JobResult result = gs::runJob(*executable, folder, job, pageFile, shouldStop);
            const int last = std::min(job.lastPage, pageCount);
            if (badPage && !result.refused) {
                failWith(noDescriptors ? std::string(texts::tooManyOpenFiles) : badPageSentence(badPage));
            } else if (result.outcome == gs::Outcome::Cancelled) {
                if (cancel && cancel->load()) {
                    std::lock_guard lock(mutex);
                    cancelled = true;
                }
            } else if (result.outcome == gs::Outcome::NoPage && job.firstPage + result.pagesDone > pageCount) {
                // Only the page beyond ours is missing: the counts agree.
            } else if (result.outcome == gs::Outcome::NoPage
                       && (result.pagesDone > 0 || result.output.find(kFewerPages) != std::string::npos)) {
                failWith(texts::fill(texts::pageCountDiffers, { std::to_string(pageCount) }));
            } else if (result.outcome != gs::Outcome::Done) {
                failWith(sentenceFor(result, job, last));
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!thrown)
                thrown = std::current_exception();
            stop = true;
        }
    };

    if (jobs == 1) {
        work(plan.front());
    } else {
        std::vector<std::thread> threads;
        threads.reserve(plan.size());
        std::size_t started = 0;
        try {
            for (; started < plan.size(); ++started)
                threads.emplace_back(work, std::cref(plan[started]));
        } catch (const std::system_error &) {
            // No more threads to be had (RLIMIT_NPROC, memory): the jobs
            // left run here, one after the other.
            for (std::size_t j = started; j < plan.size(); ++j)
                work(plan[j]);
        }
        for (std::thread &t : threads)
            t.join();
    }

    if (thrown)
        std::rethrow_exception(thrown);
    if (!firstError.empty())
        return fail(error, diskFull(folder.path()) ? std::string(texts::diskFull) : firstError);
    if (cancelled || (cancel && cancel->load()))
        return fail(error, kCancelled, true);
    if (error)
        error->notes = std::move(notes);
    return true;
}

std::string drawingRefusal(const std::vector<RectMm> &media, int page, double pixelsPerMm)
{
    if (page < 1 || std::size_t(page) > media.size() || renderable(media[std::size_t(page) - 1], pixelsPerMm))
        return {};
    const RectMm &box = media[std::size_t(page) - 1];
    if (!renderable(box, kCheckPixelsPerMm))
        return texts::fill(texts::pageTooLargeToRender, { std::to_string(page) });
    return texts::fill(
        texts::drawingTooLarge,
        { std::to_string(page), tenthsWords(std::lround(pixelsPerMm * 10)), tenthsWords(largestTenths(box)) });
}

namespace {

// One page drawn by Ghostscript for a reader, onto its device, each page's
// file handed to read. The page's size is judged before anything is drawn,
// as the check judges it.
bool drawOnePage(const fs::path &file, int page, double pixelsPerMm, const RenderOptions &options,
                 const std::string &device, bool printed, const std::vector<std::string> &extra,
                 const std::function<bool(const fs::path &)> &read, const std::atomic<bool> *cancel,
                 RenderError *error)
{
    const auto executable = gs::findGhostscript();
    if (!executable)
        return fail(error, kGsMissing);
    if (const std::string refusal = drawingRefusal(options.media, page, pixelsPerMm); !refusal.empty())
        return fail(error, refusal);
    gs::PrivateFolder folder;
    UniqueFd input;
    std::vector<std::string> notes;
    if (!openInFolder(folder, file, printed, &input, &notes, error))
        return false;

    gs::Job job;
    job.firstPage = page;
    job.lastPage = page;
    job.outputPrefix = device + "-";
    job.outputSuffix = ".out";
    job.niceness = options.niceness;
    job.pageTimeoutSeconds = options.pageTimeoutSeconds;
    // Devices with an output file take the printed optional content unless
    // told otherwise.
    job.arguments = commonArguments(device, pixelsPerMm, printed);
    job.arguments.insert(job.arguments.end(), extra.begin(), extra.end());
    job.arguments.push_back("-dFirstPage=" + std::to_string(page));
    job.arguments.push_back("-dLastPage=" + std::to_string(page));
    job.arguments.push_back("-sOutputFile=" + job.outputPrefix + "%d" + job.outputSuffix);
    job.arguments.push_back("-f");
    job.arguments.push_back(gs::kInputArgument);
    job.input = input.get();

    bool readWhole = false;
    auto pageFile = [&](int, const fs::path &path, const std::string &) { return readWhole = read(path); };
    auto shouldStop = [&] { return cancel && cancel->load(); };
    const gs::JobResult result = gs::runJob(*executable, folder, job, pageFile, shouldStop);
    const bool cancelled = cancel && cancel->load();
    if (result.outcome != gs::Outcome::Done && !cancelled && diskFull(folder.path()))
        return fail(error, texts::diskFull);
    if (result.outcome == gs::Outcome::Cancelled && !cancelled)
        return fail(error, badPageSentence(page));
    if (result.outcome != gs::Outcome::Done)
        return fail(error, sentenceFor(result, job, page), result.outcome == gs::Outcome::Cancelled);
    return readWhole || fail(error, badPageSentence(page));
}

} // namespace

bool renderRgb(const fs::path &file, int page, double pixelsPerMm, const RenderOptions &options, RgbImage *image,
               const std::atomic<bool> *cancel, RenderError *error)
{
    // Edges shaded for the eye: text too small for its pixels reads as grey
    // lines, not black bars. The ink is never rendered so, being measured.
    const std::vector<std::string> shaded = { "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4" };
    auto read = [&](const fs::path &path) {
        image->pixelsPerMm = pixelsPerMm;
        return readRaster(path, 3, &image->width, &image->height, &image->rgb);
    };
    return drawOnePage(file, page, pixelsPerMm, options, "ppmraw", false, shaded, read, cancel, error);
}

bool renderPlates(const fs::path &file, int page, double pixelsPerMm, const RenderOptions &options, Plates *plates,
                  const std::atomic<bool> *cancel, RenderError *error)
{
    // psdcmyk keeps each spot colour on a plate of its own, named, where the
    // CMYK devices would mix it into the four. The plates are what prints.
    auto read = [&](const fs::path &path) {
        std::string bytes;
        {
            std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
            char chunk[1 << 16];
            std::size_t got = 0;
            while (f && (got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0)
                bytes.append(chunk, got);
        }
        std::error_code ec;
        fs::remove(path, ec);
        plates->pixelsPerMm = pixelsPerMm;
        return readPsdPlates(bytes, plates);
    };
    return drawOnePage(file, page, pixelsPerMm, options, "psdcmyk", true, {}, read, cancel, error);
}

} // namespace pdf_check

#include "web/server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "layout_rules/conditions.h"
#include "pdf_check/check_values.h"
#include "pdf_check/suggest.h"
#include "web/child.h"
#include "web/page_files.h"
#include "web/png.h"
#include "web/texts.h"

namespace web {

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;
using layout_rules::Binding;
using layout_rules::MagazineType;
using layout_rules::Selection;
using nlohmann::json;

namespace {

// The id, with the instance's tag when there is one; Jobs::find checks it.
constexpr char jobPath[] = "/api/jobs/([0-9a-f]{32}|[0-9a-f]{34})";
constexpr std::chrono::seconds drawingTimeLimit { 120 };
constexpr std::size_t drawingLimit = std::size_t(64) << 20;
constexpr double smallestScale = 0.1, largestScale = 4;

void sendJson(Response &res, int status, const std::string &body)
{
    res.status = status;
    res.set_content(body, "application/json; charset=utf-8");
}

void sendError(Response &res, int status, const std::string &sentence)
{
    sendJson(res, status, json { { "error", sentence } }.dump(-1, ' ', false, json::error_handler_t::replace));
    if (status == 503)
        res.set_header("Retry-After", "60");
}

std::string fill(const char *pattern, long long value)
{
    std::string text = pattern;
    if (const std::size_t at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, std::to_string(value));
    return text;
}

int indexOf(const char *const *names, int count, const std::string &value)
{
    for (int i = 0; i < count; ++i)
        if (value == names[i])
            return i;
    return -1;
}

// The selection from the query, by the lists' exact entries; the refusal
// sentence, as the window gives it, when the check cannot measure for it.
std::optional<std::vector<std::string>> selectionOf(const Request &req, std::string *refusal)
{
    Selection s;
    s.press = indexOf(layout_rules::pressNames, int(std::size(layout_rules::pressNames)),
                      req.get_param_value("press"));
    const layout_rules::RollWidths rolls = layout_rules::rollWidthsOf(s.press);
    s.rollWidth = indexOf(rolls.names, rolls.count, req.get_param_value("roll"));
    s.format = indexOf(layout_rules::formatNames, int(std::size(layout_rules::formatNames)),
                       req.get_param_value("format"));
    if (s.press < 0 || s.rollWidth < 0 || s.format < 0) {
        *refusal = texts::badSelection;
        return std::nullopt;
    }
    const std::string magazine = req.get_param_value("magazine"), binding = req.get_param_value("binding");
    s.magazineType = magazine == pdf_check::magazineWord(MagazineType::WithPinHoles)
        ? MagazineType::WithPinHoles
        : MagazineType::WithoutPinHoles;
    s.binding = binding == pdf_check::bindingWord(Binding::Glue) ? Binding::Glue : Binding::Staple;
    if (!layout_rules::conditionsOf(s).isMagazine()) {
        s.magazineType = MagazineType::None;
        s.binding = Binding::None;
    }
    if (const std::string why = pdf_check::selectionRefusal(s); !why.empty()) {
        *refusal = pdf_check::describeSelection(s) + ": " + why + ".";
        return std::nullopt;
    }
    return pdf_check::selectionWords(s);
}

// The lists of the window, and for each entry of them what the window
// says of it, so that the page refuses what the window refuses.
std::string selectionLists(std::size_t maxUploadMb, bool savedReport)
{
    json presses = json::array();
    json refusals = json::object(), magazineSelections = json::array();
    for (int p = 0; p < int(std::size(layout_rules::pressNames)); ++p) {
        const layout_rules::RollWidths rolls = layout_rules::rollWidthsOf(p);
        json rollNames = json::array();
        for (int r = 0; r < rolls.count; ++r) {
            rollNames.push_back(rolls.names[r]);
            for (int f = 0; f < int(std::size(layout_rules::formatNames)); ++f) {
                Selection s { p, r, f, MagazineType::WithoutPinHoles, Binding::Staple };
                const std::string key = std::string(layout_rules::pressNames[p]) + "|" + rolls.names[r] + "|"
                    + layout_rules::formatNames[f];
                if (layout_rules::conditionsOf(s).isMagazine()) {
                    magazineSelections.push_back(key);
                } else {
                    s.magazineType = MagazineType::None;
                    s.binding = Binding::None;
                }
                if (const std::string why = pdf_check::selectionRefusal(s); !why.empty())
                    refusals[key] = pdf_check::describeSelection(s) + ": " + why + ".";
            }
        }
        presses.push_back({ { "name", layout_rules::pressNames[p] }, { "rolls", rollNames } });
    }
    json formats = json::array();
    for (const char *name : layout_rules::formatNames)
        formats.push_back(name);
    const auto option = [](const char *value, const char *label) {
        return json { { "value", value }, { "label", label } };
    };
    const json magazines = json::array(
        { option(pdf_check::magazineWord(MagazineType::WithoutPinHoles), "Без графеек"),
          option(pdf_check::magazineWord(MagazineType::WithPinHoles), "С графейками") });
    const json bindings = json::array({ option(pdf_check::bindingWord(Binding::Staple), "На скрепку"),
                                        option(pdf_check::bindingWord(Binding::Glue), "На клей") });
    return json {
        { "presses", presses },         { "formats", formats },
        { "magazines", magazines },     { "bindings", bindings },
        { "refusals", refusals },       { "magazineSelections", magazineSelections },
        { "maxUploadMb", maxUploadMb }, { "savedReport", savedReport }
    }.dump();
}

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit((unsigned char)text[i + 1])
            && std::isxdigit((unsigned char)text[i + 2])) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool validUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k)
            if (((unsigned char)text[i + std::size_t(k)] >> 6) != 2)
                return false;
        i += std::size_t(length);
    }
    return true;
}

// A file of the job's folder as a download, removed once it has been sent
// whole: a job keeps nothing that was fetched.
void sendFile(Response &res, const fs::path &path, const std::string &disposition, std::function<void()> sent)
{
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (!*file || error) {
        sendError(res, 404, texts::notFound);
        return;
    }
    res.set_header("Content-Disposition", disposition);
    res.set_content_provider(
        std::size_t(size), "application/pdf",
        [file](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            char buffer[64 * 1024];
            file->seekg(std::streamoff(offset));
            file->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
            const std::streamsize got = file->gcount();
            return got > 0 && sink.write(buffer, std::size_t(got));
        },
        [path, sent](bool success) {
            if (!success)
                return;
            std::error_code ignored;
            fs::remove(path, ignored);
            sent();
        });
}

std::optional<double> number(const std::string &text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

bool toolWritesSavedReport(const fs::path &tool)
{
    ChildRun run;
    run.program = tool;
    run.arguments = { "--help" };
    run.timeLimit = std::chrono::seconds(10);
    const ChildResult result = runLowered(run);
    // An option of the usage, at the start of its line.
    for (std::size_t at = 0; (at = result.out.find("--report", at)) != std::string::npos; ++at) {
        std::size_t before = at;
        while (before > 0 && result.out[before - 1] == ' ')
            --before;
        if ((before == 0 || result.out[before - 1] == '\n') && at + 8 < result.out.size()
            && (result.out[at + 8] == ' ' || result.out[at + 8] == '\n'))
            return true;
    }
    return false;
}

std::string safeStem(const std::string &clientName)
{
    std::string name = clientName;
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string kept;
    for (char c : name) {
        const unsigned char u = (unsigned char)c;
        if (u < 0x20 || u == 0x7F || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            continue;
        kept += c;
    }
    if (!validUtf8(kept))
        kept.clear();
    if (kept.size() >= 4) {
        std::string tail = kept.substr(kept.size() - 4);
        for (char &c : tail)
            c = char(std::tolower((unsigned char)c));
        if (tail == ".pdf")
            kept.resize(kept.size() - 4);
    }
    constexpr std::size_t longest = 80;
    if (kept.size() > longest) {
        std::size_t cut = longest;
        while (cut > 0 && ((unsigned char)kept[cut] >> 6) == 2)
            --cut;
        kept.resize(cut);
    }
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '.'))
        kept.pop_back();
    while (!kept.empty() && (kept.front() == ' ' || kept.front() == '.'))
        kept.erase(0, 1);
    return kept.empty() ? "файл" : kept;
}

std::string attachment(const std::string &utf8Name, const std::string &asciiName)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : utf8Name) {
        const unsigned char u = (unsigned char)c;
        if (std::isalnum(u) && u < 0x80) {
            encoded += c;
        } else if (std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[u >> 4];
            encoded += digits[u & 15];
        }
    }
    return "attachment; filename=\"" + asciiName + "\"; filename*=UTF-8''" + encoded;
}

void addRoutes(BoundedServer &server, Jobs &jobs, const ServerConfig &config)
{
    // httplib's own refusals (a malformed request, a body past the limit)
    // get a sentence too, as JSON like every other answer.
    server.set_error_handler([&config](const Request &, Response &res) {
        if (!res.body.empty())
            return;
        const std::string sentence = res.status == 413
            ? fill(texts::tooLarge, (long long)(config.maxUploadBytes >> 20))
            : res.status == 404 ? std::string(texts::notFound)
            : res.status == 503 ? std::string(texts::busy)
            : res.status >= 500 ? std::string(texts::internal)
                                : std::string(texts::badRequest);
        sendError(res, res.status, sentence);
    });
    server.set_exception_handler(
        [](const Request &, Response &res, std::exception_ptr) { sendError(res, 500, texts::internal); });
    server.set_post_routing_handler([](const Request &, Response &res) {
        if (!res.has_header("Cache-Control"))
            res.set_header("Cache-Control", "no-store");
    });

    for (const PageFile &file : pageFiles())
        server.Get(file.path, [&file](const Request &, Response &res) {
            res.set_content(std::string(file.bytes), file.type);
            res.set_header("Cache-Control", "no-cache");
        });

    const std::string lists = selectionLists(config.maxUploadBytes >> 20, config.savedReport);
    server.Get("/api/selections", [lists](const Request &, Response &res) { sendJson(res, 200, lists); });

    // A job is opened before its file is sent, so that a full queue refuses
    // it before a byte of the upload.
    server.Post("/api/jobs", [&jobs](const Request &req, Response &res) {
        std::string refusal;
        std::optional<std::vector<std::string>> selection = selectionOf(req, &refusal);
        if (!selection)
            return sendError(res, 400, refusal);
        std::shared_ptr<Job> job = jobs.open(std::move(*selection),
                                             safeStem(percentDecoded(req.get_header_value("X-File-Name"))));
        if (!job)
            return sendError(res, 503, texts::busy);
        sendJson(res, 201, json { { "id", job->id } }.dump());
    });

    server.Put(std::string(jobPath) + "/file",
               [&jobs, &config](const Request &req, Response &res, const httplib::ContentReader &reader) {
                   std::shared_ptr<Job> job = jobs.find(req.matches[1]);
                   if (!job)
                       return sendError(res, 404, texts::noJob);
                   // Refused before a byte of it is read, when it says its size.
                   const std::string length = req.get_header_value("Content-Length");
                   const bool digits = !length.empty()
                       && std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
                   if (digits && (length.size() > 18 || std::stoull(length) > config.maxUploadBytes)) {
                       jobs.remove(job);
                       return sendError(res, 413, fill(texts::tooLarge, (long long)(config.maxUploadBytes >> 20)));
                   }
                   if (!jobs.receive(job))
                       return sendError(res, 409, texts::alreadyUploaded);
                   const fs::path path = job->folder / uploadName;
                   const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
                   std::size_t size = 0;
                   bool tooLarge = false, written = fd >= 0;
                   const bool whole = written && reader([&](const char *data, std::size_t length) {
                                          if (size + length > config.maxUploadBytes) {
                                              tooLarge = true;
                                              return false;
                                          }
                                          size += length;
                                          for (std::size_t done = 0; done < length;) {
                                              const ssize_t n = ::write(fd, data + done, length - done);
                                              if (n < 0 && errno == EINTR)
                                                  continue;
                                              if (n <= 0) {
                                                  written = false;
                                                  return false;
                                              }
                                              done += std::size_t(n);
                                          }
                                          return true;
                                      });
                   if (fd >= 0 && ::close(fd) != 0)
                       written = false;
                   const bool ok = whole && written && size > 0;
                   jobs.received(job, ok);
                   if (tooLarge)
                       return sendError(res, 413, fill(texts::tooLarge, (long long)(config.maxUploadBytes >> 20)));
                   if (!written)
                       return sendError(res, 500, texts::notWritten);
                   if (!whole)
                       return sendError(res, 400, texts::partialUpload);
                   if (size == 0)
                       return sendError(res, 400, texts::emptyFile);
                   sendJson(res, 202, jobs.status(job));
               });

    server.Get(jobPath, [&jobs](const Request &req, Response &res) {
        std::shared_ptr<Job> job = jobs.find(req.matches[1]);
        if (!job)
            return sendError(res, 404, texts::noJob);
        sendJson(res, 200, jobs.status(job));
    });

    const auto startTask = [&jobs, &config](Task task, bool withSelection) {
        return [&jobs, &config, task, withSelection](const Request &req, Response &res) {
            std::shared_ptr<Job> job = jobs.find(req.matches[1]);
            if (!job)
                return sendError(res, 404, texts::noJob);
            std::optional<std::vector<std::string>> selection;
            if (withSelection) {
                std::string refusal;
                selection = selectionOf(req, &refusal);
                if (!selection)
                    return sendError(res, 400, refusal);
            }
            if (task == Task::Report && !config.savedReport)
                return sendError(res, 501, texts::noSavedReportMode);
            if (!jobs.start(job, task, std::move(selection)))
                return sendError(res, 503, texts::busy);
            sendJson(res, 202, jobs.status(job));
        };
    };
    server.Post(std::string(jobPath) + "/check", startTask(Task::Check, true));
    server.Post(std::string(jobPath) + "/fix", startTask(Task::Fix, false));
    server.Post(std::string(jobPath) + "/report", startTask(Task::Report, false));

    // Also the page's beacon when it is closed.
    server.Post(std::string(jobPath) + "/cancel", [&jobs](const Request &req, Response &res) {
        if (std::shared_ptr<Job> job = jobs.find(req.matches[1]))
            jobs.remove(job);
        res.status = 204;
    });

    server.Get(std::string(jobPath) + "/page/([0-9]{1,6})\\.png", [&jobs](const Request &req, Response &res) {
        std::shared_ptr<Job> job = jobs.find(req.matches[1]);
        if (!job)
            return sendError(res, 404, texts::noJob);
        const int page = std::stoi(req.matches[2]);
        const std::optional<double> scale = number(req.get_param_value("ppm"));
        if (!scale || *scale < smallestScale || *scale > largestScale)
            return sendError(res, 400, texts::badScale);
        if (page < 1)
            return sendError(res, 400, texts::badPage);
        ChildRun run;
        run.program = jobs.config().tool;
        char scaleText[32];
        std::snprintf(scaleText, sizeof scaleText, "%.4f", *scale);
        run.arguments = {
            "--draw", std::to_string(page), "--pixels-per-mm", scaleText, "--", (job->folder / uploadName).string()
        };
        run.cancel = &job->cancel;
        run.timeLimit = drawingTimeLimit;
        run.outputLimit = drawingLimit;
        ChildResult result;
        {
            Jobs::Slot slot(jobs);
            result = runLowered(run);
        }
        std::optional<std::string> png;
        if (result.ending == ChildResult::Exited && result.code == 0)
            png = pngFromPpm(result.out);
        if (!png) {
            const std::string why = result.ending == ChildResult::Exited && result.code == 2
                ? lastErrorLine(result.err)
                : std::string();
            return sendError(res, 422, why.empty() ? std::string(texts::drawingFailed) : why);
        }
        res.set_header("Cache-Control", "private, max-age=3600");
        res.set_content(std::move(*png), "image/png");
    });

    server.Get(std::string(jobPath) + "/copy", [&jobs](const Request &req, Response &res) {
        std::shared_ptr<Job> job = jobs.find(req.matches[1]);
        if (!job)
            return sendError(res, 404, texts::noJob);
        if (!jobs.ready(job, Jobs::Download::Copy))
            return sendError(res, 404, texts::noCopy);
        sendFile(res, job->folder / copyName, attachment(job->name + "-исправлено.pdf", "corrected.pdf"),
                 [&jobs, job] { jobs.fetched(job, Jobs::Download::Copy); });
    });

    server.Get(std::string(jobPath) + "/report.pdf", [&jobs](const Request &req, Response &res) {
        std::shared_ptr<Job> job = jobs.find(req.matches[1]);
        if (!job)
            return sendError(res, 404, texts::noJob);
        if (!jobs.ready(job, Jobs::Download::SavedReport))
            return sendError(res, 404, texts::noSavedReport);
        sendFile(res, job->folder / savedReportName, attachment(job->name + "-отчёт.pdf", "report.pdf"),
                 [&jobs, job] { jobs.fetched(job, Jobs::Download::SavedReport); });
    });
}

} // namespace web

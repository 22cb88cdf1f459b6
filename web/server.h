#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "web/bounded_server.h"
#include "web/jobs.h"

namespace web {

struct ServerConfig {
    std::size_t maxUploadBytes = std::size_t(300) << 20;
    bool savedReport = false; // the tool writes the saved report (--report)
};

// The routes of prepress-web on an httplib server: the page, its selection
// lists, the jobs and their files.
void addRoutes(BoundedServer &server, Jobs &jobs, const ServerConfig &config);

// Whether the tool's usage lists --report, the saved report in PDF.
bool toolWritesSavedReport(const std::filesystem::path &tool);

// The stem of the download names from the name the client gave its file:
// no folder, no control or reserved character, valid UTF-8, at most 80
// bytes; "файл" when nothing is left.
std::string safeStem(const std::string &clientName);
// Content-Disposition for a download, with the UTF-8 name as RFC 5987 has it.
std::string attachment(const std::string &utf8Name, const std::string &asciiName);

} // namespace web

#pragma once

#include <string_view>
#include <vector>

namespace web {

// The page, its style and its script, carried in the program so that the
// server serves exactly what it was built with, from nowhere else.
struct PageFile {
    const char *path;
    const char *type;
    std::string_view bytes;
};
const std::vector<PageFile> &pageFiles();

} // namespace web

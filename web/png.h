#pragma once

#include <optional>
#include <string>

namespace web {

// The tool's page drawing, a binary PPM ("P6", width, height, 255, RGB), as
// a PNG that a browser shows; nothing when the bytes are no such PPM.
std::optional<std::string> pngFromPpm(const std::string &ppm);

} // namespace web

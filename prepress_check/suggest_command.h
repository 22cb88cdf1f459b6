#pragma once

// prepress-check --suggest: the selections each file's trim fits, as
// argument lists to paste back; and the selection of a check given none.

#include <filesystem>
#include <string>

#include "arguments.h"

namespace prepress_check {

// Prints the selections per file; 0 when each file fits one, 1 when one
// fits none, 2 when a file cannot be read.
int suggestSelections(const Invocation &invocation);

// The selection to check file against: the one given, or the first its trim
// fits. False with the sentence when it fits none; a file that cannot be
// read gets a selection, and its check the file's own sentence.
bool selectionFor(const Invocation &invocation, const std::filesystem::path &file,
                  layout_rules::Selection *selection, std::string *sentence);

} // namespace prepress_check

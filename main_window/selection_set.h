#pragma once

// The lists and options set to a selection, as a user would set them:
// each one raises its Click, so that the schematic follows.

#include "layout_rules/conditions.h"

class Glavn;

void setSelectionOf(Glavn &w, const layout_rules::Selection &selection);

// Golden files of tests/norvado/golden, compared byte for byte on both builds.
#pragma once

#include <string>

// RG_UPDATE_GOLDENS=1 writes the golden anew from what the test gives.
void ExpectGolden(const std::string& actual, const std::string& name);
// The same for a file anywhere in the source tree, by its path from the project's root.
void ExpectSourceFile(const std::string& actual, const std::string& path);
// The moments of a run that real time changes blanked out: archive headers and the register
// state's "now".
std::string Masked(const std::string& text);

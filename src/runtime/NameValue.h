// Lists of "name=value" lines, as the platform's string lists keep them: the name is the text
// before the first "=", the value the rest; a line without "=" has no name. The lines are kept as
// stored, and a look-up finds the first line of a name, by bytes or regardless of letter case.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nv {

using Lines = std::vector<std::string>;

// The name and value of a line; false for a line without "=".
bool Split(std::string_view line, std::string_view& name, std::string_view& value);
// The text before the first "=", the whole line without one.
std::string_view Name(std::string_view line);
// The text after the first "=", "" without one.
std::string_view Value(std::string_view line);

// The first line of the name, -1 when none; caseBlind compares with the Windows-1250 case table.
int IndexOfName(const Lines& lines, std::string_view name, bool caseBlind = false);
// The value of the first line of the name; false when none.
bool Find(const Lines& lines, std::string_view name, std::string& value, bool caseBlind = false);
// The first line of the name becomes name=value, or one is appended; an empty value removes it.
void SetValue(Lines& lines, const std::string& name, const std::string& value, bool caseBlind = false);
// For many look-ups by bytes: each name with the value of its first line.
std::unordered_map<std::string, std::string> Index(const Lines& lines);

}  // namespace nv

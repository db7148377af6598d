#pragma once

#include <string>

// Names each case of a table-driven test after the `name` of its row, so a failure says which row.
inline constexpr auto caseName = [] (const auto& caseInfo) { return std::string (caseInfo.param.name); };

#pragma once

#include <string>
#include <vector>

// Block lengths a host may hand the audio path, one pattern each, repeated over a run: fixed sizes from a
// single sample up, and an irregular sequence.
inline const std::vector<std::vector<int>> blockPatterns { { 1 },   { 31 },   { 64 },           { 256 },
                                                           { 512 }, { 4096 }, { 7, 200, 3, 64 } };

inline std::string describeBlockLengths (const std::vector<int>& lengths)
{
    std::string text;

    for (const auto length : lengths)
        text += std::to_string (length) + " ";

    return text;
}

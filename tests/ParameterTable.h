/*
 * Lists the eleven parameters in host order, with their ranges, steps, defaults and default texts,
 * for the layout tests to check against.
 */
#pragma once

#include <array>

// The eleven host parameters as the host sees them, written down independently of the source.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
    // The normalised default is (default − minimum)/(maximum − minimum). For Tight, (3 + 12)/24 =
    // 0.625. For Body, 14.5/24 ≈ 0.6041667.
    float normalisedDefault;
    const char* defaultText;
};

inline constexpr std::array<ExpectedParameter, 11> expectedParameters { {
    { "power", "Power", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "On" },
    { "mode", "Mode", 0.0f, 2.0f, 1.0f, 1.0f, 0.5f, "Rock" },
    { "tight", "Tight", -12.0f, 12.0f, 0.01f, 3.0f, 0.625f, "3.00" },
    { "body", "Body", -12.0f, 12.0f, 0.01f, 2.5f, 0.6041667f, "2.50" },
    { "bite", "Bite", -12.0f, 12.0f, 0.01f, 4.0f, 0.6666667f, "4.00" },
    { "fizz", "Fizz", -12.0f, 12.0f, 0.01f, 4.5f, 0.6875f, "4.50" },
    { "air", "Air", -12.0f, 12.0f, 0.01f, 1.5f, 0.5625f, "1.50" },
    { "width", "Width", 0.0f, 200.0f, 0.1f, 120.0f, 0.6f, "120.0" },
    { "room", "Room", 0.0f, 100.0f, 0.1f, 25.0f, 0.25f, "25.0" },
    { "mix", "Mix", 0.0f, 100.0f, 0.1f, 70.0f, 0.7f, "70.0" },
    { "output", "Output", -12.0f, 12.0f, 0.1f, 0.0f, 0.5f, "0.0" },
} };

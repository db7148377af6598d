/*
 * Declares the parameter IDs, their creation order and version hint, the mode choice indices and
 * the function that builds the parameter layout from them.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace ParamIds
{
inline constexpr const char* power = "power";
inline constexpr const char* mode = "mode";
inline constexpr const char* tight = "tight";
inline constexpr const char* body = "body";
inline constexpr const char* bite = "bite";
inline constexpr const char* fizz = "fizz";
inline constexpr const char* air = "air";
inline constexpr const char* width = "width";
inline constexpr const char* room = "room";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";

// Creation order: it fixes the parameters' indices in the host and the order listeners are registered.
inline constexpr std::array<const char*, 11> all { power, mode,  tight, body, bite,  fizz,
                                                   air,   width, room,  mix,  output };

// Every parameter ID is created with this hint.
inline constexpr int versionHint = 1;
} // namespace ParamIds

namespace ModeIndex
{
// Indices into the Mode choice list Clean, Rock, Modern; rock is its default.
inline constexpr int clean = 0;
inline constexpr int rock = 1;
inline constexpr int modern = 2;
} // namespace ModeIndex

// Adds the parameters in the order of ParamIds::all.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

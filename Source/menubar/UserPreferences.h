#pragma once

#include "../AppInfo.h"

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file beside the user presets: the display size the editor opens with, the
// "Make Default" switch of the settings menu and the image quality of the control panel. The owner copies
// the product record in, calls initialiseAppProperties() and then sets initialised; until then the savers
// do nothing and every read gives its default. The file is checked when the options are made: one the
// framework could not read safely is set aside, or, when it cannot be, kept from the framework, and then
// too the savers do nothing and every read gives its default.
class UserPreferences
{
public:
    void initialiseAppProperties();

    juce::String sanitizeGraphicsMode (const juce::String& mode) const;
    juce::String sanitizeGuiScalePreset (const juce::String& preset) const;

    void saveDefaultGuiScalePreset (const juce::String& preset);
    void saveGuiScaleAutoSaveEnabled (bool enabled);

    // The user's settings once initialised and available, else null: what every reader checks first.
    juce::PropertiesFile* getInitialisedUserSettings();

    AppInfo appInfo;
    juce::ApplicationProperties appProperties;
    bool initialised = false;
};

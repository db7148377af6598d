#include <gtest/gtest.h>

// After the test framework's headers: Xlib defines macros (None, Bool) that they use as names.
#include <X11/Xlib.h>

// The display tests open windows on a bare X server. Without a window manager the server lacks the atoms
// that the framework's windows set, and Xlib's default handler ends the process at the first such error;
// a framework application installs a handler that ignores them, and the display tests do the same.
namespace
{
class ToleratesAMissingWindowManager : public ::testing::Environment
{
    void SetUp() override
    {
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    }
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment (new ToleratesAMissingWindowManager());
} // namespace

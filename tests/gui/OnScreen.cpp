/*
 * Replaces Xlib's error handler with one that ignores every error.
 */
#include "OnScreen.h"

#include <X11/Xlib.h>

void tolerateMissingWindowManager()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

#pragma once

// Lets the framework open windows on a bare X server. Without a window manager the server lacks the
// atoms that the framework's windows set, and Xlib's default handler ends the process on the first such
// error; a framework application installs a handler that ignores them, and this does the same.
void tolerateMissingWindowManager();

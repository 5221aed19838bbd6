#pragma once
// Keeping the OpenGL driver loaded until the process ends, in sanitised builds.

namespace platform {

// The GL library unloads its driver module (Mesa's *_dri.so) when the window system connection
// closes. What the driver still holds through its own globals at that point becomes unreachable
// memory of a module that is gone, which the leak checker can neither attribute nor suppress, so
// every sanitised session would end with a leak report. In builds with AddressSanitizer this marks
// every loaded driver module as never to be unloaded, so that the checker sees it (and its
// suppression applies); elsewhere it does nothing. Call once a GL context is current.
void keep_gl_driver_loaded();

}  // namespace platform

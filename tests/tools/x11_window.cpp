// Test tool: waits for a top-level X11 window whose title contains a text, or asks it to close the
// way a window manager does (WM_DELETE_WINDOW), so the program's own close path runs.
//
//   x11_window wait <title part> <timeout seconds>   exit 0 once such a window is mapped
//   x11_window close <title part>                     exit 0 once the request was sent
//   x11_window title <title part>                     print the full title
//   x11_window pid <title part>                       print the process id the window names
//   x11_window gone <title part> <timeout seconds>    exit 0 once no such window is mapped

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x11_lookup.h"

namespace {

std::optional<long> window_pid(Display* display, Window window) {
    auto pid = read_property(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    if (!pid || pid->format != 32 || pid->count != 1) return std::nullopt;
    long value = 0;
    std::memcpy(&value, pid->data.data(), sizeof value);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_window wait|close|title|pid|gone <title part> [timeout]\n");
        return 2;
    }
    const std::string command = argv[1];
    const std::string part = argv[2];
    const double timeout = argc > 3 ? std::atof(argv[3]) : 10.0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_window: no display\n");
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    std::string title;
    if (command == "gone") {
        while (find_window(display, DefaultRootWindow(display), part, nullptr)) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "x11_window: a window titled like '%s' is still there\n", part.c_str());
                XCloseDisplay(display);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        XCloseDisplay(display);
        return 0;
    }
    std::optional<Window> window;
    while (!(window = find_window(display, DefaultRootWindow(display), part, &title))) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "x11_window: no window titled like '%s'\n", part.c_str());
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (command == "title") std::printf("%s\n", title.c_str());
    if (command == "pid") {
        const auto pid = window_pid(display, *window);
        if (!pid) {
            std::fprintf(stderr, "x11_window: the window names no process\n");
            XCloseDisplay(display);
            return 1;
        }
        std::printf("%ld\n", *pid);
    }
    if (command == "close") {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, *window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}

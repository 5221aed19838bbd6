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

namespace {

// One property of a window as the server holds it: `count` items of `format` bits (32-bit items
// arrive as longs).
struct Property {
    std::vector<unsigned char> data;
    int format = 0;
    unsigned long count = 0;
};

std::optional<Property> read_property(Display* display, Window window, const char* name, Atom type, long length) {
    Atom actual_type = None;
    Property property;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type, &actual_type,
                           &property.format, &property.count, &after, &data) != Success || data == nullptr) {
        return std::nullopt;
    }
    const std::size_t item = property.format == 32 ? sizeof(long) : static_cast<std::size_t>(property.format / 8);
    property.data.assign(data, data + property.count * item);
    XFree(data);
    return property;
}

std::optional<std::string> window_title(Display* display, Window window) {
    if (auto name = read_property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 4096)) {
        return std::string(name->data.begin(), name->data.end());
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        std::string title(name);
        XFree(name);
        return title;
    }
    return std::nullopt;
}

std::optional<long> window_pid(Display* display, Window window) {
    auto pid = read_property(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    if (!pid || pid->format != 32 || pid->count != 1) return std::nullopt;
    long value = 0;
    std::memcpy(&value, pid->data.data(), sizeof value);
    return value;
}

std::optional<Window> find_window(Display* display, Window root, const std::string& part, std::string* title_out) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root_return, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            if (auto title = window_title(display, children[i]); title && title->find(part) != std::string::npos) {
                if (title_out != nullptr) *title_out = *title;
                found = children[i];
            }
        }
        if (!found) found = find_window(display, children[i], part, title_out);
    }
    if (children != nullptr) XFree(children);
    return found;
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

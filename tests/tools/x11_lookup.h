#pragma once
// Finding a program's window on the X server by its title, for the test tools that drive or
// photograph a real window. Header-only: each tool is one source file.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <string>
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

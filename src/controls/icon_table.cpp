/*
 * Holds the drawings of the program's icons as SVG fragments and hands them out in two ways: the
 * whole table as a fixed-size span, or one drawing looked up by its name. Both read the same
 * constant array, so a row added there is reachable through either. The fragments are returned
 * exactly as written: they have no enclosing svg element, and "{fill}" is still a placeholder that
 * whoever builds the final image has to replace. Nothing here changes at run time, so there is no
 * set-up call, no order of calls to respect and no lock to take.
 */
#include "controls/icon_table.h"

// The drawings share one style: 24-unit grid, about 2 units of margin, 1.8-unit round strokes
// from the template, fills only through "{fill}". The four selection-filter icons share a dashed
// 20 × 20 frame; the two quarter-turn icons share the small "90°" mark drawn with a 1.4 stroke.

namespace app {

namespace {

// Each row is a name and a body; adjacent raw literals join into one string with nothing between
// them, so every piece must hold whole elements. A row beyond kIconCount fails to compile, but a
// row too few compiles and leaves an entry without a drawing, so change the count with the rows.
// In "undo", "M9 14 4 9l5-5" draws (9,14) to (4,9) to (9,4): capitals are absolute, small letters
// relative. The dot of "info" is a 0.01-unit line made visible by its round ends. Shapes common to
// several icons, as in "eye" and "eye-off", are repeated, so edit each copy.
constexpr IconEntry kIcons[kIconCount] = {
    {"file-plus",
     R"svg(<path d="M14 3H6.5A1.5 1.5 0 0 0 5 4.5v15A1.5 1.5 0 0 0 6.5 21h11a1.5 1.5 0 0 0 1.5-1.5V8z"/>)svg"
     R"svg(<path d="M14 3v5h5"/><path d="M12 11.5v6M9 14.5h6"/>)svg"},
    {"history",
     R"svg(<path d="M3.5 12a8.5 8.5 0 1 0 2.5-6L3.5 8.5"/><path d="M3.5 3.5v5h5"/>)svg"
     R"svg(<path d="M12 7.5V12l3 2"/>)svg"},
    {"folder-open",
     R"svg(<path d="M3 18.5V5.5a1 1 0 0 1 1-1h4.8l2 2.5H18a1 1 0 0 1 1 1V10"/>)svg"
     R"svg(<path d="M3 18.5 5.6 11.6a1 1 0 0 1 .9-.6h14.3a.8.8 0 0 1 .8 1.1L19 18.5a1 1 0 0 1-.9.6H3.9a.9.9 0 0 1-.9-.6z"/>)svg"},
    {"save",
     R"svg(<path d="M5 3h11l5 5v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z"/>)svg"
     R"svg(<path d="M7.5 3v4.5h7V3"/><path d="M7 21v-7h10v7"/>)svg"},
    {"undo",
     R"svg(<path d="M9 14 4 9l5-5"/><path d="M4 9h10.5a5.5 5.5 0 0 1 0 11H11"/>)svg"},
    {"redo",
     R"svg(<path d="m15 14 5-5-5-5"/><path d="M20 9H9.5a5.5 5.5 0 0 0 0 11H13"/>)svg"},
    {"search",
     R"svg(<circle cx="10.5" cy="10.5" r="6.5"/><path d="m15.5 15.5 5 5"/>)svg"},
    {"zoom-in",
     R"svg(<circle cx="10.5" cy="10.5" r="6.5"/>)svg"
     R"svg(<path d="m15.5 15.5 5 5M10.5 7.5v6M7.5 10.5h6"/>)svg"},
    {"zoom-out",
     R"svg(<circle cx="10.5" cy="10.5" r="6.5"/><path d="m15.5 15.5 5 5M7.5 10.5h6"/>)svg"},
    {"fit-width",
     R"svg(<path d="M3 4v16M21 4v16"/><path d="M7 12h10"/>)svg"
     R"svg(<path d="m9.5 9-3 3 3 3M14.5 9l3 3-3 3"/>)svg"},
    {"fit-page",
     R"svg(<path d="M3 8V4a1 1 0 0 1 1-1h4M16 3h4a1 1 0 0 1 1 1v4M21 16v4a1 1 0 0 1-1 1h-4M8 21H4a1 1 0 0 1-1-1v-4"/>)svg"
     R"svg(<rect x="8" y="7" width="8" height="10" rx="1"/>)svg"},
    {"rotate-cw",
     R"svg(<path d="M20.5 3.5v5h-5"/><path d="M20.5 12.5A8.5 8.5 0 1 1 18 6.2l2.5 2.3"/>)svg"},
    {"rotate-ccw",
     R"svg(<path d="M3.5 3.5v5h5"/><path d="M3.5 12.5A8.5 8.5 0 1 0 6 6.2L3.5 8.5"/>)svg"},
    {"rotate-cw-90",
     R"svg(<path d="M21 2v6h-6"/><path d="M3 12a9 9 0 0 1 15-6.7L21 8"/>)svg"
     R"svg(<g stroke-width="1.4"><path d="M8 18.5H4V15h4v7H4"/><path d="M10.5 15h3.5v7h-3.5z"/><circle cx="18" cy="16" r="1.3"/></g>)svg"},
    {"rotate-ccw-90",
     R"svg(<path d="M3 2v6h6"/><path d="M21 12A9 9 0 0 0 6 5.3L3 8"/>)svg"
     R"svg(<g stroke-width="1.4"><path d="M8 18.5H4V15h4v7H4"/><path d="M10.5 15h3.5v7h-3.5z"/><circle cx="18" cy="16" r="1.3"/></g>)svg"},
    {"cursor",
     R"svg(<path d="M4 3l7.5 17 2.3-6.7 6.7-2.3z"/>)svg"},
    {"text-cursor",
     R"svg(<path d="M8.5 4H10a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H8.5M15.5 4H14a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h1.5M9.5 12h5"/>)svg"},
    {"highlighter",
     R"svg(<path d="m7.4 12.4 8-8a1.5 1.5 0 0 1 2.1 0l2.1 2.1a1.5 1.5 0 0 1 0 2.1l-8 8z"/>)svg"
     R"svg(<path d="M7.4 12.4 6.2 15.6l2.2 2.2 3.2-1.2"/>)svg"
     R"svg(<path d="m6.2 15.6-3 3h3.5l1.7-.8"/><path d="M12 21h9"/>)svg"},
    {"underline",
     R"svg(<path d="M7 4v6a5 5 0 0 0 10 0V4"/><path d="M5 20h14"/>)svg"},
    {"strikethrough",
     R"svg(<path d="M16.5 7c-.7-1.8-2.4-3-4.6-3-2.6 0-4.4 1.5-4.4 3.5 0 1.6 1 2.6 3 3.3"/>)svg"
     R"svg(<path d="M4 12h16"/>)svg"
     R"svg(<path d="M16.2 14.5c.3.5.5 1.1.5 1.8 0 2.2-2 3.7-4.7 3.7-2.4 0-4.2-1.1-4.8-2.9"/>)svg"},
    {"squiggle",
     R"svg(<path d="M4 5h16M4 10h11"/>)svg"
     R"svg(<path d="M3 17c1.1-1.6 2.2-1.6 3.3 0s2.2 1.6 3.3 0 2.2-1.6 3.3 0 2.2 1.6 3.3 0 2.2-1.6 3.3 0"/>)svg"},
    {"sticky-note",
     R"svg(<path d="M20 14.5V5a1 1 0 0 0-1-1H5a1 1 0 0 0-1 1v14a1 1 0 0 0 1 1h9.5z"/>)svg"
     R"svg(<path d="M20 14.5h-4.5a1 1 0 0 0-1 1V20"/><path d="M8 8.5h8M8 12h5"/>)svg"},
    {"type",
     R"svg(<path d="M4.5 7V4h15v3M12 4v16M9 20h6"/>)svg"},
    {"text-plus",
     R"svg(<path d="M3 7V4h12v3M9 4v15M6.5 19h5"/><path d="M18 12v7M14.5 15.5h7"/>)svg"},
    {"pen",
     R"svg(<path d="M16.2 3.8a2.3 2.3 0 0 1 3.3 3.3L7.5 19.1 3 21l1.9-4.5z"/>)svg"
     R"svg(<path d="m14.5 5.5 4 4"/>)svg"},
    {"square",
     R"svg(<rect x="3" y="3" width="18" height="18" rx="2"/>)svg"},
    {"circle",
     R"svg(<circle cx="12" cy="12" r="9"/>)svg"},
    {"line",
     R"svg(<path d="M4.5 19.5 19.5 4.5"/>)svg"},
    {"arrow",
     R"svg(<path d="M4.5 19.5 19.5 4.5M10 4.5h9.5V14"/>)svg"},
    {"edit",
     R"svg(<path d="M12 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-6"/>)svg"
     R"svg(<path d="M18.2 3.3a2.1 2.1 0 0 1 3 3L12.5 15 8.5 16l1-4z"/>)svg"},
    {"image",
     R"svg(<rect x="3" y="4" width="18" height="16" rx="2"/>)svg"
     R"svg(<circle cx="8.5" cy="9.5" r="1.8"/><path d="m21 15.5-4.5-4.5L6 20"/>)svg"},
    {"hand",
     R"svg(<path d="M8 12.5V5.5a1.5 1.5 0 0 1 3 0v5.5M11 10V4a1.5 1.5 0 0 1 3 0v6M14 10V5.5a1.5 1.5 0 0 1 3 0V11M17 8.5a1.5 1.5 0 0 1 3 0V14a7 7 0 0 1-7 7h-1.5a6.5 6.5 0 0 1-5.3-2.8l-2.8-4.3a1.6 1.6 0 0 1 2.5-2L8 14.5"/>)svg"},
    {"form",
     R"svg(<path d="M8 6h13M8 12h13M8 18h13"/>)svg"
     R"svg(<circle cx="3.5" cy="6" r="0.8" fill="{fill}"/>)svg"
     R"svg(<circle cx="3.5" cy="12" r="0.8" fill="{fill}"/>)svg"
     R"svg(<circle cx="3.5" cy="18" r="0.8" fill="{fill}"/>)svg"},
    {"redact",
     R"svg(<path d="M4 4h16v16H4z"/><path d="M8 8h8v8H8z" fill="{fill}" stroke="none"/>)svg"},
    {"sigma",
     R"svg(<path d="M18 7V4H6l6.5 8L6 20h12v-3"/>)svg"},
    {"stamp",
     R"svg(<path d="M9.5 13V10a3.5 3.5 0 1 1 5 0v3"/>)svg"
     R"svg(<path d="M4 16a2.5 2.5 0 0 1 2.5-2.5h11A2.5 2.5 0 0 1 20 16v1.5H4z"/>)svg"
     R"svg(<path d="M5.5 21h13"/>)svg"},
    {"signature",
     R"svg(<path d="M3 17.5c1.8-3 3.6-10.5 6.2-10.5 2.3 0-.6 10 1.6 10 1.5 0 2.1-3.6 3.7-3.6 1.3 0 1 2.6 2.4 2.6.9 0 1.8-.8 2.6-1.7"/>)svg"
     R"svg(<path d="M3 21h18"/>)svg"},
    {"link",
     R"svg(<path d="M10 13.5a4.5 4.5 0 0 0 6.4.4l2.8-2.8a4.5 4.5 0 0 0-6.4-6.4l-1.3 1.3"/>)svg"
     R"svg(<path d="M14 10.5a4.5 4.5 0 0 0-6.4-.4l-2.8 2.8a4.5 4.5 0 0 0 6.4 6.4l1.3-1.3"/>)svg"},
    {"chevron-left",
     R"svg(<path d="m15 18-6-6 6-6"/>)svg"},
    {"chevron-right",
     R"svg(<path d="m9 18 6-6-6-6"/>)svg"},
    {"move-up",
     R"svg(<path d="M5 3.5h14"/><path d="M12 21V8M6.5 13.5 12 8l5.5 5.5"/>)svg"},
    {"move-down",
     R"svg(<path d="M5 20.5h14"/><path d="M12 3v13M6.5 10.5 12 16l5.5-5.5"/>)svg"},
    {"sun",
     R"svg(<circle cx="12" cy="12" r="4"/>)svg"
     R"svg(<path d="M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4"/>)svg"},
    {"moon",
     R"svg(<path d="M20.5 14.2A8.5 8.5 0 1 1 9.8 3.5a6.8 6.8 0 0 0 10.7 10.7z"/>)svg"},
    {"panel-left",
     R"svg(<rect x="3" y="4" width="18" height="16" rx="2"/><path d="M9 4v16"/>)svg"},
    {"panel-right",
     R"svg(<rect x="3" y="4" width="18" height="16" rx="2"/><path d="M15 4v16"/>)svg"},
    {"file",
     R"svg(<path d="M14 3H6.5A1.5 1.5 0 0 0 5 4.5v15A1.5 1.5 0 0 0 6.5 21h11a1.5 1.5 0 0 0 1.5-1.5V8z"/>)svg"
     R"svg(<path d="M14 3v5h5"/>)svg"},
    {"save-as",
     R"svg(<path d="M11 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h11l5 5v3"/>)svg"
     R"svg(<path d="M7.5 3v4.5h6V3"/><path d="M7 21v-6.5h5"/>)svg"
     R"svg(<path d="M19.4 13.6a1.6 1.6 0 0 1 2.3 2.3L16.5 21H14v-2.5z"/>)svg"},
    {"print",
     R"svg(<path d="M7 8V3h10v5"/>)svg"
     R"svg(<path d="M7 17H5a2 2 0 0 1-2-2v-5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2h-2"/>)svg"
     R"svg(<path d="M7 14h10v7H7z"/>)svg"},
    {"align-left",
     R"svg(<path d="M4 6h16M4 10h10M4 14h16M4 18h10"/>)svg"},
    {"align-center",
     R"svg(<path d="M4 6h16M7 10h10M4 14h16M7 18h10"/>)svg"},
    {"align-right",
     R"svg(<path d="M4 6h16M10 10h10M4 14h16M10 18h10"/>)svg"},
    {"align-justify",
     R"svg(<path d="M4 6h16M4 10h16M4 14h16M4 18h16"/>)svg"},
    {"bold",
     R"svg(<path d="M7 4h6.5a4 4 0 0 1 0 8H7zM7 12h7.5a4 4 0 0 1 0 8H7z"/>)svg"},
    {"italic",
     R"svg(<path d="M10 4h9M5 20h9M15 4 9 20"/>)svg"},
    {"eraser",
     R"svg(<path d="M7.5 20 3.4 15.9a1.5 1.5 0 0 1 0-2.1L13.8 3.4a1.5 1.5 0 0 1 2.1 0l4.7 4.7a1.5 1.5 0 0 1 0 2.1L10.8 20"/>)svg"
     R"svg(<path d="M7.5 20H20"/><path d="m8.6 8.6 6.8 6.8"/>)svg"},
    {"page",
     R"svg(<rect x="5" y="3" width="14" height="18" rx="1.5"/>)svg"
     R"svg(<path d="M8.5 7.5h7M8.5 11h7M8.5 14.5h4"/>)svg"},
    {"pages",
     R"svg(<rect x="8" y="6" width="12" height="16" rx="1.5"/>)svg"
     R"svg(<path d="M16 3H5.5A1.5 1.5 0 0 0 4 4.5V18"/>)svg"
     R"svg(<path d="M11 10.5h6M11 14h6M11 17.5h3"/>)svg"},
    {"trash",
     R"svg(<path d="M4 6.5h16M9.5 6.5v-2a1 1 0 0 1 1-1h3a1 1 0 0 1 1 1v2M6 6.5l1 13a1.5 1.5 0 0 0 1.5 1.5h7a1.5 1.5 0 0 0 1.5-1.5l1-13M10 11v6M14 11v6"/>)svg"},
    {"plus",
     R"svg(<path d="M12 5v14M5 12h14"/>)svg"},
    {"minus",
     R"svg(<path d="M5 12h14"/>)svg"},
    {"merge",
     R"svg(<path d="M5 3v3.5a5 5 0 0 0 2.2 4.1L12 14l4.8-3.4A5 5 0 0 0 19 6.5V3"/>)svg"
     R"svg(<path d="M12 14v7"/><path d="m9 18 3 3 3-3"/>)svg"},
    {"split",
     R"svg(<path d="M12 3v7"/>)svg"
     R"svg(<path d="M12 10 7.2 13.4A5 5 0 0 0 5 17.5V21M12 10l4.8 3.4a5 5 0 0 1 2.2 4.1V21"/>)svg"
     R"svg(<path d="m2.5 18.5 2.5 2.5 2.5-2.5M16.5 18.5l2.5 2.5 2.5-2.5"/>)svg"},
    {"download",
     R"svg(<path d="M12 3v12M7 10l5 5 5-5"/>)svg"
     R"svg(<path d="M4 15v4a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-4"/>)svg"},
    {"upload",
     R"svg(<path d="M12 15V3M7 8l5-5 5 5"/>)svg"
     R"svg(<path d="M4 15v4a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-4"/>)svg"},
    {"eye",
     R"svg(<path d="M2.5 12S6 5 12 5s9.5 7 9.5 7-3.5 7-9.5 7-9.5-7-9.5-7z"/>)svg"
     R"svg(<circle cx="12" cy="12" r="3"/>)svg"},
    {"eye-off",
     R"svg(<path d="M2.5 12S6 5 12 5s9.5 7 9.5 7-3.5 7-9.5 7-9.5-7-9.5-7z"/>)svg"
     R"svg(<circle cx="12" cy="12" r="3"/><path d="M3 3l18 18"/>)svg"},
    {"settings",
     R"svg(<path d="M10.2 4.8L10.4 2.1 13.6 2.1 13.8 4.8 15.8 5.7 17.9 3.9 20.1 6.1 18.3 8.2 19.2 10.2 21.9 10.4 21.9 13.6 19.2 13.8 18.3 15.8 20.1 17.9 17.9 20.1 15.8 18.3 13.8 19.2 13.6 21.9 10.4 21.9 10.2 19.2 8.2 18.3 6.1 20.1 3.9 17.9 5.7 15.8 4.8 13.8 2.1 13.6 2.1 10.4 4.8 10.2 5.7 8.2 3.9 6.1 6.1 3.9 8.2 5.7z"/>)svg"
     R"svg(<circle cx="12" cy="12" r="3"/>)svg"},
    {"chevron-up",
     R"svg(<path d="m18 15-6-6-6 6"/>)svg"},
    {"chevron-down",
     R"svg(<path d="m6 9 6 6 6-6"/>)svg"},
    {"check",
     R"svg(<path d="M4.5 12.5 9.5 17.5 19.5 6.5"/>)svg"},
    {"x",
     R"svg(<path d="M18 6 6 18M6 6l12 12"/>)svg"},
    {"info",
     R"svg(<circle cx="12" cy="12" r="9"/><path d="M12 11v5.5M12 7.5v.01"/>)svg"},
    {"list",
     R"svg(<path d="M9 6h11M9 12h11M9 18h11"/>)svg"
     R"svg(<path d="M4 5h2v2H4zM4 11h2v2H4zM4 17h2v2H4z"/>)svg"},
    {"bookmark",
     R"svg(<path d="M6.5 3h11A1.5 1.5 0 0 1 19 4.5V21l-7-4.5L5 21V4.5A1.5 1.5 0 0 1 6.5 3z"/>)svg"},
    {"comments",
     R"svg(<path d="M15 10.5a1.5 1.5 0 0 1-1.5 1.5H7l-4 3.5V4.5A1.5 1.5 0 0 1 4.5 3h9A1.5 1.5 0 0 1 15 4.5z"/>)svg"
     R"svg(<path d="M18 8h1.5A1.5 1.5 0 0 1 21 9.5V21l-4-3.5h-6.5A1.5 1.5 0 0 1 9 16v-1"/>)svg"},
    {"crop",
     R"svg(<path d="M6 2v14a2 2 0 0 0 2 2h14"/><path d="M18 22V8a2 2 0 0 0-2-2H2"/>)svg"},
    {"duplicate",
     R"svg(<rect x="8" y="8" width="13" height="13" rx="2"/>)svg"
     R"svg(<path d="M16 8V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h3"/>)svg"
     R"svg(<path d="M14.5 11.5v6M11.5 14.5h6"/>)svg"},
    {"magic",
     R"svg(<path d="m3.5 20.5 12-12"/><path d="m13.5 6.5 4 4"/>)svg"
     R"svg(<path d="M18 2.5v4M16 4.5h4M20.5 11v3M19 12.5h3M9.5 3v3M8 4.5h3"/>)svg"},
    {"layers",
     R"svg(<path d="m12 3 9 4.5-9 4.5-9-4.5z"/><path d="m3 12 9 4.5 9-4.5"/>)svg"
     R"svg(<path d="m3 16.5 9 4.5 9-4.5"/>)svg"},
    {"compress",
     R"svg(<path d="M12 2.5V9M9 6l3 3 3-3M12 21.5V15M9 18l3-3 3 3M4 12h16"/>)svg"},
    {"grid",
     R"svg(<rect x="3" y="3" width="18" height="18" rx="2"/>)svg"
     R"svg(<path d="M3 9h18M3 15h18M9 3v18M15 3v18"/>)svg"},
    {"home",
     R"svg(<path d="M3 10.5 12 3l9 7.5"/>)svg"
     R"svg(<path d="M5 9v10.5A1.5 1.5 0 0 0 6.5 21H10v-6h4v6h3.5a1.5 1.5 0 0 0 1.5-1.5V9"/>)svg"},
    {"external",
     R"svg(<path d="M14 3h7v7M21 3l-9 9"/>)svg"
     R"svg(<path d="M19 14v5a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2h5"/>)svg"},
    {"palette",
     R"svg(<path d="M12 3a9 9 0 0 0 0 18c1.4 0 2-1 2-2 0-1.6-1.5-1.7-1.5-3.2 0-1 .8-1.8 1.8-1.8H17a4 4 0 0 0 4-4c0-4-4-7-9-7z"/>)svg"
     R"svg(<circle cx="7.5" cy="11" r="1.3" fill="{fill}"/>)svg"
     R"svg(<circle cx="9.5" cy="7" r="1.3" fill="{fill}"/>)svg"
     R"svg(<circle cx="14.5" cy="7" r="1.3" fill="{fill}"/>)svg"
     R"svg(<circle cx="7.5" cy="15.5" r="1.3" fill="{fill}"/>)svg"},
    {"signature-off",
     R"svg(<path d="M3 17.5c1.8-3 3.6-10.5 6.2-10.5 2.3 0-.6 10 1.6 10 1.5 0 2.1-3.6 3.7-3.6"/>)svg"
     R"svg(<path d="M3 21h9.5"/><path d="m16 16 5 5M21 16l-5 5"/>)svg"},
    {"copy",
     R"svg(<rect x="8" y="8" width="13" height="13" rx="2"/>)svg"
     R"svg(<path d="M16 8V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h3"/>)svg"},
    {"select-text",
     R"svg(<rect x="2" y="2" width="20" height="20" rx="2" stroke-dasharray="3 2.4"/>)svg"
     R"svg(<path d="M7.5 9V7.5h9V9M12 7.5v9M10 16.5h4"/>)svg"},
    {"select-graphics",
     R"svg(<rect x="2" y="2" width="20" height="20" rx="2" stroke-dasharray="3 2.4"/>)svg"
     R"svg(<circle cx="9.5" cy="9.5" r="3"/><path d="m11.5 17 3.5-6 3.5 6z"/>)svg"},
    {"select-images",
     R"svg(<rect x="2" y="2" width="20" height="20" rx="2" stroke-dasharray="3 2.4"/>)svg"
     R"svg(<circle cx="9" cy="9" r="1.5"/><path d="m6 17.5 4-4.5 2.5 2.5 2.5-3 3 5z"/>)svg"},
    {"select-all",
     R"svg(<rect x="2" y="2" width="20" height="20" rx="2" stroke-dasharray="3 2.4"/>)svg"
     R"svg(<rect x="6" y="6" width="5" height="5"/>)svg"
     R"svg(<rect x="13" y="6" width="5" height="5"/>)svg"
     R"svg(<rect x="6" y="13" width="5" height="5"/>)svg"
     R"svg(<rect x="13" y="13" width="5" height="5"/>)svg"},
    {"layer-front",
     R"svg(<path d="M9 15H4.5A1.5 1.5 0 0 1 3 13.5v-9A1.5 1.5 0 0 1 4.5 3h9A1.5 1.5 0 0 1 15 4.5V9" stroke-dasharray="2 2.2"/>)svg"
     R"svg(<rect x="9" y="9" width="12" height="12" rx="1.5"/>)svg"
     R"svg(<path d="M15 18.5V14M12.8 16.2 15 14l2.2 2.2M12.5 12h5"/>)svg"},
    {"layer-forward",
     R"svg(<path d="M9 15H4.5A1.5 1.5 0 0 1 3 13.5v-9A1.5 1.5 0 0 1 4.5 3h9A1.5 1.5 0 0 1 15 4.5V9" stroke-dasharray="2 2.2"/>)svg"
     R"svg(<rect x="9" y="9" width="12" height="12" rx="1.5"/>)svg"
     R"svg(<path d="M15 18V12.5M12.5 15 15 12.5l2.5 2.5"/>)svg"},
    {"layer-backward",
     R"svg(<rect x="3" y="3" width="12" height="12" rx="1.5"/>)svg"
     R"svg(<path d="M15 9h4.5A1.5 1.5 0 0 1 21 10.5v9a1.5 1.5 0 0 1-1.5 1.5h-9A1.5 1.5 0 0 1 9 19.5V15" stroke-dasharray="2 2.2"/>)svg"
     R"svg(<path d="M9 6v5.5M6.5 9 9 11.5 11.5 9"/>)svg"},
    {"layer-back",
     R"svg(<rect x="3" y="3" width="12" height="12" rx="1.5"/>)svg"
     R"svg(<path d="M15 9h4.5A1.5 1.5 0 0 1 21 10.5v9a1.5 1.5 0 0 1-1.5 1.5h-9A1.5 1.5 0 0 1 9 19.5V15" stroke-dasharray="2 2.2"/>)svg"
     R"svg(<path d="M9 5.5V10M6.8 7.8 9 10l2.2-2.2M6.5 12h5"/>)svg"},
    {"laser",
     R"svg(<path d="m3.6 17.6 5.8-5.8 2.8 2.8-5.8 5.8a2 2 0 0 1-2.8-2.8z"/>)svg"
     R"svg(<path d="m13.5 10.5 2.5-2.5" stroke-dasharray="1.2 2"/>)svg"
     R"svg(<circle cx="18.5" cy="5.5" r="2"/>)svg"
     R"svg(<path d="M18.5 1v.5M23 5.5h-.5M21.7 2.3l-.4.4M15.3 2.3l.4.4M21.7 8.7l-.4-.4"/>)svg"},
    {"cut",
     R"svg(<circle cx="6" cy="6" r="3"/><circle cx="6" cy="18" r="3"/>)svg"
     R"svg(<path d="M8.3 8 20 19.5M8.3 16 20 4.5"/>)svg"},
    {"paste",
     R"svg(<rect x="8.5" y="2.5" width="7" height="4" rx="1"/>)svg"
     R"svg(<path d="M15.5 4.5H18a1.5 1.5 0 0 1 1.5 1.5v14a1.5 1.5 0 0 1-1.5 1.5H6A1.5 1.5 0 0 1 4.5 20V6A1.5 1.5 0 0 1 6 4.5h2.5"/>)svg"},
    {"camera",
     R"svg(<path d="M4 7h3l1.8-2.5h6.4L17 7h3a1.5 1.5 0 0 1 1.5 1.5v10A1.5 1.5 0 0 1 20 20H4a1.5 1.5 0 0 1-1.5-1.5v-10A1.5 1.5 0 0 1 4 7z"/>)svg"
     R"svg(<circle cx="12" cy="13" r="3.5"/>)svg"},
    {"cursor-move",
     R"svg(<path d="M12 3v18M3 12h18M9 5.5l3-3 3 3M9 18.5l3 3 3-3M5.5 9l-3 3 3 3M18.5 9l3 3-3 3"/>)svg"},

};

}  // namespace

// The array has internal linkage, so this span is how other code gets to walk through all icons.
// The count is part of the span's type, which means a caller that stores it with the same extent
// is checked at compile time and needs no separate length. The span owns nothing: it points at an
// array with static lifetime, so it may be kept as long as the program runs. Rows come in the
// order written above, so a caller that relies on positions is affected when a row is inserted or
// moved, whereas lookups by name are not.
std::span<const IconEntry, kIconCount> icon_table() { return std::span<const IconEntry, kIconCount>(kIcons); }

// Finds the drawing for an exact, case-sensitive name. The result is a view of the table's own
// literal, not a copy, so it stays valid for the whole run and does not depend on the lifetime of
// the name passed in. Since the placeholder is still in it, a caller must build its own string to
// put a colour in: the body of "redact" comes back with fill="{fill}" on its inner square, while
// "undo" has no placeholder and is the same for any fill. The optional keeps an unknown name apart
// from a known icon, so test it before reading the view.
std::optional<std::string_view> icon_body(std::string_view name) {
    // A scan from the top, because the rows are not sorted by name: "history" stands before
    // "folder-open", so a binary search would miss entries. The cost grows with the position of
    // the row: "undo" is found at the fifth comparison, after "file-plus", "history",
    // "folder-open" and "save", while an unknown name is compared with the whole table. Going by
    // reference avoids copying an entry at each step.
    for (const IconEntry& entry : kIcons) {
        // The whole name has to match, not just its beginning. That matters because some names
        // start with another one: asking for "file" passes over "file-plus", the first row, and
        // goes on to the later "file" row, and "rotate-cw" is never taken for "rotate-cw-90". With
        // a prefix test the answer would depend on the order of the rows. The first match ends the
        // search, so if a name were entered twice the later drawing could not be reached from
        // here, though it would still appear in the span.
        if (entry.name == name) return entry.body;
    }
    // Reached only when no row has the name, for example "Undo" with a capital or a misspelt
    // "zoomin". There is no fallback drawing and no error is raised, so the caller decides what a
    // missing icon means. Names are plain strings that the compiler cannot check against the
    // table: after renaming a row, code still using the old name builds as before and ends up
    // here.
    return std::nullopt;
}

}  // namespace app

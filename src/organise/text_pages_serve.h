#pragma once
// The text-pages helper: this program started again with kTextPagesMode, reading pages' text for
// a search in the window's process (text_pages_wire.h). It has an engine of its own, so several
// helpers read pages side by side while every engine call in each still takes its one engine lock.

namespace pdf {

// Reads the request and the document from `input`, then reads the asked pages in order and writes
// each one's answer to `output` as soon as it is done: its text when it may be kept, else its hits.
// A page the engine cannot read is answered Failed, and nothing follows. Returns the process's
// exit code: 0 once every page is answered, 1 otherwise (a bad request, no engine, a document the
// engine refuses, a page it cannot read, or an asker that stopped listening).
int serve_text_pages(int input, int output);

}  // namespace pdf

#pragma once
// The bytes of one state of a document as its history keeps them: a file, which the states built
// on it share with each other and with the engine document loaded from it, followed by the update
// the engine appended to it for the changes it made in place since (none for a file as loaded or
// written whole). Read as one file, the file then the update. An undo step of a page turn thus
// costs the update, not another copy of the file.

#include <cstddef>

#include "pdf/bytes.h"

namespace pdf {

class StateBytes {
public:
    StateBytes() = default;
    // A whole file.
    StateBytes(Bytes whole) : base_(share(std::move(whole))) {}
    // `base` followed by `update` (none: `base` alone).
    StateBytes(SharedBytes base, SharedBytes update = nullptr);

    const SharedBytes& base() const noexcept { return base_; }
    // The bytes after the base; null when there are none.
    const SharedBytes& update() const noexcept { return update_; }
    bool empty() const noexcept { return size() == 0; }
    std::size_t size() const noexcept;

    // The bytes as one file, never null: the base itself when nothing follows it, else a new buffer.
    SharedBytes whole() const;
    // This state followed by `more`, which the engine appended to whole().
    StateBytes followed_by(const Bytes& more) const;

    // The same bytes, however they are divided.
    friend bool operator==(const StateBytes& a, const StateBytes& b);

private:
    SharedBytes base_;
    SharedBytes update_;
};

}  // namespace pdf

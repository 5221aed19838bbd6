/*
 * Builds, joins and compares document states held as a shared base buffer plus an optional update.
 * Extending a state copies only the update and shares the base; the full bytes are joined only
 * when whole() is asked for them.
 */
#include "pdf/state_bytes.h"

#include <algorithm>
#include <span>

namespace pdf {

namespace {

std::span<const std::uint8_t> view(const SharedBytes& bytes) {
    return bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>();
}

}  // namespace

StateBytes::StateBytes(SharedBytes base, SharedBytes update) : base_(std::move(base)), update_(std::move(update)) {
    // An empty update becomes null, so whole() can test the pointer alone and hand back the base
    // without copying.
    if (update_ && update_->empty()) update_.reset();
}

std::size_t StateBytes::size() const noexcept { return view(base_).size() + view(update_).size(); }

SharedBytes StateBytes::whole() const {
    if (!update_) return base_ ? base_ : share({});
    Bytes joined;
    joined.reserve(size());
    joined.insert(joined.end(), view(base_).begin(), view(base_).end());
    joined.insert(joined.end(), update_->begin(), update_->end());
    return share(std::move(joined));
}

StateBytes StateBytes::followed_by(const Bytes& more) const {
    // With nothing to add, the copy shares both buffers with this state.
    if (more.empty()) return *this;
    Bytes update;
    update.reserve(view(update_).size() + more.size());
    update.insert(update.end(), view(update_).begin(), view(update_).end());
    update.insert(update.end(), more.begin(), more.end());
    return StateBytes(base_, share(std::move(update)));
}

// Shared pointers settle the common case without reading bytes, and different sizes settle the
// next. Otherwise the loop compares the longest stretch that stays inside one part on both sides:
// 3+5 bytes against 6+2 are compared as runs of 3, 3 and 2. Because the totals are equal, running
// out of parts on one side means the other has no bytes left either.
bool operator==(const StateBytes& a, const StateBytes& b) {
    if (a.base_ == b.base_ && a.update_ == b.update_) return true;
    if (a.size() != b.size()) return false;
    // Walks both as one sequence each, whatever their split.
    const std::span<const std::uint8_t> a_parts[] = {view(a.base_), view(a.update_)};
    const std::span<const std::uint8_t> b_parts[] = {view(b.base_), view(b.update_)};
    std::size_t ai = 0, bi = 0, a_at = 0, b_at = 0;
    while (ai < 2 && bi < 2) {
        if (a_at == a_parts[ai].size()) {
            ++ai;
            a_at = 0;
            continue;
        }
        if (b_at == b_parts[bi].size()) {
            ++bi;
            b_at = 0;
            continue;
        }
        const std::size_t n = std::min(a_parts[ai].size() - a_at, b_parts[bi].size() - b_at);
        if (!std::equal(a_parts[ai].begin() + a_at, a_parts[ai].begin() + a_at + n, b_parts[bi].begin() + b_at)) {
            return false;
        }
        a_at += n;
        b_at += n;
    }
    return true;
}

}  // namespace pdf

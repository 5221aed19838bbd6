#pragma once
// Frees objects on a thread of its own, one at a time, so that the caller does not wait for what
// takes long to free (the object model's parse of a large file). The object taken must own all it
// reads while it is freed. Destroying the releaser waits for the object being freed.
//
//   pdf::BackgroundRelease release;
//   release.take(std::move(parsed));   // returns at once; `parsed` goes on the releaser's thread

#include <memory>
#include <system_error>
#include <thread>

namespace pdf {

class BackgroundRelease {
public:
    // Waits for the object taken before, then frees `object` on the releaser's thread, or here
    // when no thread can be started.
    void take(std::shared_ptr<void> object) noexcept {
        if (worker_.joinable()) worker_.join();
        try {
            worker_ = std::jthread([object = std::move(object)]() mutable { object.reset(); });
        } catch (const std::system_error&) {
            // The thread's copy of the work, and so the object, is already gone.
        }
    }

private:
    std::jthread worker_;
};

}  // namespace pdf

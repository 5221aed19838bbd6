#pragma once
// One piece of long work on a thread of its own, so that the window keeps drawing meanwhile. The
// work reads only what it was given (a copy of a document's bytes) and leaves its result where its
// caller asked; the window thread looks whether it has finished each frame and only then reads the
// result. Destroying a BackgroundWork waits for the work to end.
//
//   auto result = std::make_shared<std::optional<pdf::Result<Bytes>>>();
//   services::BackgroundWork work([bytes, result] { *result = rewrite(*bytes); });
//   ...each frame: if (work.finished()) use(**result);

#include <functional>
#include <future>
#include <thread>

namespace services {

class BackgroundWork {
public:
    // Starts `work` on a new thread; runs it here and now when no thread can be had.
    explicit BackgroundWork(std::function<void()> work);
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork() = default;

    // True once the work has ended; never waits.
    bool finished() const;
    // Waits for the work to end.
    void wait() const;

private:
    std::shared_future<void> done_;
    // Declared last: joined before the future it fills goes.
    std::jthread worker_;
};

}  // namespace services

#include "services/background_work.h"

#include <malloc.h>

#include <chrono>
#include <system_error>

namespace services {

BackgroundWork::BackgroundWork(std::function<void()> work) {
    auto run = [work = std::move(work)] {
        work();
        // A whole-file rewrite frees hundreds of megabytes in this thread's own arena, which the
        // allocator would otherwise keep for a thread that is about to end.
        ::malloc_trim(0);
    };
    std::packaged_task<void()> task(run);
    done_ = task.get_future().share();
    try {
        worker_ = std::jthread(std::move(task));
    } catch (const std::system_error&) {
        // No thread to be had: the moved-from task may be gone, so run the work directly.
        std::promise<void> promise;
        done_ = promise.get_future().share();
        run();
        promise.set_value();
    }
}

bool BackgroundWork::finished() const { return done_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

void BackgroundWork::wait() const { done_.wait(); }

}  // namespace services

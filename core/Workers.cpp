#include "core/Workers.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

namespace sxv {
namespace core {
namespace workers {

std::size_t count(std::size_t items, std::size_t asked)
{
    const std::size_t limit = asked != 0 ? asked : DEFAULT_LIMIT;
    return std::max<std::size_t>(1, std::min(items, limit));
}

void forEach(std::size_t items, std::size_t asked, const std::function<void(std::size_t)>& task)
{
    const std::size_t threads = count(items, asked);
    if (threads <= 1) {
        for (std::size_t index = 0; index < items; ++index) {
            task(index);
        }
        return;
    }

    // One slot per task: no two threads write the same one, and join() orders every
    // write before the reads below.
    std::vector<std::exception_ptr> failures(items);
    {
        boost::asio::thread_pool pool(threads);
        for (std::size_t index = 0; index < items; ++index) {
            boost::asio::post(pool, [&task, &failures, index]() {
                try {
                    task(index);
                } catch (...) {
                    failures[index] = std::current_exception();
                }
            });
        }
        pool.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace workers
} // namespace core
} // namespace sxv

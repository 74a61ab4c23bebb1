#pragma once

#include <cstddef>
#include <functional>

namespace sxv {
namespace core {
namespace workers {

// The most drives worked on side by side when nobody asks for a number.
const std::size_t DEFAULT_LIMIT = 8;

// How many workers a run over `items` items gets: `asked` when it is not 0, else
// DEFAULT_LIMIT; never more than there are items and never fewer than 1. The work on a
// drive is mostly waiting for its answers, so the count does not follow the number of
// processors.
std::size_t count(std::size_t items, std::size_t asked);

// Calls task(0) .. task(items - 1), each once, on count(items, asked) threads of a
// bounded pool, and returns when every call has returned. Each task writes only its own
// slot of the caller's results, so the caller reads them in index order, whatever order
// they finished in. With one worker the calls run on the calling thread, in index order,
// as a plain loop would. An exception thrown by a task is kept until every other task
// has run; the one of the lowest index is then rethrown.
void forEach(std::size_t items, std::size_t asked, const std::function<void(std::size_t)>& task);

} // namespace workers
} // namespace core
} // namespace sxv

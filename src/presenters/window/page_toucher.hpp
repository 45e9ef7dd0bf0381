#pragma once
// Fresh memory costs a fault at the first write to each of its pages, about 1 ms a megabyte on
// a virtual machine: a helper thread takes those faults while the caller waits on something
// else, and is done before the memory is used. (Linux only: the window's surface there is such
// memory, and Windows' toolchain may lack threads.)

#include <cstddef>
#include <thread>

namespace zevra {

class PageToucher {
public:
    PageToucher() = default;
    // Begins to touch `bytes` of memory at `memory`, which nothing else may read or write until
    // done(). Each page keeps what it holds.
    PageToucher(void* memory, std::size_t bytes)
        : thread_([memory, bytes] {
              volatile auto* byte = static_cast<unsigned char*>(memory);
              for (std::size_t at = 0; at < bytes; at += pageSize) {
                  byte[at] = byte[at];
              }
          }) {}

    // Waits until every page is touched.
    void done() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    static constexpr std::size_t pageSize = 4096;
    std::jthread thread_;
};

} // namespace zevra

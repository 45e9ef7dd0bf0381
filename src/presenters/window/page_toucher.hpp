#pragma once
// Fresh memory costs a fault at the first write to each of its pages, about 1 ms a megabyte on
// a virtual machine: a helper thread takes those faults while the caller waits on something
// else, and is done before the memory is used. The kernel fills the page tables itself where it
// can (MADV_POPULATE_WRITE, Linux 5.14), a fault a page only where it cannot. (Linux only: the
// window's surface there is such memory, and Windows' toolchain may lack threads.)

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <thread>

namespace zevra {

class PageToucher {
public:
    PageToucher() = default;
    // Begins to touch `bytes` of memory at `memory`, which nothing else may read or write until
    // done(). Each page keeps what it holds.
    PageToucher(void* memory, std::size_t bytes)
        : thread_([memory, bytes] {
              if (populate(memory, bytes)) {
                  return;
              }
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

    // The pages made present and writable at once; false where the kernel cannot.
    static bool populate(void* memory, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
        const auto start =
            reinterpret_cast<std::uintptr_t>(memory) & ~(std::uintptr_t{pageSize} - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(memory) + bytes;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the page the memory starts in
        return ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0;
#else
        return false;
#endif
    }
    std::jthread thread_;
};

} // namespace zevra

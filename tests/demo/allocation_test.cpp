// RenderFrame allocates nothing: this test program replaces the global allocation functions
// with counting ones and runs thousands of frames through every layer.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "demo/render_frame.h"
#include "demo_fixture.h"

namespace {
std::atomic<long> allocations{0};
}

// Every replaceable form that the program could reach, nothrow ones included (the memory
// surfaces use those), so that no allocation escapes the count and every block is freed by the
// allocator that made it.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using AllocationTest = DemoTest;

TEST_F(AllocationTest, RenderFrameAllocatesNothing) {
    const long before = allocations.load();
    for (int i = 0; i < 4000; ++i) {
        RenderFrame();
    }
    const long during = allocations.load() - before;
    EXPECT_EQ(frameCounter, 4000u);
    EXPECT_EQ(during, 0);
    // The counter itself works (a direct call, which the compiler may not leave out).
    const long probeBefore = allocations.load();
    ::operator delete(::operator new(16));
    EXPECT_EQ(allocations.load() - probeBefore, 1);
}

} // namespace

/*
 * Replaces the program's global operator new and delete with malloc and free, counting requests to
 * new between Start, which zeroes the count, and Stop, which returns it.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
long allocations = 0;

void* Allocate(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    // malloc(0) may return null, which would be taken for exhausted memory and throw, so one byte
    // is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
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

namespace allocation_counter {

void Start() {
    allocations = 0;
    counting = true;
}

long Stop() {
    counting = false;
    return allocations;
}

}  // namespace allocation_counter

#pragma once

// A block of scratch memory that its owner (one per thread) keeps between reads,
// laid on transparent huge pages, where the system grants them on request, once it
// takes 256 KB or more.
//
// The localisation's arrays, a few hundred KB each, were fresh blocks from the
// system in a new process, and the kernel's work for each 4 KB page a read
// touched first took longer than the read's arithmetic (a few hundred pages on
// a VGA photo). A 2 MB page is one fault. The block is only grown, to the
// largest size asked for (a few MB for the largest images), and given back when
// its owner ends. Where huge pages are off, or none is free, the kernel maps 4 KB
// pages as before.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mv {
namespace linear {
namespace scan {

class ScratchBlock {
public:
    ScratchBlock() = default;
    // hugePages false: 4 KB pages at any size, for a block whose pages are touched only
    // here and there (a 2 MB page is cleared whole).
    explicit ScratchBlock(bool hugePages) : hugePages_(hugePages) {}
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    ~ScratchBlock() { release(); }

    // At least bytes, aligned to 64; the contents are not kept when the block grows.
    // The bytes mapped: at least those asked for, a whole number of pages.
    std::size_t size() const { return size_; }
    char* data() const { return static_cast<char*>(base_); }
    // Whether the block asked for huge pages: those the kernel grants are touched whole.
    bool huge() const { return base_ && hugePages_ && size_ >= kHuge / 8; }

    void* reserve(std::size_t bytes)
    {
        if (bytes <= size_ && base_)
            return base_;
        release();
        // Only a block of an eighth of a huge page or more: the kernel clears the whole
        // page, and where it must find it first, a huge page costs as much as its 4 KB
        // pages. A frame of 240 x 240 (a block of about 450 KB) touches 55-75 of them,
        // which took longer than the one huge page mostly does; a smaller frame touches
        // fewer.
        const bool huge = hugePages_ && bytes >= kHuge / 8;
        const std::size_t unit = huge ? kHuge : kSmall;
        const std::size_t size = std::max<std::size_t>(1, (bytes + unit - 1) / unit) * unit;
#if defined(__linux__)
        // Mapped with a huge page's room to spare and trimmed to an aligned span: a huge
        // page backs only an aligned 2 MB range that lies wholly in the mapping.
        const std::size_t spare = huge ? kHuge : 0;
        void* raw = mmap(nullptr, size + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (at + unit - 1) / unit * unit;
        if (aligned > at)
            munmap(raw, aligned - at);
        if (const std::size_t tail = at + spare - aligned)
            munmap(reinterpret_cast<void*>(aligned + size), tail);
        base_ = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
        if (huge)
            madvise(base_, size, MADV_HUGEPAGE); // a hint: refused, the block stays on small pages
#endif
#else
        base_ = ::operator new(size, std::align_val_t{64});
#endif
        size_ = size;
        return base_;
    }

private:
    static constexpr std::size_t kHuge = std::size_t{2} << 20, kSmall = 4096;

    void release()
    {
        if (!base_)
            return;
#if defined(__linux__)
        munmap(base_, size_);
#else
        ::operator delete(base_, std::align_val_t{64});
#endif
        base_ = nullptr;
        size_ = 0;
    }

    void* base_ = nullptr;
    std::size_t size_ = 0;
    bool hugePages_ = true;
};

// Carves arrays out of size bytes from at (the sum of bytes<T>(n) of the arrays
// taken), each at a multiple of 64 bytes from at.
class ScratchCarver {
public:
    ScratchCarver(void* at, std::size_t size) : at_(static_cast<char*>(at)), end_(at_ + size) {}
    template <class T>
    T* take(std::size_t n)
    {
        T* p = reinterpret_cast<T*>(at_);
        at_ += bytes<T>(n);
        assert(at_ <= end_);
        return p;
    }
    char* at() const { return at_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }
    template <class T>
    static std::size_t bytes(std::size_t n)
    {
        return (n * sizeof(T) + 63) / 64 * 64;
    }

private:
    char* at_;
    char* end_;
};

// Room on this thread's localisation block that its last localisation touched and no
// longer needs (its seeds' keys, past the look's images), lent to a short buffer while
// the object lives: in a new process each heap page a read's buffers take first costs
// a page fault, where the localisation's 2 MB page is touched whole. data() is null
// where the thread has no such room or not bytes of it. Lent rooms nest (the last lent
// is given back first) and end before the next localisation or look.
class SpentRoom {
public:
    explicit SpentRoom(std::size_t bytes);
    ~SpentRoom();
    SpentRoom(const SpentRoom&) = delete;
    SpentRoom& operator=(const SpentRoom&) = delete;
    char* data() const { return at_; }

private:
    char* at_ = nullptr;
    char* top_ = nullptr; // the room's top before this
};

} // namespace scan
} // namespace linear
} // namespace mv

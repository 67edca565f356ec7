// Pixel stores: heap memory for small ones, mapped memory of their own for a picture's size,
// a small pool of freed mapped buffers, and stores over QImages.
#include "platform/gdi/PixelMemory.h"
#include "platform/gdi/GdiCore.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace gdi {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kHuge = 2u << 20; // the huge page size
constexpr size_t kHugeFrom = 4u << 20;

size_t pageSize()
{
    static const size_t p = static_cast<size_t>(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    return p;
}

// Works for any positive `to`, not just powers of two: roundUp(300000, 4096) is 74 * 4096 =
// 303104.
size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Mapped memory of `capacity` bytes; large ones aligned to huge pages and marked for them.
uint8_t* mapPixels(size_t capacity)
{
    if (capacity < kHugeFrom) {
        void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    }
    // mmap promises page alignment only, so one huge page more is mapped and the surplus cut off
    // at both ends. With a start at 0x500000 the aligned address is 0x600000: 1 MB goes in front
    // and the other 1 MB behind.
    void* raw = mmap(nullptr, capacity + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = roundUp(start, kHuge);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + capacity + kHuge, used = aligned + capacity;
    if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
#ifdef MADV_HUGEPAGE
    // Only advice to the kernel: the memory works the same if it is refused, so the result is not
    // looked at.
    madvise(reinterpret_cast<void*>(aligned), capacity, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<uint8_t*>(aligned);
}

// The freed mapped buffers and the counters for all stores, both guarded by `lock`. Buffers are
// appended as they are freed, which keeps `free` sorted by age and lets enforce() look at the
// front alone.
struct Pool {
    std::mutex lock;
    struct Free {
        uint8_t* data;
        size_t capacity;
        Clock::time_point since;
    };
    std::vector<Free> free; // oldest first
    int maxBuffers = 3;
    size_t maxBytes = 100u << 20;
    int64_t maxAgeMs = 30000;
    PixelMemoryStats stats;

    size_t freeBytes() const
    {
        size_t n = 0;
        for (const Free& f : free) n += f.capacity;
        return n;
    }
    // Under the lock: what is past the bounds goes back to the system.
    void enforce(std::vector<Free>& out, bool ageToo)
    {
        // Buffers past the bounds are only moved to `out`; the caller unmaps them once the lock is
        // released, so other threads do not wait for munmap. A single buffer larger than maxBytes
        // pushes out the older ones and then goes itself.
        const auto now = Clock::now();
        while (!free.empty() && (static_cast<int>(free.size()) > maxBuffers || freeBytes() > maxBytes ||
                                 (ageToo && now - free.front().since > std::chrono::milliseconds(maxAgeMs)))) {
            out.push_back(free.front());
            free.erase(free.begin());
        }
        stats.pooled = free.size();
        stats.pooledBytes = freeBytes();
    }
};

Pool& pool()
{
    static Pool* p = new Pool; // never destroyed: stores may go at exit
    return *p;
}

void unmapAll(const std::vector<Pool::Free>& gone)
{
    for (const Pool::Free& f : gone) munmap(f.data, f.capacity);
}

class HeapStore final : public PixelStore {
public:
    // A heap store counts itself here; a mapped one is counted by newPixelStore() before it
    // exists.
    HeapStore(uint8_t* d, size_t n) : PixelStore(d, n)
    {
        std::lock_guard<std::mutex> g(pool().lock);
        ++pool().stats.liveStores;
        pool().stats.liveBytes += n;
    }
    ~HeapStore() override
    {
        std::free(data_);
        std::lock_guard<std::mutex> g(pool().lock);
        --pool().stats.liveStores;
        pool().stats.liveBytes -= size_;
    }
};

class MappedStore final : public PixelStore {
public:
    // The rounded capacity is kept beside the size asked for, because munmap and the search in the
    // pool both need the full length.
    MappedStore(uint8_t* d, size_t n, size_t capacity) : PixelStore(d, n), capacity_(capacity) {}
    ~MappedStore() override
    {
        // Declared outside the locked block so that the buffers in it outlive the lock and are
        // unmapped after it.
        std::vector<Pool::Free> gone;
        {
            Pool& p = pool();
            std::lock_guard<std::mutex> g(p.lock);
            --p.stats.liveStores;
            p.stats.liveBytes -= size_;
            p.free.push_back({data_, capacity_, Clock::now()});
            p.enforce(gone, true);
        }
        unmapAll(gone);
    }

private:
    size_t capacity_;
};

// The QImage copy shares the pixels by reference count and so holds on to them while the store
// lives. The store is read-only because a write would show in every QImage sharing them. These
// stores are not counted in the statistics.
class ImageStore final : public PixelStore {
public:
    explicit ImageStore(const QImage& img)
        : PixelStore(const_cast<uint8_t*>(img.constBits()), static_cast<size_t>(img.sizeInBytes())), image_(img)
    {
    }
    bool readOnly() const override { return true; }

private:
    QImage image_;
};

} // namespace

PixelStorePtr newPixelStore(size_t bytes)
{
    // malloc(0) may return null, which would look like a failure below.
    if (bytes == 0) bytes = 4;
    if (bytes < kMappedPixelBytes) {
        auto* d = static_cast<uint8_t*>(std::malloc(bytes));
        if (!d) return nullptr;
        // Until make_shared succeeds the buffer belongs to this function, so it is freed by hand
        // if the store cannot be allocated.
        try {
            return std::make_shared<HeapStore>(d, bytes);
        } catch (const std::bad_alloc&) {
            std::free(d);
            return nullptr;
        }
    }
    // Rounding also lets slightly different sizes share pooled buffers: 5,000,000 bytes take three
    // huge pages, 6,291,456 bytes, as does any request above 4 MB up to that size.
    const size_t capacity = roundUp(bytes, bytes >= kHugeFrom ? kHuge : pageSize());
    uint8_t* d = nullptr;
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> g(p.lock);
        // The most recently freed buffer of this size: its pages are the likeliest still there.
        for (auto it = p.free.rbegin(); it != p.free.rend(); ++it) {
            if (it->capacity == capacity) {
                d = it->data;
                // A reverse iterator's base() is one element further on, so it is advanced first
                // to make base() name the buffer just found. That buffer still holds its last
                // user's bytes; only a fresh mapping starts as zeros.
                p.free.erase(std::next(it).base());
                ++p.stats.reused;
                break;
            }
        }
        if (!d) ++p.stats.mapped;
        ++p.stats.liveStores;
        p.stats.liveBytes += bytes;
        p.stats.pooled = p.free.size();
        p.stats.pooledBytes = p.freeBytes();
    }
    // Mapping is done outside the lock. The store was already counted above, so each failure from
    // here on must call undo().
    if (!d) d = mapPixels(capacity);
    auto undo = [&] {
        std::lock_guard<std::mutex> g(pool().lock);
        --pool().stats.liveStores;
        pool().stats.liveBytes -= bytes;
    };
    if (!d) {
        undo();
        return nullptr;
    }
    try {
        return std::make_shared<MappedStore>(d, bytes, capacity);
    } catch (const std::bad_alloc&) {
        munmap(d, capacity);
        undo();
        return nullptr;
    }
}

PixelStorePtr imageStore(const QImage& image)
{
    if (image.isNull()) return nullptr;
    try {
        return std::make_shared<ImageStore>(image);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

PixelMemoryStats pixelMemoryStats()
{
    std::lock_guard<std::mutex> g(pool().lock);
    return pool().stats;
}

void setPixelPoolLimits(int maxBuffers, size_t maxBytes, int64_t maxAgeMs)
{
    std::vector<Pool::Free> gone;
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> g(p.lock);
        // A limit of 0 buffers switches the pool off: each freed buffer is then unmapped at once.
        // New limits apply immediately to what is already waiting.
        p.maxBuffers = std::max(0, maxBuffers);
        p.maxBytes = maxBytes;
        p.maxAgeMs = std::max<int64_t>(0, maxAgeMs);
        p.enforce(gone, true);
    }
    unmapAll(gone);
}

void releaseIdlePixels()
{
    std::vector<Pool::Free> gone;
    {
        std::lock_guard<std::mutex> g(pool().lock);
        pool().enforce(gone, true);
    }
    unmapAll(gone);
}

void releasePooledPixels()
{
    std::vector<Pool::Free> gone;
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> g(p.lock);
        // Swapping empties the pool under the lock and leaves the slow unmapping for afterwards.
        // The limits stay, so the pool fills again with later frees.
        gone.swap(p.free);
        p.stats.pooled = 0;
        p.stats.pooledBytes = 0;
    }
    unmapAll(gone);
}

// Trims the malloc heap, where the pixels of small stores live; mapped stores are not part of it.
void returnFreeMemory() { malloc_trim(0); }

} // namespace gdi

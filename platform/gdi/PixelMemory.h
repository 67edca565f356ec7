#pragma once
// The memory of pixel stores (GdiCore.h, PixelStore).
//
// A store of a picture's size (kMappedPixelBytes or more) is mapped memory of its own: when the
// last bitmap or image lets go of it, the memory goes back to the system, not to the heap.
// A few freed ones wait in a small pool, so the next frame of the same size (the next capture,
// the next undo copy) faults in no fresh pages; what waits longer than a while goes back too.
// Large stores ask for huge pages where the system gives them on request.
#include <cstddef>
#include <cstdint>

namespace gdi {

constexpr size_t kMappedPixelBytes = 256 * 1024;

struct PixelMemoryStats {
    size_t liveStores = 0;   // stores in use
    size_t liveBytes = 0;    // their bytes
    size_t pooled = 0;       // freed mapped buffers waiting for reuse
    size_t pooledBytes = 0;
    uint64_t mapped = 0;     // mmap calls so far
    uint64_t reused = 0;     // stores served from the pool so far
};
PixelMemoryStats pixelMemoryStats();

// The pool's bounds: at most `maxBuffers` buffers and `maxBytes` bytes, each kept at most
// `maxAgeMs` after it was freed. Defaults: 3 buffers, 100 MB, 30 s.
void setPixelPoolLimits(int maxBuffers, size_t maxBytes, int64_t maxAgeMs);
// Gives back to the system the buffers that waited longer than the pool's age limit (called
// from time to time by the forms layer), or all of them.
void releaseIdlePixels();
void releasePooledPixels();
// Gives the heap's free memory back to the system (after the last document closed); the
// pool keeps its buffers for the next capture.
void returnFreeMemory();

} // namespace gdi

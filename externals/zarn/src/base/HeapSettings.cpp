// jemalloc's settings for every program of the tree, read from this symbol
// as the process starts (at its first allocation, before main).
//
// Closing a large document frees hundreds of thousands of small blocks in a
// row. Each thread keeps freed blocks in a cache of its own and hands them
// back to the arena a batch at a time, each batch going back to the slabs its
// blocks came from. With the default room, at most 200 blocks a size, the
// close of 20,000 channels hands them back in many small batches over slabs
// the processor's cache no longer holds; with room for 2,000 it takes about a
// sixth less time, and the close of 2,000 channels the same. The program's
// idle release (zarn::heap::releaseFree) empties the cache, so what it holds
// meanwhile is soon given back.
//
// Freed pages go back to the system over 30 s rather than jemalloc's 10 s.
// With the shorter time, closing a large setup soon after opening one gives
// back, in the middle of the close, the pages the last one left, about a
// twentieth of the close of 20,000 channels; the next open takes them again.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "tcache_nslots_small_max:2000,lg_tcache_nslots_mul:3,dirty_decay_ms:30000";
}

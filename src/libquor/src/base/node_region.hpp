// The memory region that the nodes of one compile and their child lists live in, and the
// allocation entry points that the counted base's operator new and delete and the child lists'
// allocator call.
//
// A compile makes its nodes by the hundred thousand and frees many of them again before it
// ends; the general-purpose heap spent a fifth of such a compile on them and adds its own
// header to every block. A region hands out blocks in size classes 8 bytes apart, cut from large
// chunks, keeps every freed block on its class's free list for the next block of that size, and
// gives its chunks back in one go when it is destroyed. It belongs to one compile on one
// thread: nothing in it is shared or locked.
//
// While a `Node_Region_Scope` is alive, nodes made on its thread come from its region, and
// nodes freed on that thread go back to it when they came from it. Outside any scope nodes come
// from the global operator new. A block too large for a size class comes from the heap too,
// behind a header that links it into its region's list of such blocks, so that the region still
// takes it back when it goes. Every node made in a region is either freed while the region is
// this thread's current one, or given back with the region at once (`give_back_at_once`): a
// compile's tree is never walked only to free it.
//
// Under AddressSanitizer a freed block is poisoned and never handed out again, so that a use
// after free of a node is still caught.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUOR_REGION_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_REGION_POISONS 1
#endif
#endif
#if defined(QUOR_REGION_POISONS)
#include <sanitizer/asan_interface.h>
#endif

namespace Quor {

class Node_Region {
public:
  // Larger blocks come from the heap, linked into the region's list of large blocks.
  static constexpr std::size_t largest_block = 512;
  // Chunks are aligned to their size, which finds the chunk of a block without reading it.
  static constexpr std::size_t chunk_size = std::size_t(1) << 20;

  Node_Region() = default;
  // Gives every chunk and every large block back. Unless the region was given back at once,
  // the blocks handed out must have been freed: a block alive here is a node whose owners
  // leaked it.
  ~Node_Region();
  Node_Region(const Node_Region&) = delete;
  Node_Region& operator=(const Node_Region&) = delete;

  // A block of `size` bytes (1 to `largest_block`), aligned for any node. Throws
  // std::bad_alloc when no chunk can be had.
  inline void* allocate(std::size_t size);
  // Takes back a block that `allocate` gave out with the same size.
  inline void release(void* block, std::size_t size) noexcept;
  // Whether the block lies in one of this region's chunks. Reads nothing at the block.
  inline bool owns(const void* block) const noexcept;

  // A block of `size` bytes over `largest_block`, from the heap, which the region frees when it
  // goes unless `release_large` took it back before.
  void* allocate_large(std::size_t size);
  // Takes back a block of `allocate_large` of any region, or of `allocate_large_outside`.
  static void release_large(void* block) noexcept;
  // A block as `allocate_large` gives, owned by no region: `release_large` frees it.
  static void* allocate_large_outside(std::size_t size);

  // From here on, a counted object of this region whose last handle goes is not destroyed: the
  // region takes all of them back when it goes, without a visit to any. Whatever such an object
  // owns must come from the region too.
  void give_back_at_once() noexcept;
  bool gives_back_at_once() const noexcept { return giving_back; }

  // The blocks given out and not yet released, large ones included.
  std::size_t live_blocks() const { return live; }

private:
  friend class Node_Region_Scope;
  friend void* allocate_node(std::size_t size);
  friend void free_node(void* block, std::size_t size) noexcept;
  friend bool owned_by_region_giving_back(const void* object) noexcept;

  // Seen by the inline entry points below: a thread-local with a constant initializer is read
  // in place, without the call that checks whether it still needs initializing.
  static inline thread_local Node_Region* current = nullptr;

  // Whether the block lies in the chunk that the last ownership test found.
  bool in_last_owned_chunk(const void* block) const noexcept {
    return chunk_base(block) == last_owned;
  }

  // Before every large block; 16 bytes apart from the block keeps the heap's alignment.
  struct Large_Header {
    Large_Header* previous;
    Large_Header* next;
    Node_Region* owner;
    std::size_t unused;
  };
  static Large_Header* header_of(void* block) { return static_cast<Large_Header*>(block) - 1; }

  static constexpr std::size_t granule = 8;
  static constexpr std::size_t class_count = largest_block / granule + 1;

  static std::size_t class_of(std::size_t size) { return (size + granule - 1) / granule; }
  static std::uintptr_t chunk_base(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t(chunk_size) - 1);
  }
  // Fibonacci hashing of the chunk number: neighbouring chunks land far apart in the table.
  static std::size_t table_slot(std::uintptr_t base, std::size_t table_size) {
    const std::uint64_t number = base / chunk_size;
    return static_cast<std::size_t>((number * 0x9E3779B97F4A7C15ULL) >> 32) & (table_size - 1);
  }
  static void insert_chunk_base(std::vector<std::uintptr_t>& table, std::uintptr_t base);

  // Cuts a block from a new chunk, which becomes the one blocks are cut from.
  void* cut_from_new_chunk(std::size_t bytes);
  // Makes a new chunk the one blocks are cut from.
  void add_chunk();
  void remember_chunk(std::uintptr_t base);

  // The freed blocks of each size class, linked through their first word.
  void* free_heads[class_count] = {};
  // The unused end of the newest chunk.
  char* next = nullptr;
  char* end = nullptr;
  std::vector<void*> chunks;
  // The chunk bases by open addressing (0 = empty slot), at most half full.
  std::vector<std::uintptr_t> chunk_table;
  // The chunk of the last block found here: blocks freed one after the other mostly share one,
  // as they were made one after the other. No chunk starts at this initial address.
  mutable std::uintptr_t last_owned = ~std::uintptr_t(0);
  // The large blocks not yet released, newest first.
  Large_Header* large_blocks = nullptr;
  std::size_t live = 0;
  bool giving_back = false;
};

inline void* Node_Region::allocate(std::size_t size) {
  const std::size_t size_class = class_of(size);
  const std::size_t bytes = size_class * granule;
  void* block = free_heads[size_class];
  if (block != nullptr) {
    // Only without poisoning: a poisoned block never comes back.
    free_heads[size_class] = *static_cast<void**>(block);
  } else if (static_cast<std::size_t>(end - next) >= bytes) {
    block = next;
    next += bytes;
#if defined(QUOR_REGION_POISONS)
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
  } else {
    block = cut_from_new_chunk(bytes);
  }
  ++live;
  return block;
}

inline void Node_Region::release(void* block, std::size_t size) noexcept {
  const std::size_t size_class = class_of(size);
  --live;
#if defined(QUOR_REGION_POISONS)
  // Never handed out again, so that any later use of the node is reported.
  ASAN_POISON_MEMORY_REGION(block, size_class * granule);
#else
  *static_cast<void**>(block) = free_heads[size_class];
  free_heads[size_class] = block;
#endif
}

inline bool Node_Region::owns(const void* block) const noexcept {
  if (in_last_owned_chunk(block)) {
    return true;
  }
  const std::uintptr_t base = chunk_base(block);
  const std::size_t table_size = chunk_table.size();
  if (table_size == 0) {
    return false;
  }
  const std::uintptr_t* table = chunk_table.data();
  for (std::size_t slot = table_slot(base, table_size);; slot = (slot + 1) & (table_size - 1)) {
    if (table[slot] == base) {
      last_owned = base;
      return true;
    }
    if (table[slot] == 0) {
      return false;
    }
  }
}

// Makes `region` the current one of this thread for its lifetime, and the one before it
// current again at its end.
class Node_Region_Scope {
public:
  explicit Node_Region_Scope(Node_Region& region);
  ~Node_Region_Scope();
  Node_Region_Scope(const Node_Region_Scope&) = delete;
  Node_Region_Scope& operator=(const Node_Region_Scope&) = delete;

private:
  Node_Region* previous;
};

// What allocate_node and free_node do when the block is not of a size class of the current
// region: the heap, with a large block linked into `region` when there is one.
void* allocate_node_from_heap(std::size_t size, Node_Region* region);
// What free_node does with a block of no size class, or one the last ownership test of
// `region` (which may be null) did not find.
void free_node_slowly(void* block, std::size_t size, Node_Region* region) noexcept;

// A node's memory: from the current region of this thread when there is one, else from the
// heap. Inline, so that where the size is known (a node's own class) its class is worked out
// where it is compiled; the common path is a free-list pop or a bump of the chunk's pointer.
inline void* allocate_node(std::size_t size) {
  Node_Region* region = Node_Region::current;
  if (region != nullptr && size <= Node_Region::largest_block) {
    return region->allocate(size);
  }
  return allocate_node_from_heap(size, region);
}

// Gives back what allocate_node gave with the same size: a small block to the current region
// when it owns it, else to the global operator delete; a large block to the region it came
// from, if any. Inline for the block in the chunk that the last test found, which blocks freed
// one after the other mostly share.
inline void free_node(void* block, std::size_t size) noexcept {
  Node_Region* region = size <= Node_Region::largest_block ? Node_Region::current : nullptr;
  if (region != nullptr && region->in_last_owned_chunk(block)) {
    region->release(block, size);
    return;
  }
  free_node_slowly(block, size, region);
}

// How many regions of the process are being given back at once. Read before anything else when
// an object's last handle goes: while no compile is ending, that is one load of a word that
// nobody writes.
extern std::atomic<std::size_t> regions_giving_back;

// Whether the object's memory stays until its region goes: the current region of this thread is
// being given back at once and owns the object.
bool owned_by_region_giving_back(const void* object) noexcept;

// Whether an object whose last handle went is left to its region instead of destroyed.
inline bool kept_until_region_goes(const void* object) noexcept {
  return regions_giving_back.load(std::memory_order_relaxed) != 0 &&
         owned_by_region_giving_back(object);
}

// The allocator of whatever nodes own (child lists, texts, tables), whose blocks come and go
// like the nodes' own.
template <class T> struct Node_Allocator {
  using value_type = T;

  Node_Allocator() = default;
  template <class U> Node_Allocator(const Node_Allocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(allocate_node(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { free_node(block, count * sizeof(T)); }

  friend bool operator==(const Node_Allocator&, const Node_Allocator&) { return true; }
  friend bool operator!=(const Node_Allocator&, const Node_Allocator&) { return false; }
};

} // namespace Quor

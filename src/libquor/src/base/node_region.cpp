// The node region: size classes with free lists over chunks aligned to their size, and the
// current region of each thread.
#include "base/node_region.hpp"

#include <cassert>
#include <new>

#include "base/platform.hpp"

namespace Quor {

namespace {

thread_local Node_Region* current_region = nullptr;

constexpr std::size_t first_table_size = 16;

void poison(void* block, std::size_t size) {
#if defined(QUOR_REGION_POISONS)
  ASAN_POISON_MEMORY_REGION(block, size);
#else
  (void)block;
  (void)size;
#endif
}

void unpoison(void* block, std::size_t size) {
#if defined(QUOR_REGION_POISONS)
  ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
  (void)block;
  (void)size;
#endif
}

} // namespace

Node_Region::~Node_Region() {
  // Unless the compile gave its nodes back at once, every node made here is freed before its
  // region goes; a block still out is a leaked node, which the leak checker cannot see once its
  // chunk is gone.
  assert(giving_back || live == 0);
  if (giving_back) {
    regions_giving_back.fetch_sub(1, std::memory_order_relaxed);
  }
  while (large_blocks != nullptr) {
    Large_Header* header = large_blocks;
    large_blocks = header->next;
    ::operator delete(header);
  }
  for (void* chunk : chunks) {
    unpoison(chunk, chunk_size);
    Platform::release_pages(chunk, chunk_size);
  }
}

void Node_Region::give_back_at_once() noexcept {
  if (!giving_back) {
    giving_back = true;
    regions_giving_back.fetch_add(1, std::memory_order_relaxed);
  }
}

void* Node_Region::allocate_large(std::size_t size) {
  auto* header = static_cast<Large_Header*>(::operator new(sizeof(Large_Header) + size));
  header->previous = nullptr;
  header->next = large_blocks;
  header->owner = this;
  if (large_blocks != nullptr) {
    large_blocks->previous = header;
  }
  large_blocks = header;
  ++live;
  return header + 1;
}

void* Node_Region::allocate_large_outside(std::size_t size) {
  auto* header = static_cast<Large_Header*>(::operator new(sizeof(Large_Header) + size));
  header->owner = nullptr;
  return header + 1;
}

void Node_Region::release_large(void* block) noexcept {
  Large_Header* header = header_of(block);
  if (Node_Region* owner = header->owner) {
    if (header->previous != nullptr) {
      header->previous->next = header->next;
    } else {
      owner->large_blocks = header->next;
    }
    if (header->next != nullptr) {
      header->next->previous = header->previous;
    }
    --owner->live;
  }
  ::operator delete(header);
}

void* Node_Region::cut_from_new_chunk(std::size_t bytes) {
  add_chunk();
  void* block = next;
  next += bytes;
  unpoison(block, bytes);
  return block;
}

void Node_Region::add_chunk() {
  chunks.reserve(chunks.size() + 1);
  // Not from the heap: chunks there would stay with the process after the compile, in a heap
  // that the next compile's texts have fragmented, and the next compile's chunks would come on
  // top of them.
  void* chunk = Platform::aligned_pages(chunk_size);
  if (chunk == nullptr) {
    throw std::bad_alloc();
  }
  try {
    remember_chunk(reinterpret_cast<std::uintptr_t>(chunk));
  } catch (...) {
    Platform::release_pages(chunk, chunk_size);
    throw;
  }
  chunks.push_back(chunk);
  // The rest of the chunk before is left unused: it is smaller than the block asked for.
  next = static_cast<char*>(chunk);
  end = next + chunk_size;
  poison(chunk, chunk_size);
}

void Node_Region::insert_chunk_base(std::vector<std::uintptr_t>& table, std::uintptr_t base) {
  const std::size_t mask = table.size() - 1;
  std::size_t slot = table_slot(base, table.size());
  while (table[slot] != 0) {
    slot = (slot + 1) & mask;
  }
  table[slot] = base;
}

void Node_Region::remember_chunk(std::uintptr_t base) {
  if ((chunks.size() + 1) * 2 > chunk_table.size()) {
    std::vector<std::uintptr_t> larger(
        chunk_table.empty() ? first_table_size : chunk_table.size() * 2, 0);
    for (void* chunk : chunks) {
      insert_chunk_base(larger, reinterpret_cast<std::uintptr_t>(chunk));
    }
    chunk_table.swap(larger);
  }
  insert_chunk_base(chunk_table, base);
}

Node_Region_Scope::Node_Region_Scope(Node_Region& region) : previous(current_region) {
  current_region = &region;
}

Node_Region_Scope::~Node_Region_Scope() {
  current_region = previous;
}

void* allocate_node(std::size_t size) {
  Node_Region* region = current_region;
  if (size <= Node_Region::largest_block) {
    return region != nullptr ? region->allocate(size) : ::operator new(size);
  }
  return region != nullptr ? region->allocate_large(size)
                           : Node_Region::allocate_large_outside(size);
}

void free_node(void* block, std::size_t size) noexcept {
  if (size > Node_Region::largest_block) {
    Node_Region::release_large(block);
    return;
  }
  Node_Region* region = current_region;
  if (region != nullptr && region->owns(block)) {
    region->release(block, size);
    return;
  }
  ::operator delete(block);
}

std::atomic<std::size_t> regions_giving_back{0};

bool owned_by_region_giving_back(const void* object) noexcept {
  const Node_Region* region = current_region;
  return region != nullptr && region->gives_back_at_once() && region->owns(object);
}

} // namespace Quor

// Tests of the node region: blocks by size class and their reuse, ownership across many chunks,
// and where the counted objects and child lists come from and go back to, inside and outside a
// region's scope, on this thread and on others.
#include "base/node_region.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "base/memory.hpp"

using namespace Quor;

namespace {

struct Leaf : SharedObj {
  explicit Leaf(int* destroyed = nullptr) : destroyed(destroyed) {}
  ~Leaf() override {
    if (destroyed != nullptr) {
      ++*destroyed;
    }
  }
  int* destroyed;
};

// Larger than any size class.
struct Huge : SharedObj {
  char bytes[Node_Region::largest_block + 8] = {};
};

TEST(NodeRegion, AFreedBlockIsTheNextOfItsClassAndOfNoOtherClass) {
  Node_Region region;
  void* first = region.allocate(40);
  region.release(first, 40);
  EXPECT_EQ(region.live_blocks(), 0u);
  void* other_class = region.allocate(48);
  // 33 to 40 bytes share a class.
  void* same_class = region.allocate(36);
  EXPECT_NE(other_class, first);
#if defined(QUOR_REGION_POISONS)
  // Poisoned for good: the next block of the class is a new one.
  EXPECT_NE(same_class, first);
#else
  EXPECT_EQ(same_class, first);
#endif
  EXPECT_EQ(region.live_blocks(), 2u);
  region.release(other_class, 48);
  region.release(same_class, 36);
}

TEST(NodeRegion, BlocksOfManyChunksAreDistinctAlignedAndOwned) {
  Node_Region region;
  // Enough blocks to fill several chunks and grow the table of chunks more than once.
  const std::size_t count = 40 * Node_Region::chunk_size / Node_Region::largest_block;
  std::vector<char*> blocks;
  std::set<char*> distinct;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = i % 3 == 0 ? Node_Region::largest_block : 8 + (i % 63) * 8;
    auto* block = static_cast<char*>(region.allocate(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
    blocks.push_back(block);
    distinct.insert(block);
  }
  EXPECT_EQ(distinct.size(), count);
  EXPECT_EQ(region.live_blocks(), count);
  for (char* block : blocks) {
    ASSERT_TRUE(region.owns(block));
  }
  // Heap blocks and the neighbours of chunks are not the region's.
  const auto heap = std::make_unique<char[]>(64);
  EXPECT_FALSE(region.owns(heap.get()));
  EXPECT_FALSE(region.owns(blocks.front() - Node_Region::chunk_size * 64));
  EXPECT_FALSE(Node_Region().owns(blocks.front()));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = i % 3 == 0 ? Node_Region::largest_block : 8 + (i % 63) * 8;
    region.release(blocks[i], size);
  }
  EXPECT_EQ(region.live_blocks(), 0u);
}

TEST(NodeRegion, ObjectsInAScopeComeFromItsRegionAndGoBackToIt) {
  Node_Region region;
  int destroyed = 0;
  {
    Node_Region_Scope scope(region);
    SharedImpl<Leaf> leaf(new Leaf(&destroyed));
    EXPECT_TRUE(region.owns(leaf.ptr()));
    EXPECT_EQ(region.live_blocks(), 1u);
    // Too large for a class: from the heap, but still counted as one of the region's blocks.
    SharedImpl<Huge> huge(new Huge);
    EXPECT_FALSE(region.owns(huge.ptr()));
    EXPECT_EQ(region.live_blocks(), 2u);
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(region.live_blocks(), 0u);
}

TEST(NodeRegion, ObjectsMadeOutsideEveryScopeGoBackToTheHeapFromInsideOne) {
  int destroyed = 0;
  SharedImpl<Leaf> outside(new Leaf(&destroyed));
  Node_Region region;
  EXPECT_FALSE(region.owns(outside.ptr()));
  {
    Node_Region_Scope scope(region);
    // The region has a chunk now, and the heap object must still not count as one of its.
    SharedImpl<Leaf> inside(new Leaf(&destroyed));
    outside = SharedImpl<Leaf>();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(region.live_blocks(), 1u);
  }
  EXPECT_EQ(region.live_blocks(), 0u);
}

TEST(NodeRegion, AnInnerScopeEndsBackInTheOuterRegion) {
  Node_Region outer;
  Node_Region inner;
  Node_Region_Scope outer_scope(outer);
  SharedImpl<Leaf> before(new Leaf);
  {
    Node_Region_Scope inner_scope(inner);
    SharedImpl<Leaf> nested(new Leaf);
    EXPECT_TRUE(inner.owns(nested.ptr()));
  }
  SharedImpl<Leaf> after(new Leaf);
  EXPECT_TRUE(outer.owns(before.ptr()));
  EXPECT_TRUE(outer.owns(after.ptr()));
  EXPECT_EQ(outer.live_blocks(), 2u);
  EXPECT_EQ(inner.live_blocks(), 0u);
}

TEST(NodeRegion, AScopeIsTheCurrentRegionOfItsOwnThreadOnly) {
  Node_Region region;
  Node_Region_Scope scope(region);
  bool from_region = true;
  std::thread other([&] {
    SharedImpl<Leaf> leaf(new Leaf);
    from_region = region.owns(leaf.ptr());
  });
  other.join();
  EXPECT_FALSE(from_region);
  EXPECT_EQ(region.live_blocks(), 0u);
}

TEST(NodeRegion, ChildListsStayTheRegionsWhenTheyOutgrowTheLargestClass) {
  Node_Region region;
  {
    Node_Region_Scope scope(region);
    std::vector<SharedImpl<Leaf>, Node_Allocator<SharedImpl<Leaf>>> children;
    children.emplace_back(new Leaf);
    EXPECT_TRUE(region.owns(children.data()));
    // Each growth gives the smaller block back.
    EXPECT_EQ(region.live_blocks(), 2u);
    children.resize(Node_Region::largest_block / sizeof(SharedImpl<Leaf>) + 1);
    EXPECT_FALSE(region.owns(children.data()));
    EXPECT_EQ(region.live_blocks(), 2u);
  }
  EXPECT_EQ(region.live_blocks(), 0u);
}

#if defined(QUOR_REGION_POISONS)
TEST(NodeRegionDeathTest, UsingAFreedObjectIsReported) {
  Node_Region region;
  Node_Region_Scope scope(region);
  Leaf* leaf = new Leaf;
  { SharedImpl<Leaf> handle(leaf); }
  EXPECT_DEATH((void)*static_cast<volatile int32_t*>(&leaf->refcount), "use-after-poison");
}
#endif

} // namespace

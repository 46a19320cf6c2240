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
#include "base/node_text.hpp"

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

// A node that owns a child, a text, a list and a large block, as the syntax tree's nodes do.
struct Owner : SharedObj {
  explicit Owner(int* destroyed) : destroyed(destroyed) {}
  ~Owner() override { ++*destroyed; }
  int* destroyed;
  SharedImpl<Leaf> child;
  Node_Text text;
  Node_Text_List list;
  std::vector<char, Node_Allocator<char>> large;
};

SharedImpl<Owner> owner_of_everything(int* destroyed, int* child_destroyed) {
  SharedImpl<Owner> owner(new Owner(destroyed));
  owner->child = new Leaf(child_destroyed);
  owner->text = "a text longer than any text kept inside its own handle";
  owner->list.emplace_back("another text longer than any kept inside its own handle");
  owner->large.resize(4 * Node_Region::largest_block);
  return owner;
}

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

TEST(NodeRegion, AnObjectFreedBeforeTheGiveBackIsDestroyedAndItsBlockReused) {
  Node_Region region;
  Node_Region_Scope scope(region);
  int destroyed = 0;
  int children_destroyed = 0;
  Owner* first = owner_of_everything(&destroyed, &children_destroyed).ptr();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(children_destroyed, 1);
  EXPECT_EQ(region.live_blocks(), 0u);
  SharedImpl<Owner> second(new Owner(&destroyed));
#if defined(QUOR_REGION_POISONS)
  EXPECT_NE(second.ptr(), first);
#else
  EXPECT_EQ(second.ptr(), first);
#endif
}

TEST(NodeRegion, GivenBackAtOnceAnObjectWhoseLastHandleGoesIsNotVisited) {
  int destroyed = 0;
  int children_destroyed = 0;
  int outside_destroyed = 0;
  // Made before the region, like a node that a caller hands in: destroyed as usual.
  SharedImpl<Leaf> outside(new Leaf(&outside_destroyed));
  {
    Node_Region region;
    Node_Region_Scope scope(region);
    SharedImpl<Owner> owner = owner_of_everything(&destroyed, &children_destroyed);
    // Texts, lists and the large block are the region's too: four blocks and a large one
    // besides the two objects.
    EXPECT_TRUE(region.owns(owner->text.data()));
    EXPECT_TRUE(region.owns(owner->list.front().data()));
    EXPECT_FALSE(region.owns(owner->large.data()));
    const std::size_t live = region.live_blocks();
    EXPECT_EQ(live, 6u);
    region.give_back_at_once();
    owner = SharedImpl<Owner>();
    outside = SharedImpl<Leaf>();
    EXPECT_EQ(region.live_blocks(), live);
    // A new object of a given-back region lives until its last handle goes, like any.
    SharedImpl<Leaf> late(new Leaf(&children_destroyed));
    EXPECT_TRUE(region.owns(late.ptr()));
  }
  // The region took everything back without a destructor; the leak checker sees no text or
  // block of the owner left on the heap.
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(children_destroyed, 0);
  EXPECT_EQ(outside_destroyed, 1);
}

TEST(NodeRegion, ALargeBlockGoesBackToTheRegionItCameFromOrToTheHeap) {
  constexpr std::size_t size = 3 * Node_Region::largest_block;
  void* outside = allocate_node(size);
  Node_Region first;
  Node_Region second;
  void* from_first = nullptr;
  {
    Node_Region_Scope scope(first);
    from_first = allocate_node(size);
    void* freed_first = allocate_node(size);
    void* kept = allocate_node(size);
    free_node(freed_first, size);
    EXPECT_EQ(first.live_blocks(), 2u);
    free_node(kept, size);
    EXPECT_EQ(first.live_blocks(), 1u);
  }
  {
    Node_Region_Scope scope(second);
    free_node(from_first, size);
    free_node(outside, size);
  }
  EXPECT_EQ(first.live_blocks(), 0u);
  EXPECT_EQ(second.live_blocks(), 0u);
}

TEST(NodeRegion, ARareTextComesFromTheRegionAndGoesBackToIt) {
  Node_Region region;
  {
    Node_Region_Scope scope(region);
    const Node_Text_Pointer text = new_node_text("a text longer than any kept in its own handle");
    EXPECT_TRUE(region.owns(text.get()));
    EXPECT_TRUE(region.owns(text->data()));
    EXPECT_EQ(*text, "a text longer than any kept in its own handle");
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

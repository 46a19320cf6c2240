// Tests of the counted handles: taking, releasing, detaching, copying, moving and comparing.
#include <gtest/gtest.h>

#include <utility>

#include "base/memory.hpp"

using namespace Quor;

namespace {

// Counts its destructions into a counter owned by the test, so a test sees whether (and
// when) an object was freed. A child handle lets a test build chains of owners.
struct Probe : SharedObj {
  explicit Probe(int* destroyed) : destroyed(destroyed) {}
  // A copied probe shares the counter of its original, so the destruction of either one adds to
  // the same number.
  Probe(const Probe&) = default;
  Probe& operator=(const Probe&) = default;
  ~Probe() override { ++*destroyed; }

  int* destroyed;
  SharedImpl<Probe> child;
};

class HandleTest : public testing::Test {
protected:
  // Returns an object with count 0. The test must put it into a handle at some point, or it is
  // never freed.
  Probe* make() { return new Probe(&destroyed); }

  // Builds a node in a local handle and hands it out the way builder functions do.
  Probe* build() {
    SharedImpl<Probe> result(make());
    return result.detach();
  }

  // Starts at 0 for each test, since the framework makes a new fixture every time. It outlives the
  // handles local to the test body, whose probes still write to it.
  int destroyed = 0;
};

TEST_F(HandleTest, FreshObjectBelongsToNobodyUntilTaken) {
  Probe* probe = make();
  EXPECT_EQ(probe->refcount, 0);
  EXPECT_FALSE(probe->detached);
  {
    SharedImpl<Probe> temporary(probe);
    EXPECT_EQ(probe->refcount, 1);
  }
  EXPECT_EQ(destroyed, 1);
}

// The outer handle outlives the inner one, so the count goes from 2 to 1 and only then to 0, where
// the object is freed.
TEST_F(HandleTest, TwoHandlesFreeTheObjectOnceAtTheSecondRelease) {
  Probe* probe = make();
  {
    SharedImpl<Probe> second;
    {
      SharedImpl<Probe> first(probe);
      second = first;
      EXPECT_EQ(probe->refcount, 2);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->refcount, 1);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST_F(HandleTest, CopyOfAnObjectStartsUncounted) {
  SharedImpl<Probe> original(make());
  SharedImpl<Probe> second = original;
  // Sets the flag on an original with count 2, so that a copy taking over either the count or the
  // flag would show it.
  original.detach();

  Probe* copy = new Probe(*original);
  EXPECT_EQ(copy->refcount, 0);
  EXPECT_FALSE(copy->detached);
  SharedImpl<Probe> copy_handle(copy);
  *copy = *original;
  // The assignment before this keeps the target's own count of 1 instead of bringing over the
  // original's 2.
  EXPECT_EQ(copy->refcount, 1);
  EXPECT_FALSE(copy->detached);

  // Taken again so the original is freed with its handles.
  SharedImpl<Probe> retaken(original.ptr());
  EXPECT_FALSE(original->detached);
}

TEST_F(HandleTest, DetachedObjectSurvivesItsLastReleaseUntilRetaken) {
  // The local handle inside build() is gone by now. The detached flag kept its release from
  // freeing the object at count 0.
  Probe* probe = build();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(probe->refcount, 0);
  EXPECT_TRUE(probe->detached);
  {
    SharedImpl<Probe> taker(probe);
    EXPECT_EQ(probe->refcount, 1);
    // Taking the object clears the flag, so the next release to 0 frees it as usual.
    EXPECT_FALSE(probe->detached);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST_F(HandleTest, DetachKeepsTheHandleHoldingTheObject) {
  Probe* probe = make();
  SharedImpl<Probe> handle(probe);
  EXPECT_EQ(handle.detach(), probe);
  EXPECT_EQ(handle.ptr(), probe);
  EXPECT_EQ(probe->refcount, 1);
  // Takes the object again to clear the flag; otherwise it would outlive the last handle and leak.
  SharedImpl<Probe> retaken(probe);
}

TEST_F(HandleTest, DetachOfEmptyHandleReturnsNull) {
  SharedImpl<Probe> empty;
  EXPECT_EQ(empty.detach(), nullptr);
  EXPECT_FALSE(empty);
}

// The object has a count of 1, so a move that released the target before looking at the source
// would free it, and one that emptied the source afterwards would lose it.
TEST_F(HandleTest, SelfAssignmentKeepsObjectAndCount) {
  SharedImpl<Probe> handle(make());
  SharedImpl<Probe>& alias = handle;
  handle = std::move(alias);
  EXPECT_TRUE(handle);
  EXPECT_EQ(handle->refcount, 1);
  handle = alias;
  EXPECT_EQ(handle->refcount, 1);
  EXPECT_EQ(destroyed, 0);
}

TEST_F(HandleTest, MoveTakesOverWithoutCountingAndReleasesTheTargetsOldObject) {
  // A counter of its own tells the target's old object apart from the probe that replaces it.
  int old_destroyed = 0;
  SharedImpl<Probe> target(new Probe(&old_destroyed));
  Probe* probe = make();
  SharedImpl<Probe> source(probe);

  target = std::move(source);
  EXPECT_EQ(old_destroyed, 1);
  EXPECT_EQ(target.ptr(), probe);
  EXPECT_EQ(probe->refcount, 1);
  EXPECT_FALSE(source);

  SharedImpl<Probe> moved_into(std::move(target));
  EXPECT_EQ(probe->refcount, 1);
  EXPECT_FALSE(target);
}

TEST_F(HandleTest, AssignmentReleasesTheTargetsOldObject) {
  int old_destroyed = 0;
  SharedImpl<Probe> target(new Probe(&old_destroyed));
  SharedImpl<Probe> source(make());
  target = source;
  EXPECT_EQ(old_destroyed, 1);
  EXPECT_EQ(source->refcount, 2);
  // Assigning null releases the target's share, and the count falls from 2 to 1.
  target = nullptr;
  EXPECT_EQ(source->refcount, 1);
  target = make();
  EXPECT_EQ(target->refcount, 1);
}

// The handle assigned from lives inside the object the target lets go of; the sanitizer
// build reports a use after free if the old object is released before the source is read.
TEST_F(HandleTest, AssignmentFromAMemberOfTheTargetsOldObject) {
  Probe* middle = make();
  Probe* last = make();
  SharedImpl<Probe> head(make());
  // The chain is head, middle, last, each object held only by the handle before it.
  head->child = middle;
  middle->child = last;

  // Middle is counted to 2 before the old head goes; destroying that head also releases its child
  // handle, which brings middle back to 1.
  head = head->child;
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(head.ptr(), middle);
  EXPECT_EQ(middle->refcount, 1);

  // Now the source handle sits inside middle itself. Last moves out of it uncounted, so it is
  // still at 1 when middle is freed.
  head = std::move(head->child);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(head.ptr(), last);
  EXPECT_EQ(last->refcount, 1);
}

TEST_F(HandleTest, EqualityComparesThePointers) {
  Probe* probe = make();
  SharedImpl<Probe> first(probe);
  SharedImpl<Probe> second(probe);
  SharedImpl<Probe> other(make());
  SharedImpl<Probe> empty;

  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first != other);
  EXPECT_TRUE(first == probe);
  EXPECT_TRUE(probe == first);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(first != nullptr);
  EXPECT_TRUE(first);
  EXPECT_FALSE(empty);
  EXPECT_EQ(&*first, probe);
  EXPECT_EQ(&first->child, &probe->child);
}

TEST_F(HandleTest, ComparingWithAFreshRawPointerDoesNotFreeIt) {
  SharedImpl<Probe> held(make());
  Probe* fresh = make();
  // If the comparison wrapped the raw pointer in a temporary handle, the count would go from 0 to
  // 1 and back, and the object would be freed.
  EXPECT_TRUE(held != fresh);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(fresh->refcount, 0);
  SharedImpl<Probe> keeper(fresh);
}

// A small class tree for the conversions and casts: leaf below middle below base, with the sibling
// on a branch of its own.
struct Base_Node : SharedObj {};
struct Middle_Node : Base_Node {};
struct Leaf_Node : Middle_Node {};
struct Sibling_Node : Base_Node {};

TEST(HandleConversion, DerivedHandleConvertsToBaseHandle) {
  SharedImpl<Leaf_Node> leaf(new Leaf_Node);
  SharedImpl<Base_Node> copied = leaf;
  EXPECT_EQ(leaf->refcount, 2);
  // The converting move takes over the share of the leaf handle, so the count stays at 2 rather
  // than rising to 3.
  SharedImpl<Base_Node> moved = std::move(leaf);
  EXPECT_EQ(moved->refcount, 2);
  EXPECT_FALSE(leaf);
  EXPECT_TRUE(copied == moved);
}

TEST(Casts, ExactCastAcceptsOnlyTheExactClass) {
  SharedImpl<Base_Node> middle(new Middle_Node);
  SharedImpl<Base_Node> leaf(new Leaf_Node);

  EXPECT_EQ(exact_cast<Middle_Node>(middle), middle.ptr());
  EXPECT_EQ(exact_cast<Leaf_Node>(leaf.ptr()), leaf.ptr());
  // A leaf is also a middle node by inheritance, but the exact cast looks at the object's own
  // class and refuses.
  EXPECT_EQ(exact_cast<Middle_Node>(leaf), nullptr);
  EXPECT_EQ(exact_cast<Base_Node>(middle), nullptr);
  EXPECT_EQ(exact_cast<Leaf_Node>(middle), nullptr);
  EXPECT_EQ(exact_cast<Sibling_Node>(middle), nullptr);

  const Base_Node* read_only = leaf.ptr();
  EXPECT_EQ(exact_cast<const Leaf_Node>(read_only), leaf.ptr());

  EXPECT_EQ(exact_cast<Middle_Node>(static_cast<Base_Node*>(nullptr)), nullptr);
  EXPECT_EQ(exact_cast<Middle_Node>(SharedImpl<Base_Node>()), nullptr);
  // The casts give raw pointers and leave no share behind, so the handle is still the only owner.
  EXPECT_EQ(leaf->refcount, 1);
}

TEST(Casts, SubclassCastAcceptsTheClassAndItsSubclasses) {
  SharedImpl<Base_Node> middle(new Middle_Node);
  SharedImpl<Base_Node> leaf(new Leaf_Node);

  EXPECT_EQ(subclass_cast<Middle_Node>(middle), middle.ptr());
  EXPECT_EQ(subclass_cast<Middle_Node>(leaf), leaf.ptr());
  EXPECT_EQ(subclass_cast<Base_Node>(leaf.ptr()), leaf.ptr());
  // The cast goes by the object, not the handle's type: a middle node is no leaf, though both are
  // held as base nodes.
  EXPECT_EQ(subclass_cast<Leaf_Node>(middle), nullptr);
  EXPECT_EQ(subclass_cast<Sibling_Node>(leaf), nullptr);

  EXPECT_EQ(subclass_cast<Middle_Node>(static_cast<Base_Node*>(nullptr)), nullptr);
  EXPECT_EQ(subclass_cast<Middle_Node>(SharedImpl<Base_Node>()), nullptr);
  EXPECT_EQ(leaf->refcount, 1);
}

} // namespace

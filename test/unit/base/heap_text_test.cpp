// Tests of the C-heap copies: where each copy ends, its closing NUL bytes, and text arrays.
#include "base/heap_text.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Quor {
namespace {

using namespace std::literals;

// The sv literal holds the inner NUL, so the view is five bytes long, yet the copy stops after
// "ab". Comparing three bytes instead of a C string also checks the closing NUL.
TEST(HeapText, ACStringCopyEndsAtTheFirstNul) {
  const Owned_Text copy(quor_copy_string("ab\0cd"sv));
  EXPECT_EQ(std::string(copy.get(), 3), "ab\0"s);
  EXPECT_EQ(Owned_Text(quor_copy_c_string(nullptr)), nullptr);
  EXPECT_STREQ(Owned_Text(quor_copy_c_string("")).get(), "");
}

// Comparing size() + 2 bytes, here five, covers the inner NUL and both closing ones, which a C
// string comparison would not reach.
TEST(HeapText, ASourceCopyKeepsItsNulsAndClosesWithTwo) {
  const std::string_view source = "a\0b"sv;
  const Owned_Text copy(quor_copy_source_text(source));
  EXPECT_EQ(std::string(copy.get(), source.size() + 2), "a\0b\0\0"s);
}

TEST(HeapText, ATextArrayIsNullTerminated) {
  const std::vector<std::string> texts{"one", "", "three"};
  char** array = quor_copy_text_array(texts);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(array[i], texts[i]);
  }
  EXPECT_EQ(array[texts.size()], nullptr);
  quor_free_text_array(array);
  quor_free_text_array(nullptr);

  // An empty vector still gives an allocated array, holding just the closing null, so it has to be
  // freed too.
  char** empty = quor_copy_text_array({});
  EXPECT_EQ(empty[0], nullptr);
  quor_free_text_array(empty);
}

} // namespace
} // namespace Quor

// The benchmark's generated style sheets: families of sheets that look like real ones, each
// made at several sizes so that the growth of the compile time with the input shows.
//
// A sheet is an entry text and the partials it imports; the partials are files, written by the
// caller into a directory that the compile searches.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Bench {

struct Partial {
  std::string file_name; // such as "_config.prux"
  std::string text;
};

struct Sheet {
  std::string entry;
  std::vector<Partial> partials;
  bool indented_syntax = false;

  // The entry and every partial.
  std::size_t input_bytes() const;
};

// A family of sheets: `make(count)` builds a sheet of `count` of the family's repeated unit
// (rules, components, levels of nesting, list items), twice the input for twice the count.
struct Family {
  const char* name;
  int base_count; // the count of the family's smallest timed size
  Sheet (*make)(int count);
};

const std::vector<Family>& families();

// The timed sizes, as multiples of each family's base count: every one twice the one before.
const std::vector<int>& scales();

} // namespace Bench

// The memos of the "@extend" engine: what extending a selector list or a complex selector gave,
// kept for later selectors written the same way.
//
// Equal selectors need not print alike: ".a.b" equals ".b.a" and "[a=b i]" equals "[a=b]", and
// an answer holds, and prints, the selectors it was made from. So a memo answers only for a
// selector written like the one its answer was made for: the same members in the same order,
// each simple selector of the same class and written the same, the same combinators,
// references, line breaks and media blocks. It hands the answer over to the asking selector:
// wherever the answer holds a simple selector of the selector it was made for (or, for a list, one
// of its members), it gets the asking selector's own, in new compounds, steps and sequences, so
// that a later rule prints at its own place in the source map.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "ast/ast_selectors.hpp"
#include "extend/node.hpp"

namespace Quor {

// Whether two selectors are written alike, as the memos require of their keys. Written alike
// implies equal, and equal hashes.
bool written_alike(const Selector_List& a, const Selector_List& b);
bool written_alike(const Complex_Selector& a, const Complex_Selector& b);

// A memo key: the selector as it was asked about, with its hash, made once for the lookup and
// for keeping the answer.
template <class Key> class Memo_Key {
public:
  // Made before the extension: extending a chain changes the line feeds of its steps, so a chain
  // with line feeds is kept as a copy of its steps.
  explicit Memo_Key(const SharedImpl<Key>& selector);

  const SharedImpl<Key>& selector() const { return selector_; }
  std::size_t hash() const { return hash_; }
  bool operator==(const Memo_Key& other) const {
    return written_alike(*selector_, *other.selector_);
  }

private:
  SharedImpl<Key> selector_;
  std::size_t hash_;
};

// `Answer` is a `List_Answer` for a list, or the collection of sequences of a complex selector.
template <class Key, class Answer> class Extension_Memo {
public:
  using Entry = Memo_Key<Key>;

  Extension_Memo();

  // Whether an answer is kept for a selector written like the key's; if so, `answer` receives it
  // handed over to the key's selector: a list in a new list.
  bool find(const Entry& key, Answer& answer) const;
  // Keeps `answer` for selectors written like the key's. The answer stays its asker's own, not a
  // copy: the asker may change it only as every later asker changes its own answer (a rule
  // drops the leading parent references of its list).
  void keep(Entry key, Answer answer);

private:
  struct Entry_Hash {
    std::size_t operator()(const Entry& key) const { return key.hash(); }
  };
  std::unordered_map<Entry, Answer, Entry_Hash> table;
};

// What extending a list gives: the new list, and whether a member of the list had a request.
struct List_Answer {
  SharedImpl<Selector_List> list;
  bool extended = false;
};

using List_Memo = Extension_Memo<Selector_List, List_Answer>;
using Complex_Memo = Extension_Memo<Complex_Selector, Node>;

} // namespace Quor

// Selector nodes: simple selectors, compound selectors, complex selector chains, comma lists and
// selector text with interpolation, with their specificity, hashes, orders and equalities.
//
// A complex selector is a chain of steps linked through their tails; every walk along a chain is
// a loop, so a chain of any length never nests calls (hashing, comparing, cloning, freeing,
// printing). Selectors share their parts through handles: `copy` shares them, `clone` duplicates
// the selector structure. The selector algorithms of unification, superselector tests and
// parent-reference resolution build on the classes here from units of their own.
//
// Hashes: a selector caches only the hash of its own fields, never one that covers another node,
// and every setter of a hashed field clears that cache, so a change to a part shared by several
// selectors can never leave a stale hash behind. Compounds and lists fold their members' hashes
// in order, while their equality takes the members in any order: ".a.b" equals ".b.a" and
// hashes differently. A table keyed by selectors therefore either compares its keys member by
// member in order as well (the extension engine's memos), or hashes them by what every equality
// requires (names and namespaces). The language adds one more such case: a pseudo selector
// equals every wrapped selector of its name, whatever the wrapped selector holds.
//
// Orders (selector_order.cpp) are strict weak orderings, so they can key sorts, sets and maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "ast/ast_containers.hpp"
#include "ast/ast_values.hpp"

namespace Quor {

class Media_Block;

// How a step of a complex selector is linked to the next step.
enum Combinator_Kind : int32_t {
  DESCENDANT = 0,
  CHILD = 1,
  GENERAL_SIBLING = 2,
  ADJACENT_SIBLING = 3,
  NAMED_REFERENCE = 4,
};

// Whether a parent reference "&" stood in the source, or was added by the parser in front of a
// nested selector that names none.
enum class Parent_Written { No, Yes };

// Orders complex selectors by `Complex_Selector::less_than`.
struct Complex_Selector_Order {
  bool operator()(const SharedImpl<Complex_Selector>& a,
                  const SharedImpl<Complex_Selector>& b) const;
};

// The complex selectors a compound was extended from; two selectors that neither orders before
// the other count as one.
using Selector_Source_Set = std::set<SharedImpl<Complex_Selector>, Complex_Selector_Order,
                                     Node_Allocator<SharedImpl<Complex_Selector>>>;

// The sources of one compound. Only "@extend" gives a compound sources, so the set is made when
// the first one is added: every other compound holds a null pointer instead of an empty set. A
// copy shares the set until either adds to it: the extension engine's memos hand the compounds
// of their answers over in copies, and the sources of the copy are those of the original.
class Compound_Sources {
public:
  Compound_Sources& operator=(const Selector_Source_Set& sources) {
    set_ = new Counted_Set(sources);
    return *this;
  }

  operator const Selector_Source_Set&() const { return set_ ? set_->set : none(); }
  Selector_Source_Set::const_iterator begin() const { return set().begin(); }
  Selector_Source_Set::const_iterator end() const { return set().end(); }
  bool empty() const { return !set_ || set_->set.empty(); }
  std::size_t size() const { return set_ ? set_->set.size() : 0; }

  void insert(SharedImpl<Complex_Selector> source) { made().insert(std::move(source)); }
  template <class Iterator> void insert(Iterator first, Iterator last) {
    if (first != last) {
      made().insert(first, last);
    }
  }

private:
  struct Counted_Set : SharedObj {
    Counted_Set() = default;
    explicit Counted_Set(const Selector_Source_Set& sources) : set(sources) {}
    Selector_Source_Set set;
  };

  static const Selector_Source_Set& none();
  const Selector_Source_Set& set() const { return *this; }
  // The set to add to: a new one, or a copy of one that another compound shares.
  Selector_Source_Set& made();

  SharedImpl<Counted_Set> set_;
};

class Selector : public Expression {
public:
  Selector(const Source_Range& span, Node_Kind kind)
      : Expression(span, kind, Value_Kind::SELECTOR) {}

  // A new node of the same class whose parts are shared with this one; nobody holds it yet.
  Selector* copy() const override = 0;

  // A plain sum per position (ids 1000000, classes, attributes and pseudo-classes 1000,
  // elements and pseudo-elements 1), in which no position carries into the next.
  virtual uint32_t specificity() const = 0;
  // A complex selector passes the block on to every step and head, a list to every member. A
  // head that other selectors share is replaced by a copy before its block changes.
  virtual void set_enclosing_media(Media_Block* media) { enclosing_media = media; }
  // Whether any part is a parent reference "&"; the second test counts only written ones.
  virtual bool contains_parent_ref() const = 0;
  virtual bool contains_real_parent_ref() const = 0;

  // Order and equality across the selector classes: selectors of one class compare by that
  // class's rules, and simple selectors order before compounds, compounds before complex
  // selectors, complex selectors before lists. A null `other` is never equal or less; compounds
  // and complex selectors throw std::runtime_error for it instead.
  virtual bool less_than_selector(const Selector* other) const = 0;
  virtual bool equals_selector(const Selector* other) const = 0;

  // Set by the parser on a complex selector that stood on a new line of its list.
  bool break_before = false;
  // Set by the parser on a step whose compound and combinator end a source line.
  bool break_after = false;
  // Set on the list of an "@extend ... !optional", and passed on to the extended compound.
  bool optional = false;
  // The media block around the rule, not owned; null outside media blocks.
  Media_Block* enclosing_media = nullptr;
};

class Simple_Selector : public Selector {
public:
  // Everything before the first "|" of the text is the namespace and the rest the name:
  // "svg|rect" has the namespace "svg", "|a" the empty namespace and "a|b|c" the name "b|c".
  Simple_Selector(const Source_Range& span, Node_Kind kind, std::string_view text);
  // Copies the namespace and a written text.
  Simple_Selector(const Simple_Selector& other);

  Simple_Selector* copy() const override = 0;
  uint32_t hash() const override;
  bool contains_parent_ref() const override { return false; }
  bool contains_real_parent_ref() const override { return false; }
  bool less_than_selector(const Selector* other) const override;
  bool equals_selector(const Selector* other) const override;

  // Equality with any simple selector. The names carry the prefix characters that tell
  // classes, ids and placeholders apart, so the base rule compares namespaces and names only.
  virtual bool equals_simple(const Simple_Selector& other) const;
  virtual bool is_placeholder() const { return false; }
  virtual bool names_pseudo_element() const { return false; }

  // Whether the namespaces agree. An unwritten namespace matches only the empty one written as
  // "|a"; there is no wildcard, "*" matches only "*".
  static bool namespace_matches(const Simple_Selector& a, const Simple_Selector& b);

  // "namespace|name" when a "|" was written, also with an empty namespace, else the name.
  std::string qualified_name() const;

  // The text form (output style 0), by which the selector algorithms tell simple selectors
  // apart. Written once and kept: the extension engine asks for it in its inner loops.
  const Node_Text& text() const;

  // The empty text when no "|" was written.
  const Node_Text& namespace_name() const;
  const Node_Text& name() const { return name_; }
  bool has_namespace() const { return namespace_ != nullptr; }
  // Replaces the name; the namespace stays.
  void set_name(std::string_view name);

  // The order of `operator<` as a three-way answer: negative when a orders first, positive
  // when b does, 0 when neither does.
  static int compare(const Simple_Selector& a, const Simple_Selector& b);

protected:
  // Which class a selector is, for ordering selectors of different classes whose namespaces
  // and names agree.
  virtual int class_rank() const = 0;
  // Three-way order of the fields of the selector's own class, with `other` of the same class.
  virtual int compare_own_fields(const Simple_Selector& other) const {
    (void)other;
    return 0;
  }
  // The hash of the namespace and the name, cached; the hash every simple selector starts from.
  uint32_t named_hash() const;
  // Whether the text may be kept; not for a selector whose parts can change under it.
  virtual bool keeps_text() const { return true; }

private:
  // Null when no "|" was written. Both texts below are rare, and a null pointer takes a quarter
  // of the room of an empty string in each of the many simple selectors of a sheet.
  Node_Text_Pointer namespace_;
  Node_Text name_;
  // Null until `text` writes it: only the selector algorithms ask for it.
  mutable Node_Text_Pointer text_cache;
  // Last, so that the flags of the subclasses fill the padding after it.
  mutable uint32_t hash_cache = 0;
};

// Strict weak ordering of simple selectors: by namespace, then name; selectors of different
// classes whose namespaces and names agree by class; then by their class's own fields
// (pseudo arguments, attribute operators and values, wrapped lists).
bool operator<(const Simple_Selector& a, const Simple_Selector& b);

// A type selector "a" or the universal selector "*".
class Element_Selector : public Simple_Selector {
public:
  Element_Selector(const Source_Range& span, std::string_view text)
      : Simple_Selector(span, Node_Kind::Element_Selector, text) {}
  QUOR_ACCEPT_VISITORS

  Element_Selector* copy() const override { return new Element_Selector(*this); }
  uint32_t specificity() const override { return name() == "*" ? 0 : 1; }
  bool equals_simple(const Simple_Selector& other) const override;

protected:
  int class_rank() const override { return 0; }
};

class Class_Selector : public Simple_Selector {
public:
  Class_Selector(const Source_Range& span, std::string_view text)
      : Simple_Selector(span, Node_Kind::Class_Selector, text) {}
  QUOR_ACCEPT_VISITORS

  Class_Selector* copy() const override { return new Class_Selector(*this); }
  uint32_t specificity() const override { return 1000; }

protected:
  int class_rank() const override { return 1; }
};

class Id_Selector : public Simple_Selector {
public:
  Id_Selector(const Source_Range& span, std::string_view text)
      : Simple_Selector(span, Node_Kind::Id_Selector, text) {}
  QUOR_ACCEPT_VISITORS

  Id_Selector* copy() const override { return new Id_Selector(*this); }
  uint32_t specificity() const override { return 1000000; }

protected:
  int class_rank() const override { return 2; }
};

// "%name": a selector that only "@extend" gives a meaning; never written to the output.
class Placeholder_Selector : public Simple_Selector {
public:
  Placeholder_Selector(const Source_Range& span, std::string_view text)
      : Simple_Selector(span, Node_Kind::Placeholder_Selector, text) {}
  QUOR_ACCEPT_VISITORS

  Placeholder_Selector* copy() const override { return new Placeholder_Selector(*this); }
  uint32_t specificity() const override { return 1000; }
  bool is_placeholder() const override { return true; }

protected:
  int class_rank() const override { return 3; }
};

// The parent reference "&".
class Parent_Selector : public Simple_Selector {
public:
  Parent_Selector(const Source_Range& span, Parent_Written written)
      : Simple_Selector(span, Node_Kind::Parent_Selector, "&"),
        is_written(written == Parent_Written::Yes) {}
  QUOR_ACCEPT_VISITORS

  Parent_Selector* copy() const override { return new Parent_Selector(*this); }
  std::string_view kind_text() const override { return "selector"; }
  uint32_t specificity() const override { return 0; }
  bool contains_parent_ref() const override { return true; }
  bool contains_real_parent_ref() const override { return is_written; }

  bool is_written;

protected:
  int class_rank() const override { return 4; }
};

// "[name]" or "[name operator value modifier]".
class Attribute_Selector : public Simple_Selector {
public:
  // An empty matcher tests for presence only, with a null value; a modifier of 0 is none.
  Attribute_Selector(const Source_Range& span, std::string_view name, std::string_view matcher,
                     SharedImpl<String> value, char modifier);
  ~Attribute_Selector() override;
  QUOR_ACCEPT_VISITORS

  Attribute_Selector* copy() const override { return new Attribute_Selector(*this); }
  uint32_t specificity() const override { return 1000; }
  // The modifier is not hashed, compared or ordered: "[a=b i]" equals "[a=b]".
  uint32_t hash() const override;
  bool equals_simple(const Simple_Selector& other) const override;

  const Node_Text& matcher() const { return matcher_; }
  const SharedImpl<String>& value() const { return value_; }

  // The flag written after the value, such as "i"; 0 for none.
  char modifier;

protected:
  int class_rank() const override { return 5; }
  int compare_own_fields(const Simple_Selector& other) const override;

private:
  Node_Text matcher_;
  SharedImpl<String> value_;
};

// ":name", "::name" or ":name(argument)" with a text argument.
class Pseudo_Selector : public Simple_Selector {
public:
  // A null argument stands for a selector written without parentheses.
  Pseudo_Selector(const Source_Range& span, std::string_view name, SharedImpl<String> argument);
  ~Pseudo_Selector() override;
  QUOR_ACCEPT_VISITORS

  Pseudo_Selector* copy() const override { return new Pseudo_Selector(*this); }
  uint32_t specificity() const override { return names_pseudo_element() ? 1 : 1000; }
  uint32_t hash() const override;
  // Equal to a wrapped selector of the same name, whatever it wraps.
  bool equals_simple(const Simple_Selector& other) const override;
  // "::name", and the four pseudo-elements that CSS 2 wrote with one colon.
  bool names_pseudo_element() const override;

  const SharedImpl<String>& argument() const { return argument_; }

protected:
  int class_rank() const override { return 6; }
  int compare_own_fields(const Simple_Selector& other) const override;

private:
  SharedImpl<String> argument_;
};

// A pseudo-class whose argument is a selector list, such as ":not(.a, .b)".
class Wrapped_Selector : public Simple_Selector {
public:
  Wrapped_Selector(const Source_Range& span, std::string_view name,
                   SharedImpl<Selector_List> selector);
  ~Wrapped_Selector() override;
  QUOR_ACCEPT_VISITORS

  Wrapped_Selector* copy() const override { return new Wrapped_Selector(*this); }
  void copy_children_deep() override;
  bool find(const std::function<bool(AST_Node*)>& predicate) override;
  // The specificity of the wrapped list.
  uint32_t specificity() const override;
  uint32_t hash() const override;
  bool contains_parent_ref() const override;
  bool contains_real_parent_ref() const override;
  // Equal to a pseudo selector of the same name, whatever it wraps.
  bool equals_simple(const Simple_Selector& other) const override;

  const SharedImpl<Selector_List>& selector() const { return selector_; }
  // Replaces the wrapped list and answers it.
  const SharedImpl<Selector_List>& selector(SharedImpl<Selector_List> selector);

protected:
  int class_rank() const override { return 7; }
  int compare_own_fields(const Simple_Selector& other) const override;
  // The wrapped list is shared and may be changed in place.
  bool keeps_text() const override { return false; }

private:
  SharedImpl<Selector_List> selector_;
};

// Simple selectors written without combinators, such as "a.b:hover"; never holds a null member.
class Compound_Selector : public Selector, public Vectorized<Simple_Selector> {
public:
  Compound_Selector(const Source_Range& span, std::size_t reserve);
  // A copy shares the members and starts without sources.
  Compound_Selector(const Compound_Selector& other);
  QUOR_ACCEPT_VISITORS

  Compound_Selector* copy() const override { return new Compound_Selector(*this); }
  void copy_children_deep() override;
  bool find(const std::function<bool(AST_Node*)>& predicate) override;
  uint32_t specificity() const override;
  uint32_t hash() const override;
  bool contains_parent_ref() const override;
  bool contains_real_parent_ref() const override;
  bool less_than_selector(const Selector* other) const override;
  bool equals_selector(const Selector* other) const override;

  // Widens the compound's range over the appended member.
  void on_added(const SharedImpl<Simple_Selector>& member) override;

  // Member-list edits that the selector algorithms make on compounds of their own. Unlike
  // `append`, neither changes the range. Both throw std::out_of_range for an index past the end
  // (insertion may be at the end).
  void insert(std::size_t index, SharedImpl<Simple_Selector> member) {
    if (index > elements_.size()) {
      throw std::out_of_range("invalid vector subscript");
    }
    element_hash = 0;
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(index), std::move(member));
  }
  void erase(std::size_t index) {
    if (index >= elements_.size()) {
      throw std::out_of_range("invalid vector subscript");
    }
    element_hash = 0;
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  // Whether the first member is a placeholder; later members do not count.
  bool contains_placeholder() const;
  // Whether the first member is a parent reference "&", written or implied.
  bool begins_with_parent() const;
  // Whether the compound is a parent reference "&" alone, written or implied.
  bool is_lone_parent() const;
  // Member by member in order, the first pair that differs deciding; a compound that runs out
  // first is less. So "a" < "a.b" < "a.c".
  bool less_than(const Compound_Selector& other) const;
  // The same members in any order: "a.b" equals ".b.a".
  // The expression-level equality stays callable beside this structural one.
  using Expression::equals;
  bool equals(const Compound_Selector& other) const;
  // A new compound at this one's range with the members of this one whose text is the text of
  // no member of `other`, in order.
  SharedImpl<Compound_Selector> difference(const Compound_Selector& other) const;

  // Set by the extension engine when an "@extend" target matched this compound.
  bool extended = false;
  // The complex selectors this compound was extended from, filled by the extension engine.
  Compound_Sources sources;
};

// One step of a complex selector: its compound (the head), the combinator that links it to the
// rest of the chain (the tail). "a > b c" is three steps: (a, CHILD), (b, DESCENDANT),
// (c, DESCENDANT). Only the first step may lack a head ("> a"); only the last may carry a
// trailing combinator ("a >").
class Complex_Selector : public Selector {
public:
  // The reference is the name of a NAMED_REFERENCE combinator, null for the others.
  Complex_Selector(const Source_Range& span, Combinator_Kind combinator,
                   SharedImpl<Compound_Selector> head, SharedImpl<Complex_Selector> tail,
                   SharedImpl<String> reference);
  ~Complex_Selector() override;
  QUOR_ACCEPT_VISITORS

  Complex_Selector* copy() const override { return new Complex_Selector(*this); }
  void copy_children_deep() override;
  // Asks every head along the chain first, then the steps from the last to this one.
  bool find(const std::function<bool(AST_Node*)>& predicate) override;
  uint32_t specificity() const override;
  uint32_t hash() const override;
  void set_enclosing_media(Media_Block* media) override;
  bool contains_parent_ref() const override;
  bool contains_real_parent_ref() const override;
  bool less_than_selector(const Selector* other) const override;
  bool equals_selector(const Selector* other) const override;

  bool contains_placeholder() const;
  // Whether the step has a head with members: a head without members counts as none.
  bool has_head_members() const { return head_ && !head_->empty(); }
  // The first simple selector, along the heads of the steps in order, for which `wanted`
  // answers true; null when there is none.
  template <class Predicate> Simple_Selector* first_simple(Predicate wanted) const;
  // Calls `visit` with every simple selector of every step, in order.
  template <class Visit> void for_each_simple(Visit visit) const;
  // Step by step: a step with a head orders before one without (a head without members counts
  // as none), heads compare as member sets, then the combinators; a chain that is a proper
  // prefix of the other orders first.
  bool less_than(const Complex_Selector& other) const;
  // Step by step: equal heads (no head equals an empty one) and equal combinators. The names
  // of named references take part in neither order nor equality.
  // The expression-level equality stays callable beside this structural one.
  using Expression::equals;
  bool equals(const Complex_Selector& other) const;

  Combinator_Kind combinator() const { return combinator_; }
  void set_combinator(Combinator_Kind combinator) { combinator_ = combinator; }
  const SharedImpl<Compound_Selector>& head() const { return head_; }
  const SharedImpl<Compound_Selector>& set_head(SharedImpl<Compound_Selector> head);
  const SharedImpl<Complex_Selector>& tail() const { return tail_; }
  const SharedImpl<Complex_Selector>& set_tail(SharedImpl<Complex_Selector> tail);
  const SharedImpl<String>& reference() const { return reference_; }
  const SharedImpl<String>& set_reference(SharedImpl<String> reference);

  // The number of steps.
  std::size_t length() const;
  Complex_Selector* last();
  const Complex_Selector* last() const;
  // The first step whose head is not a lone "&" (a step without head counts as such a step);
  // null when every step is a lone "&".
  Complex_Selector* first_non_parent_step();
  // Cuts the last step off the chain: the step before it keeps no tail and links as
  // DESCENDANT. Answers the combinator that step had. A one-step selector stays as it is but
  // answers its combinator and links as DESCENDANT from then on.
  Combinator_Kind detach_last();
  // Links the last step to `tail` with `combinator`.
  void append_at_end(SharedImpl<Complex_Selector> tail, Combinator_Kind combinator);
  // The union of the sources of every head along the chain.
  Selector_Source_Set collect_sources() const;
  // Adds a clone of each of `sources` to the sources of every head along the chain; the heads
  // are changed in place.
  void merge_sources(const Selector_Source_Set& sources);

private:
  Combinator_Kind combinator_;
  SharedImpl<Compound_Selector> head_;
  SharedImpl<Complex_Selector> tail_;
  SharedImpl<String> reference_;
};

template <class Predicate> Simple_Selector* Complex_Selector::first_simple(Predicate wanted) const {
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (!step->head_) {
      continue;
    }
    for (const SharedImpl<Simple_Selector>& simple : step->head_->elements()) {
      if (wanted(*simple)) {
        return simple.ptr();
      }
    }
  }
  return nullptr;
}

template <class Visit> void Complex_Selector::for_each_simple(Visit visit) const {
  first_simple([&visit](Simple_Selector& simple) {
    visit(simple);
    return false;
  });
}

// The comma list of complex selectors; never holds a null member.
class Selector_List : public Selector, public Vectorized<Complex_Selector> {
public:
  Selector_List(const Source_Range& span, std::size_t reserve);
  ~Selector_List() override;
  QUOR_ACCEPT_VISITORS

  Selector_List* copy() const override { return new Selector_List(*this); }
  void copy_children_deep() override;
  bool find(const std::function<bool(AST_Node*)>& predicate) override;
  std::string_view kind_text() const override { return "list"; }
  // The largest specificity of a member; 0 for an empty list.
  uint32_t specificity() const override;
  uint32_t hash() const override;
  void set_enclosing_media(Media_Block* media) override;
  bool contains_parent_ref() const override;
  bool contains_real_parent_ref() const override;
  bool less_than_selector(const Selector* other) const override;
  bool equals_selector(const Selector* other) const override;
  // Equal to a selector by `equals_selector`; never equal to a value.
  bool operator==(const Expression& other) const override;

  bool contains_placeholder() const;
  // The first "&" written in the compounds of the members (not inside their wrapped
  // selectors), or null.
  const Parent_Selector* first_written_parent() const;
  // The members compared as sorted sequences, the first that differs deciding; a list that
  // runs out first is less.
  bool less_than(const Selector_List& other) const;
  // The same members in any order: "a, b" equals "b, a", but not "a, b, b".
  // The expression-level equality stays callable beside this structural one.
  using Expression::equals;
  bool equals(const Selector_List& other) const;

  // The schema this list was read from, kept so that the list can be evaluated again; may be
  // null.
  const SharedImpl<Selector_Schema>& schema() const { return schema_; }
  void set_schema(SharedImpl<Selector_Schema> schema);

  // The list evaluated by `evaluator`: through its schema when it was read from one, else the
  // list itself. The answer keeps the schema, so that it can be evaluated again.
  SharedImpl<Selector_List> evaluate(Operation<Expression*>& evaluator);

private:
  SharedImpl<Selector_Schema> schema_;
};

// Selector text with interpolation, read again as a selector list once it is evaluated.
class Selector_Schema : public AST_Node {
public:
  Selector_Schema(const Source_Range& span, SharedImpl<String> contents);
  ~Selector_Schema() override;
  QUOR_ACCEPT_VISITORS

  // A schema has no selector structure: its clone is its copy.
  Selector_Schema* copy() const override { return new Selector_Schema(*this); }
  uint32_t hash() const override;
  // Whether the text begins with a parent reference (a written one, for the second test).
  bool contains_parent_ref() const;
  bool contains_real_parent_ref() const;
  // A schema is neither less than nor equal to any selector; a null `other` throws
  // std::runtime_error.
  bool less_than_selector(const Selector* other) const;
  bool equals_selector(const Selector* other) const;

  // The text and its interpolations, as a rule a String_Schema.
  SharedImpl<String> contents;
  // Whether the selectors read from the evaluated text receive the implicit leading parent
  // reference.
  bool connects_parent = false;
  // The media block the parser was in, not owned.
  Media_Block* enclosing_media = nullptr;
};

} // namespace Quor

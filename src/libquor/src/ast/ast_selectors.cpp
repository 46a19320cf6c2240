// The selector classes: construction, freeing, cloning, hashes, specificity, the parent-reference
// and placeholder tests, and the helpers that walk and change chains of steps.
#include "ast/ast_selectors.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/hashing.hpp"
#include "base/scratch.hpp"

namespace Quor {

namespace {

// The name in a simple selector's text: all of it, or what follows its first "|".
std::string_view name_part(std::string_view text) {
  // The search stops at the first bar, so "svg|a" gives "a" and a second bar would stay in the
  // name.
  const std::size_t bar = text.find('|');
  return bar == std::string_view::npos ? text : text.substr(bar + 1);
}

// The hash every selector starts from: the selector value kind, 7, folded into 0.
uint32_t selector_seed() {
  // A local static is computed on the first call and its initialization is thread-safe, so later
  // calls just read it.
  static const uint32_t seed =
      hash_combine(0, hash_uint32(static_cast<uint32_t>(Value_Kind::SELECTOR)));
  return seed;
}

// The members' hashes folded in order. Not kept: a member may change under its container (a
// wrapped selector's list is replaced in place), and a kept value would then be stale.
template <class T> uint32_t members_hash(const Node_Vector<T>& members) {
  // Without members the result is 0, and every member must be non-null, since each is
  // dereferenced.
  uint32_t hash = 0;
  for (const SharedImpl<T>& member : members) {
    hash = hash_combine(hash, member->hash());
  }
  return hash;
}

// The first part of a schema's text when it is a parent reference.
const Parent_Selector* leading_parent(const SharedImpl<String>& contents) {
  // A text of another string class has no parts to look into, and an empty schema has no first
  // part, so both answer null. Later parts are not looked at.
  const String_Schema* schema = exact_cast<String_Schema>(contents.ptr());
  if (schema == nullptr || schema->empty()) {
    return nullptr;
  }
  return exact_cast<Parent_Selector>(schema->at(0).ptr());
}

} // namespace

// Simple selectors.

Simple_Selector::Simple_Selector(const Source_Range& span, Node_Kind kind, std::string_view text)
    : Selector(span, kind), name_(name_part(text)) {
  // Only a text with a "|" has a name shorter than itself.
  if (name_.size() < text.size()) {
    // The lengths leave out the bar itself: for "svg|a" the sizes are 5 and 1, so 5 - 1 - 1 = 3
    // characters, "svg". A text such as "|a" still gets a namespace here, one of length 0, which
    // keeps it distinct from plain "a".
    namespace_ = new_node_text(text.substr(0, text.size() - name_.size() - 1));
  }
}

// The namespace and the cached text are duplicated rather than shared, so renaming the copy or
// rebuilding its text leaves the source alone. The cached hash can be taken over as it is, because
// name and namespace are equal at this point.
Simple_Selector::Simple_Selector(const Simple_Selector& other)
    : Selector(other), name_(other.name_), hash_cache(other.hash_cache) {
  if (other.namespace_) {
    namespace_ = new_node_text(*other.namespace_);
  }
  if (other.text_cache) {
    text_cache = new_node_text(*other.text_cache);
  }
}

// Gives callers a reference even when there is no namespace. The result therefore does not tell a
// missing namespace from one of length 0; qualified_name tests the pointer for that.
const Node_Text& Simple_Selector::namespace_name() const {
  static const Node_Text none;
  return namespace_ ? *namespace_ : none;
}

// The bar is written whenever a namespace is present, even one of length 0, so "|a" comes back as
// "|a" and "a" as "a".
std::string Simple_Selector::qualified_name() const {
  if (!namespace_) {
    return std::string(name_);
  }
  return std::string(*namespace_).append("|").append(name_);
}

// Both caches derive from the name and have to be dropped with it. A reference obtained from
// text() must not be used after this call. The name is stored as given, without looking for a
// namespace in it.
void Simple_Selector::set_name(std::string_view name) {
  name_ = name;
  hash_cache = 0;
  text_cache.reset();
}

// Builds the text on first use. Where keeps_text() is false, later calls rebuild it inside the
// same object, so a reference from an earlier call stays valid but shows the new text.
const Node_Text& Simple_Selector::text() const {
  if (!text_cache) {
    text_cache = new_node_text(to_text());
  } else if (!keeps_text()) {
    *text_cache = to_text();
  }
  return *text_cache;
}

uint32_t Simple_Selector::named_hash() const {
  // Zero means "not computed yet". If a real hash came out as 0 it would simply be computed again
  // on each call, with the same result.
  if (hash_cache == 0) {
    uint32_t hash = hash_combine(selector_seed(), hash_bytes(namespace_name()));
    hash_cache = hash_combine(hash, hash_bytes(name_));
  }
  return hash_cache;
}

uint32_t Simple_Selector::hash() const {
  return named_hash();
}

Attribute_Selector::Attribute_Selector(const Source_Range& span, std::string_view name,
                                       std::string_view matcher, SharedImpl<String> value,
                                       char modifier)
    : Simple_Selector(span, Node_Kind::Attribute_Selector, name), modifier(modifier),
      matcher_(matcher), value_(std::move(value)) {}

Attribute_Selector::~Attribute_Selector() {
  release_child(value_);
}

// Starts from the cached hash of the qualified name folded into itself, then adds the matcher and
// the value if there is one. Only the named part is cached; the rest is folded anew on each call,
// so a change in the value shows. The modifier takes no part, so selectors that differ only in it
// hash alike.
uint32_t Attribute_Selector::hash() const {
  const uint32_t named = named_hash();
  uint32_t hash = hash_combine(named, named);
  hash = hash_combine(hash, hash_bytes(matcher_));
  if (value_) {
    hash = hash_combine(hash, value_->hash());
  }
  return hash;
}

Pseudo_Selector::Pseudo_Selector(const Source_Range& span, std::string_view name,
                                 SharedImpl<String> argument)
    : Simple_Selector(span, Node_Kind::Pseudo_Selector, name), argument_(std::move(argument)) {}

Pseudo_Selector::~Pseudo_Selector() {
  release_child(argument_);
}

uint32_t Pseudo_Selector::hash() const {
  const uint32_t named = named_hash();
  // The same start as for an attribute selector: the named hash folded into itself. A missing
  // argument adds nothing.
  uint32_t hash = hash_combine(named, named);
  if (argument_) {
    hash = hash_combine(hash, argument_->hash());
  }
  return hash;
}

// The name includes its colons. Any name with two of them counts, and so do the four
// pseudo-elements that CSS also allows with a single colon; ":hover" matches neither test.
// Comparing from position 0 is valid for names shorter than two characters as well.
bool Pseudo_Selector::names_pseudo_element() const {
  const Node_Text& text = name();
  return text.compare(0, 2, "::") == 0 || text == ":before" || text == ":after" ||
         text == ":first-line" || text == ":first-letter";
}

Wrapped_Selector::Wrapped_Selector(const Source_Range& span, std::string_view name,
                                   SharedImpl<Selector_List> selector)
    : Simple_Selector(span, Node_Kind::Wrapped_Selector, name), selector_(std::move(selector)) {}

Wrapped_Selector::~Wrapped_Selector() {
  release_child(selector_);
}

// Replaces the list this copy still shares with its source by a deep clone. Without it, a change
// inside the list would show in both selectors.
void Wrapped_Selector::copy_children_deep() {
  if (selector_) {
    selector(clone(*selector_));
  }
}

// Asks the wrapped list first and this node last, and stops at the first match, so the predicate
// may not see every node.
bool Wrapped_Selector::find(const std::function<bool(AST_Node*)>& predicate) {
  if (selector_ && selector_->find(predicate)) {
    return true;
  }
  return predicate(this);
}

// The wrapper adds nothing of its own. The list answers with its largest member, so :not(.a, #b)
// weighs as much as #b.
uint32_t Wrapped_Selector::specificity() const {
  return selector_ ? selector_->specificity() : 0;
}

// The list's hash is asked for on each call rather than cached, since the list can be replaced or
// changed while this node stays the same.
uint32_t Wrapped_Selector::hash() const {
  const uint32_t named = named_hash();
  uint32_t hash = hash_combine(named, named);
  if (selector_) {
    hash = hash_combine(hash, selector_->hash());
  }
  return hash;
}

bool Wrapped_Selector::contains_parent_ref() const {
  return selector_ && selector_->contains_parent_ref();
}

bool Wrapped_Selector::contains_real_parent_ref() const {
  return selector_ && selector_->contains_real_parent_ref();
}

const SharedImpl<Selector_List>& Wrapped_Selector::selector(SharedImpl<Selector_List> selector) {
  selector_ = std::move(selector);
  return selector_;
}

// Compound selectors.

const Selector_Source_Set& Compound_Sources::none() {
  // One empty set lives until the program ends, so the reference returned stays valid for any
  // caller.
  static const Selector_Source_Set empty;
  return empty;
}

// Gives the set for writing, with copy on write: a missing set is created, and one held by others
// too is duplicated first, so that an insertion does not reach the other holders. Ask for it anew
// before each change instead of keeping the reference, because the set may have become shared in
// between.
Selector_Source_Set& Compound_Sources::made() {
  if (!set_) {
    set_ = new Counted_Set();
  } else if (set_->refcount > 1) {
    set_ = new Counted_Set(set_->set);
  }
  return set_->set;
}

Compound_Selector::Compound_Selector(const Source_Range& span, std::size_t reserve)
    : Selector(span, Node_Kind::Compound_Selector), Vectorized<Simple_Selector>(reserve) {}

Compound_Selector::Compound_Selector(const Compound_Selector& other)
    : Selector(other), Vectorized<Simple_Selector>(other), extended(other.extended) {}

// Each slot is overwritten with a clone of its member. This has to run on a copy, as the slots of
// the object itself change.
void Compound_Selector::copy_children_deep() {
  for (SharedImpl<Simple_Selector>& member : elements_) {
    member = clone(*member);
  }
}

// Members are asked in order and the compound last; the first match ends the search.
bool Compound_Selector::find(const std::function<bool(AST_Node*)>& predicate) {
  for (const SharedImpl<Simple_Selector>& member : elements_) {
    if (member->find(predicate)) {
      return true;
    }
  }
  return predicate(this);
}

// The members add up, unlike in a selector list, where the largest one counts.
uint32_t Compound_Selector::specificity() const {
  uint32_t sum = 0;
  for (const SharedImpl<Simple_Selector>& member : elements_) {
    sum += member->specificity();
  }
  return sum;
}

uint32_t Compound_Selector::hash() const {
  // An empty compound hashes to the bare seed; folding in the 0 that members_hash gives would be a
  // further step and is left out.
  if (empty()) {
    return selector_seed();
  }
  return hash_combine(selector_seed(), members_hash(elements_));
}

bool Compound_Selector::contains_parent_ref() const {
  return std::any_of(
      elements_.begin(), elements_.end(),
      [](const SharedImpl<Simple_Selector>& member) { return member->contains_parent_ref(); });
}

bool Compound_Selector::contains_real_parent_ref() const {
  return std::any_of(
      elements_.begin(), elements_.end(),
      [](const SharedImpl<Simple_Selector>& member) { return member->contains_real_parent_ref(); });
}

// Widens the compound's source range by the extent of the member just added.
void Compound_Selector::on_added(const SharedImpl<Simple_Selector>& member) {
  span.extent = span.extent + member->span.extent;
}

// Only the first member is asked, and the emptiness test has to come first because front() needs
// an element.
bool Compound_Selector::contains_placeholder() const {
  return !empty() && elements_.front()->is_placeholder();
}

bool Compound_Selector::begins_with_parent() const {
  return !empty() && exact_cast<Parent_Selector>(elements_.front().ptr()) != nullptr;
}

// True for "&" alone; "&.a" has two members and is not a lone parent.
bool Compound_Selector::is_lone_parent() const {
  return length() == 1 && begins_with_parent();
}

SharedImpl<Compound_Selector> Compound_Selector::difference(const Compound_Selector& other) const {
  // The texts stay in their selectors' caches, which outlive this call.
  Scratch<const Node_Text*> scratch(other.length());
  const Node_Text** const excluded = scratch.data();
  for (std::size_t i = 0; i < other.length(); ++i) {
    // The excluded texts are gathered once, so that the loop below does not ask for them again for
    // each member.
    excluded[i] = &other.at(i)->text();
  }
  const Node_Text** const excluded_end = excluded + other.length();
  SharedImpl<Compound_Selector> result(new Compound_Selector(span, length()));
  for (const SharedImpl<Simple_Selector>& member : elements_) {
    const Node_Text& text = member->text();
    if (std::none_of(excluded, excluded_end,
                     [&](const Node_Text* excluded_text) { return *excluded_text == text; })) {
      result->append(member);
    }
  }
  return result;
}

// Complex selectors.

Complex_Selector::Complex_Selector(const Source_Range& span, Combinator_Kind combinator,
                                   SharedImpl<Compound_Selector> head,
                                   SharedImpl<Complex_Selector> tail, SharedImpl<String> reference)
    : Selector(span, Node_Kind::Complex_Selector), combinator_(combinator), head_(std::move(head)),
      tail_(std::move(tail)), reference_(std::move(reference)) {}

Complex_Selector::~Complex_Selector() {
  release_child(head_);
  release_child(tail_);
  release_child(reference_);
}

void Complex_Selector::copy_children_deep() {
  // Cloning a tail is copying it and then cloning its parts, so the chain is cloned step by
  // step here instead of by a call per step.
  for (Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    // The step at hand is already a copy that still shares its parts with the source chain. Its
    // head is cloned, then its tail is replaced by a shallow copy, and the loop moves on to that
    // copy. Advancing before set_tail would change the source's steps instead. The reference is
    // not cloned and stays shared.
    if (step->head_) {
      step->set_head(clone(*step->head_));
    }
    if (step->tail_) {
      step->set_tail(SharedImpl<Complex_Selector>(step->tail_->copy()));
    }
  }
}

// Asks the heads from front to back, then the steps from back to front. For "a > b" the order is
// head a, head b, step b, step a, and a match ends the search at once.
bool Complex_Selector::find(const std::function<bool(AST_Node*)>& predicate) {
  std::vector<Complex_Selector*> steps;
  for (Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (step->head_ && step->head_->find(predicate)) {
      return true;
    }
    steps.push_back(step);
  }
  // Each step asks its tail before itself, so the last step answers first.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (predicate(*step)) {
      return true;
    }
  }
  return false;
}

// Sums the heads of all steps; combinators and steps without a head add nothing.
uint32_t Complex_Selector::specificity() const {
  uint32_t sum = 0;
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (step->head_) {
      sum += step->head_->specificity();
    }
  }
  return sum;
}

uint32_t Complex_Selector::hash() const {
  // The steps are counted first because the scratch array gets its size before it is filled. The
  // links run forward only, so the array is what allows the walk back.
  std::size_t count = 0;
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    ++count;
  }
  Scratch<const Complex_Selector*> scratch(count);
  const Complex_Selector** const steps = scratch.data();
  std::size_t filled = 0;
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    steps[filled++] = step;
  }
  // A step's hash folds in its tail's, so the hashes are made from the last step back.
  uint32_t tail_hash = 0;
  // The test reads i before lowering it, so the body sees count - 1 down to 0 and the unsigned
  // index does not wrap inside the loop. For "a > b" the step of b is hashed first and its result
  // is folded into that of a.
  for (std::size_t i = count; i-- > 0;) {
    const Complex_Selector& step = *steps[i];
    uint32_t hash = hash_combine(selector_seed(), hash_uint32(step.combinator_));
    // A head without members is hashed as no head, since the two are equal.
    if (step.has_head_members()) {
      hash = hash_combine(hash, step.head_->hash());
    }
    if (step.tail_) {
      hash = hash_combine(hash, tail_hash);
    }
    tail_hash = hash;
  }
  return tail_hash;
}

// Sets the media block on every step and on each head. The steps are written in place, while a
// head that others hold as well is replaced by a copy first.
void Complex_Selector::set_enclosing_media(Media_Block* media) {
  for (Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    step->enclosing_media = media;
    // A head already in this block needs no write, so it is not copied either, even when shared.
    if (!step->head_ || step->head_->enclosing_media == media) {
      continue;
    }
    // A nested rule's selector shares the compounds of its parent's, which stand in another
    // media block when the nested rule is inside a media block of its own.
    if (step->head_->refcount > 1) {
      // The test on the reference count has to come before the write below: written through a
      // shared head, the new block would also reach the other selectors that hold it.
      step->set_head(SharedImpl<Compound_Selector>(step->head_->copy()));
    }
    step->head_->set_enclosing_media(media);
  }
}

bool Complex_Selector::contains_parent_ref() const {
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (step->head_ && step->head_->contains_parent_ref()) {
      return true;
    }
  }
  return false;
}

bool Complex_Selector::contains_real_parent_ref() const {
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (step->head_ && step->head_->contains_real_parent_ref()) {
      return true;
    }
  }
  return false;
}

// One step whose compound begins with a placeholder is enough, wherever it stands in the chain.
bool Complex_Selector::contains_placeholder() const {
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (step->head_ && step->head_->contains_placeholder()) {
      return true;
    }
  }
  return false;
}

const SharedImpl<Compound_Selector>&
Complex_Selector::set_head(SharedImpl<Compound_Selector> head) {
  head_ = std::move(head);
  return head_;
}

const SharedImpl<Complex_Selector>& Complex_Selector::set_tail(SharedImpl<Complex_Selector> tail) {
  tail_ = std::move(tail);
  return tail_;
}

const SharedImpl<String>& Complex_Selector::set_reference(SharedImpl<String> reference) {
  reference_ = std::move(reference);
  return reference_;
}

// Counts by walking the chain, so the cost grows with it; the result is at least 1, since this
// step counts.
std::size_t Complex_Selector::length() const {
  std::size_t steps = 0;
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    ++steps;
  }
  return steps;
}

// Never null: a step without a tail is its own last step.
Complex_Selector* Complex_Selector::last() {
  Complex_Selector* step = this;
  while (step->tail_) {
    step = step->tail_.ptr();
  }
  return step;
}

const Complex_Selector* Complex_Selector::last() const {
  // The non-const version only follows links, so casting const away changes nothing, and the
  // result is const again.
  return const_cast<Complex_Selector*>(this)->last();
}

// Skips steps that are just "&". A step without a head is no parent step and is returned as well;
// null means that the whole chain consists of lone parents.
Complex_Selector* Complex_Selector::first_non_parent_step() {
  for (Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (!step->head_ || !step->head_->is_lone_parent()) {
      return step;
    }
  }
  return nullptr;
}

// Cuts off the last step and returns the combinator that joined it. From "a > b + c" it returns
// the "+" and leaves "a > b". A chain of one step keeps that step; it merely gives up its
// combinator, which is reset to DESCENDANT.
Combinator_Kind Complex_Selector::detach_last() {
  Complex_Selector* before_last = this;
  if (tail_) {
    while (before_last->tail_->tail_) {
      before_last = before_last->tail_.ptr();
    }
  }
  // Has to be read before the reset below overwrites it.
  const Combinator_Kind combinator = before_last->combinator_;
  before_last->set_tail(SharedImpl<Complex_Selector>());
  before_last->set_combinator(DESCENDANT);
  return combinator;
}

// A step holds the combinator between itself and its tail, so joining sets both on the old last
// step. Joining "c" to "a > b" with "+" gives "a > b + c"; the combinators inside the new tail
// stay as they are.
void Complex_Selector::append_at_end(SharedImpl<Complex_Selector> tail,
                                     Combinator_Kind combinator) {
  Complex_Selector* end = last();
  end->set_tail(std::move(tail));
  end->set_combinator(combinator);
}

// Returns a new set with the sources of all heads, independent of the compounds they came from.
Selector_Source_Set Complex_Selector::collect_sources() const {
  Selector_Source_Set sources;
  for (const Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (step->head_) {
      sources.insert(step->head_->sources.begin(), step->head_->sources.end());
    }
  }
  return sources;
}

// Every head gets its own clone of each source, so the heads do not share nodes with each other or
// with the set passed in.
void Complex_Selector::merge_sources(const Selector_Source_Set& sources) {
  for (Complex_Selector* step = this; step != nullptr; step = step->tail_.ptr()) {
    if (!step->head_) {
      continue;
    }
    for (const SharedImpl<Complex_Selector>& source : sources) {
      step->head_->sources.insert(clone(*source));
    }
  }
}

// Selector lists.

Selector_List::Selector_List(const Source_Range& span, std::size_t reserve)
    : Selector(span, Node_Kind::Selector_List), Vectorized<Complex_Selector>(reserve) {}

Selector_List::~Selector_List() {
  release_child(schema_);
}

// The members are cloned, but the schema is not and stays as the copy has it.
void Selector_List::copy_children_deep() {
  for (SharedImpl<Complex_Selector>& member : elements_) {
    member = clone(*member);
  }
}

bool Selector_List::find(const std::function<bool(AST_Node*)>& predicate) {
  for (const SharedImpl<Complex_Selector>& member : elements_) {
    if (member->find(predicate)) {
      return true;
    }
  }
  return predicate(this);
}

// The members are alternatives, so the highest one decides and an empty list gives 0.
uint32_t Selector_List::specificity() const {
  uint32_t largest = 0;
  for (const SharedImpl<Complex_Selector>& member : elements_) {
    largest = std::max(largest, member->specificity());
  }
  return largest;
}

uint32_t Selector_List::hash() const {
  return hash_combine(selector_seed(), members_hash(elements_));
}

// Marks the list and passes the block to each member, which walks its own steps and copies shared
// heads where needed.
void Selector_List::set_enclosing_media(Media_Block* media) {
  enclosing_media = media;
  for (const SharedImpl<Complex_Selector>& member : elements_) {
    member->set_enclosing_media(media);
  }
}

bool Selector_List::contains_parent_ref() const {
  return std::any_of(
      elements_.begin(), elements_.end(),
      [](const SharedImpl<Complex_Selector>& member) { return member->contains_parent_ref(); });
}

bool Selector_List::contains_real_parent_ref() const {
  return std::any_of(elements_.begin(), elements_.end(),
                     [](const SharedImpl<Complex_Selector>& member) {
                       return member->contains_real_parent_ref();
                     });
}

bool Selector_List::contains_placeholder() const {
  return std::any_of(
      elements_.begin(), elements_.end(),
      [](const SharedImpl<Complex_Selector>& member) { return member->contains_placeholder(); });
}

// Searches the members in order for a parent reference whose is_written is set. The pointer
// returned refers to a node inside this list and is owned by it, so it must not outlive the list.
const Parent_Selector* Selector_List::first_written_parent() const {
  for (const SharedImpl<Complex_Selector>& member : elements_) {
    const Simple_Selector* written = member->first_simple([](const Simple_Selector& simple) {
      const Parent_Selector* parent = exact_cast<const Parent_Selector>(&simple);
      return parent != nullptr && parent->is_written;
    });
    if (written != nullptr) {
      // The predicate accepts nothing but Parent_Selector nodes, which makes the static cast
      // valid.
      return static_cast<const Parent_Selector*>(written);
    }
  }
  return nullptr;
}

void Selector_List::set_schema(SharedImpl<Selector_Schema> schema) {
  schema_ = std::move(schema);
}

// Evaluates the schema when there is one and the list itself otherwise. Null comes back when the
// result is not a selector list, so callers have to test for it.
SharedImpl<Selector_List> Selector_List::evaluate(Operation<Expression*>& evaluator) {
  const SharedImpl<Expression> result(schema_ ? schema_->accept(&evaluator) : accept(&evaluator));
  SharedImpl<Selector_List> list(subclass_cast<Selector_List>(result.ptr()));
  if (list) {
    // The result carries the schema along, so evaluating it again starts from the schema and not
    // from the selectors found this time.
    list->set_schema(schema_);
  }
  return list;
}

// Selector schemas.

Selector_Schema::Selector_Schema(const Source_Range& span, SharedImpl<String> contents)
    : AST_Node(span, Node_Kind::Selector_Schema), contents(std::move(contents)) {}

Selector_Schema::~Selector_Schema() {
  release_child(contents);
}

// Starts from 0 rather than from the selector seed, and missing contents count as 0.
uint32_t Selector_Schema::hash() const {
  return hash_combine(0, contents ? contents->hash() : 0);
}

bool Selector_Schema::contains_parent_ref() const {
  return leading_parent(contents) != nullptr;
}

// Stricter than contains_parent_ref: the leading reference must also have is_written set.
bool Selector_Schema::contains_real_parent_ref() const {
  const Parent_Selector* parent = leading_parent(contents);
  return parent != nullptr && parent->is_written;
}

} // namespace Quor

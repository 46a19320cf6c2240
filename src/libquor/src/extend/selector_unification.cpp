// Unification: of compounds member by member, of complex selectors and selector lists through
// node sequences.
#include "extend/selector_unification.hpp"

#include <algorithm>
#include <string>

#include "extend/node.hpp"
#include "extend/sequences.hpp"

namespace Quor {

namespace {

// Attribute and pseudo selectors follow the type, class, id and placeholder selectors of a
// compound.
bool is_attribute_or_pseudo(const Simple_Selector& selector) {
  return exact_cast<const Pseudo_Selector>(&selector) != nullptr ||
         exact_cast<const Wrapped_Selector>(&selector) != nullptr ||
         exact_cast<const Attribute_Selector>(&selector) != nullptr;
}

// The position of the first attribute or pseudo selector; the length when there is none.
std::size_t first_attribute_or_pseudo(const Compound_Selector& compound) {
  const Node_Vector<Simple_Selector>& members = compound.elements();
  const auto found =
      std::find_if(members.begin(), members.end(), [](const SharedImpl<Simple_Selector>& member) {
        return is_attribute_or_pseudo(*member);
      });
  return static_cast<std::size_t>(found - members.begin());
}

// Puts the selector where it belongs, unless the compound already holds one of the same text.
void place(const SharedImpl<Simple_Selector>& simple, Compound_Selector& compound) {
  const std::string text(simple->text());
  for (const SharedImpl<Simple_Selector>& member : compound.elements()) {
    if (member->text() == text) {
      return;
    }
  }
  const std::size_t position = first_attribute_or_pseudo(compound);
  // A new attribute or pseudo selector goes last, except before a pseudo-element, which must
  // end the compound; everything else goes before the attribute and pseudo selectors.
  const bool before_pseudo =
      !is_attribute_or_pseudo(*simple) ||
      (compound.length() > 0 && compound.elements().back()->names_pseudo_element());
  if (position < compound.length() && before_pseudo) {
    compound.insert(position, simple);
  } else {
    compound.append(simple);
  }
}

// The element both match: the more specific namespace and a name for "*". A new selector, so
// that neither element changes.
SharedImpl<Simple_Selector> unify_elements(const Element_Selector& element,
                                           const Element_Selector& other) {
  const bool keeps_namespace = (element.has_namespace() && element.namespace_name() != "*") ||
                               (other.has_namespace() && other.namespace_name() == "*");
  SharedImpl<Simple_Selector> merged(keeps_namespace ? element.copy() : other.copy());
  merged->set_name(element.name() == "*" ? other.name() : element.name());
  merged->span = element.span;
  return merged;
}

bool is_class_or_id(const Simple_Selector& selector) {
  return exact_cast<const Class_Selector>(&selector) != nullptr ||
         exact_cast<const Id_Selector>(&selector) != nullptr;
}

// The element rule: a compound names at most one element, and it comes first.
bool place_element(const SharedImpl<Simple_Selector>& simple, const Element_Selector& element,
                   Compound_Selector& compound) {
  if (compound.empty()) {
    compound.append(simple);
    return true;
  }
  const Simple_Selector& first = *compound.at(0);
  const Element_Selector* first_element = exact_cast<const Element_Selector>(&first);
  if (element.name() == "*") {
    if (first_element != nullptr) {
      compound.at(0) = unify_elements(element, *first_element);
    } else if (is_class_or_id(first) && element.has_namespace() &&
               element.namespace_name() != "*" && !first.has_namespace()) {
      // "ns|*" still restricts a class or id to its namespace; any other "*" adds nothing.
      compound.insert(0, simple);
    }
    return true;
  }
  if (first_element == nullptr) {
    compound.insert(0, simple);
    return true;
  }
  if (first_element->name() != "*" && first_element->namespace_name() != "*" &&
      first_element->name() != element.name()) {
    return false;
  }
  compound.at(0) = unify_elements(element, *first_element);
  return true;
}

// Whether the compound holds a member of class T that `differs` tells apart from the selector.
template <class T, class Differs>
bool holds_other(const Compound_Selector& compound, const Differs& differs) {
  return std::any_of(compound.elements().begin(), compound.elements().end(),
                     [&differs](const SharedImpl<Simple_Selector>& member) {
                       const T* same_class = exact_cast<const T>(member);
                       return same_class != nullptr && differs(*same_class);
                     });
}

// Merges the selector into a compound of the caller's own; false when no element can match
// both.
bool merge(const SharedImpl<Simple_Selector>& simple, Compound_Selector& compound) {
  const Simple_Selector& selector = *simple;
  if (const Element_Selector* element = exact_cast<const Element_Selector>(&selector)) {
    return place_element(simple, *element, compound);
  }
  if (exact_cast<const Class_Selector>(&selector) != nullptr) {
    compound.break_after = selector.break_after;
  } else if (exact_cast<const Id_Selector>(&selector) != nullptr) {
    // An element has one id.
    if (holds_other<Id_Selector>(compound, [&selector](const Id_Selector& id) {
          return id.name() != selector.name();
        })) {
      return false;
    }
    compound.break_after = selector.break_after;
  } else if (exact_cast<const Pseudo_Selector>(&selector) != nullptr &&
             selector.names_pseudo_element()) {
    // A compound names at most one pseudo-element.
    if (holds_other<Pseudo_Selector>(compound, [&selector](const Pseudo_Selector& pseudo) {
          return pseudo.names_pseudo_element() && pseudo.name() != selector.name();
        })) {
      return false;
    }
  }
  place(simple, compound);
  return true;
}

// The sequence of a clone of `selector` (the conversion changes line feeds) without its last
// compound; false when the chain does not end in one.
bool sequence_before_subject(const Complex_Selector& selector, Node& sequence) {
  sequence = selector_to_node(clone(selector));
  const Node::Collection& nodes = *sequence.collection();
  if (nodes.empty() || !nodes.back().is_selector()) {
    return false;
  }
  sequence.collection()->pop_back();
  return true;
}

} // namespace

SharedImpl<Compound_Selector> unify_into(const SharedImpl<Simple_Selector>& simple,
                                         const Compound_Selector& compound) {
  SharedImpl<Compound_Selector> working(compound.copy());
  if (!merge(simple, *working)) {
    return SharedImpl<Compound_Selector>();
  }
  return working;
}

SharedImpl<Compound_Selector> unify(const Compound_Selector& compound,
                                    const SharedImpl<Compound_Selector>& other) {
  if (compound.empty() || !other) {
    return other;
  }
  SharedImpl<Compound_Selector> working(other->copy());
  for (const SharedImpl<Simple_Selector>& member : compound.elements()) {
    if (!merge(member, *working)) {
      return SharedImpl<Compound_Selector>();
    }
  }
  return working;
}

SharedImpl<Selector_List> unify(const Complex_Selector& a, const Complex_Selector& b) {
  const Complex_Selector& last_a = *const_cast<Complex_Selector&>(a).last();
  const Complex_Selector& last_b = *const_cast<Complex_Selector&>(b).last();
  if (last_a.combinator() != DESCENDANT || last_b.combinator() != DESCENDANT || !last_a.head() ||
      !last_b.head()) {
    return SharedImpl<Selector_List>();
  }
  const SharedImpl<Compound_Selector> unified = unify(*last_b.head(), last_a.head());
  if (!unified) {
    return SharedImpl<Selector_List>();
  }
  Node before_a = Node::make_nil();
  Node before_b = Node::make_nil();
  if (!sequence_before_subject(a, before_a) || !sequence_before_subject(b, before_b)) {
    return SharedImpl<Selector_List>();
  }
  // The unified compound stays the subject: what comes before it in either chain is woven
  // in front of it.
  before_b.collection()->push_back(Node::make_selector(Complex_Selector(
      unified->span, DESCENDANT, unified, SharedImpl<Complex_Selector>(), SharedImpl<String>())));
  Node path = Node::make_collection();
  path.collection()->push_back(before_a);
  path.collection()->push_back(before_b);
  const Node woven = interleave_all(path);
  if (woven.collection()->empty()) {
    return SharedImpl<Selector_List>();
  }
  SharedImpl<Selector_List> result(new Selector_List(a.span, woven.collection()->size()));
  for (const Node& sequence : *woven.collection()) {
    result->append(node_to_selector(dedupe_selector_nodes(sequence)));
  }
  return result;
}

SharedImpl<Selector_List> unify(const Selector_List& list, const Selector_List& other) {
  SharedImpl<Selector_List> result(new Selector_List(list.span, 0));
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    for (const SharedImpl<Complex_Selector>& other_member : other.elements()) {
      const SharedImpl<Selector_List> unified = unify(*member, *other_member);
      if (unified) {
        result->concat(unified->elements());
      }
    }
  }
  return result;
}

} // namespace Quor

// Query nodes: construction, freeing and the parenthesis rule of supports conditions.
#include "ast/ast_queries.hpp"

#include <utility>

namespace Quor {

// Both references are moved into the node, so the caller gives up its pointers here, and the
// Interpolated flag becomes a plain bool. Value_Kind::NONE gives the node no value class of its
// own; the other constructors of this file follow the same pattern.
Media_Query_Expression::Media_Query_Expression(const Source_Range& span,
                                               SharedImpl<Expression> feature,
                                               SharedImpl<Expression> value,
                                               Interpolated interpolated)
    : Expression(span, Node_Kind::Media_Query_Expression, Value_Kind::NONE),
      feature(std::move(feature)), value(std::move(value)),
      is_interpolated(interpolated == Interpolated::Yes) {}

// A destructor's body runs before the members are destroyed, so both children are still held when
// release_child gets them. The other destructors here rely on the same order.
Media_Query_Expression::~Media_Query_Expression() {
  release_child(feature);
  release_child(value);
}

// The flags are scoped enums, so swapping them in a call does not compile. Nothing here rules out
// that both are set at once.
Media_Query::Media_Query(const Source_Range& span, SharedImpl<String> media_type,
                         std::size_t reserve, Negated negated, Restricted restricted)
    : Expression(span, Node_Kind::Media_Query, Value_Kind::NONE),
      Vectorized<Media_Query_Expression>(reserve), is_negated(negated == Negated::Yes),
      is_restricted(restricted == Restricted::Yes), media_type_(std::move(media_type)) {}

// The media type alone is released here; the feature expressions belong to the Vectorized base,
// whose destructor runs after this body.
Media_Query::~Media_Query() {
  release_child(media_type_);
}

void Media_Query::set_media_type(SharedImpl<String> media_type) {
  media_type_ = std::move(media_type);
}

// The answer for conditions that do not override the rule, which are declarations and
// interpolations: whatever stands inside them gets no parentheses from this test.
bool Supports_Condition::wants_parentheses(const SharedImpl<Supports_Condition>& operand) const {
  (void)operand;
  return false;
}

Supports_Operator::Supports_Operator(const Source_Range& span, SharedImpl<Supports_Condition> left,
                                     SharedImpl<Supports_Condition> right,
                                     Supports_Operator_Kind op)
    : Supports_Condition(span, Node_Kind::Supports_Operator), left(std::move(left)),
      right(std::move(right)), op(op) {}

Supports_Operator::~Supports_Operator() {
  release_child(left);
  release_child(right);
}

bool Supports_Operator::wants_parentheses(const SharedImpl<Supports_Condition>& operand) const {
  // A negation is bracketed under either operator, as in (not a) and b.
  if (exact_cast<Supports_Negation>(operand) != nullptr) {
    return true;
  }
  if (const Supports_Operator* inner = exact_cast<Supports_Operator>(operand)) {
    // A chain of one operator stays flat, as in a and b and c. An "or" inside an "and" compares
    // unequal and is bracketed, which keeps the grouping of the tree readable from the text.
    return inner->op != op;
  }
  return false;
}

Supports_Negation::Supports_Negation(const Source_Range& span,
                                     SharedImpl<Supports_Condition> condition)
    : Supports_Condition(span, Node_Kind::Supports_Negation), condition(std::move(condition)) {}

Supports_Negation::~Supports_Negation() {
  release_child(condition);
}

// An operator is bracketed whichever kind it is, since without the brackets the "not" would apply
// to its left side alone.
bool Supports_Negation::wants_parentheses(const SharedImpl<Supports_Condition>& operand) const {
  return exact_cast<Supports_Negation>(operand) != nullptr ||
         exact_cast<Supports_Operator>(operand) != nullptr;
}

Supports_Declaration::Supports_Declaration(const Source_Range& span, SharedImpl<Expression> feature,
                                           SharedImpl<Expression> value)
    : Supports_Condition(span, Node_Kind::Supports_Declaration), feature(std::move(feature)),
      value(std::move(value)) {}

Supports_Declaration::~Supports_Declaration() {
  release_child(feature);
  release_child(value);
}

Supports_Interpolation::Supports_Interpolation(const Source_Range& span,
                                               SharedImpl<Expression> value)
    : Supports_Condition(span, Node_Kind::Supports_Interpolation), value(std::move(value)) {}

Supports_Interpolation::~Supports_Interpolation() {
  release_child(value);
}

At_Root_Query::At_Root_Query(const Source_Range& span, SharedImpl<Expression> feature,
                             SharedImpl<Expression> value)
    : Expression(span, Node_Kind::At_Root_Query, Value_Kind::NONE), feature(std::move(feature)),
      value(std::move(value)) {}

At_Root_Query::~At_Root_Query() {
  release_child(feature);
  release_child(value);
}

} // namespace Quor

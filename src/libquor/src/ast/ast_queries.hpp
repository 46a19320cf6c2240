// The query nodes of "@media", "@supports" and "@at-root": media queries and their feature
// expressions, the supports conditions with the rule for parenthesising their operands, and
// at-root queries.
#pragma once

#include <cstddef>
#include <string_view>

#include "ast/ast.hpp"
#include "ast/ast_containers.hpp"
#include "ast/ast_values.hpp"

namespace Quor {

// Flags of a new media query or media feature expression.
enum class Negated { No, Yes };
enum class Restricted { No, Yes };
enum class Interpolated { No, Yes };

class Media_Query_Expression : public Expression {
public:
  // A null value stands for a feature written without one.
  Media_Query_Expression(const Source_Range& span, SharedImpl<Expression> feature,
                         SharedImpl<Expression> value, Interpolated interpolated);
  ~Media_Query_Expression() override;

  QUOR_ACCEPT_VISITORS
  Media_Query_Expression* copy() const override { return new Media_Query_Expression(*this); }

  SharedImpl<Expression> feature;
  SharedImpl<Expression> value;
  bool is_interpolated;
};

// One query of a media query list: an optional "not" or "only", a media type and the feature
// expressions joined by "and".
class Media_Query : public Expression, public Vectorized<Media_Query_Expression> {
public:
  // A null media type stands for a query of features only.
  Media_Query(const Source_Range& span, SharedImpl<String> media_type, std::size_t reserve,
              Negated negated, Restricted restricted);
  ~Media_Query() override;

  QUOR_ACCEPT_VISITORS
  Media_Query* copy() const override { return new Media_Query(*this); }

  const SharedImpl<String>& media_type() const { return media_type_; }
  void set_media_type(SharedImpl<String> media_type);

  // Written with "not".
  bool is_negated;
  // Written with "only".
  bool is_restricted;

private:
  SharedImpl<String> media_type_;
};

class Supports_Condition : public Expression {
public:
  Supports_Condition(const Source_Range& span, Node_Kind kind)
      : Expression(span, kind, Value_Kind::NONE) {}

  // Whether the writer puts the operand, a condition inside this one, in parentheses.
  virtual bool wants_parentheses(const SharedImpl<Supports_Condition>& operand) const;
};

// Two conditions joined by "and" or "or".
class Supports_Operator : public Supports_Condition {
public:
  Supports_Operator(const Source_Range& span, SharedImpl<Supports_Condition> left,
                    SharedImpl<Supports_Condition> right, Supports_Operator_Kind op);
  ~Supports_Operator() override;

  QUOR_ACCEPT_VISITORS
  Supports_Operator* copy() const override { return new Supports_Operator(*this); }

  // A negation always, an operator of the other kind (a and (b or c)); nothing else.
  bool wants_parentheses(const SharedImpl<Supports_Condition>& operand) const override;

  SharedImpl<Supports_Condition> left;
  SharedImpl<Supports_Condition> right;
  Supports_Operator_Kind op;
};

// "not" and a condition.
class Supports_Negation : public Supports_Condition {
public:
  Supports_Negation(const Source_Range& span, SharedImpl<Supports_Condition> condition);
  ~Supports_Negation() override;

  QUOR_ACCEPT_VISITORS
  Supports_Negation* copy() const override { return new Supports_Negation(*this); }

  // A negation or an operator: not (not a), not (a and b).
  bool wants_parentheses(const SharedImpl<Supports_Condition>& operand) const override;

  SharedImpl<Supports_Condition> condition;
};

// A feature test: (feature: value).
class Supports_Declaration : public Supports_Condition {
public:
  Supports_Declaration(const Source_Range& span, SharedImpl<Expression> feature,
                       SharedImpl<Expression> value);
  ~Supports_Declaration() override;

  QUOR_ACCEPT_VISITORS
  Supports_Declaration* copy() const override { return new Supports_Declaration(*this); }

  SharedImpl<Expression> feature;
  SharedImpl<Expression> value;
};

// A condition given wholly by interpolation.
class Supports_Interpolation : public Supports_Condition {
public:
  Supports_Interpolation(const Source_Range& span, SharedImpl<Expression> value);
  ~Supports_Interpolation() override;

  QUOR_ACCEPT_VISITORS
  Supports_Interpolation* copy() const override { return new Supports_Interpolation(*this); }

  SharedImpl<Expression> value;
};

// The query of "@at-root": "with" or "without", and the list of kinds it names.
class At_Root_Query : public Expression {
public:
  At_Root_Query(const Source_Range& span, SharedImpl<Expression> feature,
                SharedImpl<Expression> value);
  ~At_Root_Query() override;

  QUOR_ACCEPT_VISITORS
  At_Root_Query* copy() const override { return new At_Root_Query(*this); }

  // Whether an "@at-root" with this query leaves an enclosing statement of the kind named
  // ("rule", "media", "supports", or a directive's keyword without its "@"). Defined with the
  // at-root block's own test (ast_statements.cpp).
  bool excludes(std::string_view name) const;

  SharedImpl<Expression> feature;
  SharedImpl<Expression> value;
};

} // namespace Quor

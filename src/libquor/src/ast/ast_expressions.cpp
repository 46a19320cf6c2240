// Expression, argument and parameter nodes: hashes, equality, flags and the order checks of
// argument and parameter lists.
#include "ast/ast_expressions.hpp"

#include <utility>
#include <vector>

#include "ast/backtrace.hpp"
#include "ast/exceptions.hpp"
#include "base/hashing.hpp"

namespace Quor {

namespace {

// Computes hashes, equality and flags for expressions that are still to be evaluated and for
// argument and parameter lists. Hashes build on those of the children, an absent child counting as
// 0, and are kept in the node with 0 meaning "not computed yet"; variables hash their name afresh
// instead. Equality needs the other side to be of the same class and then compares names and
// children. The lists grow through Vectorized's append, which stores an element and then calls
// on_added, where the flags left by earlier elements decide whether the new one may stand there.
uint32_t hash_of(const SharedImpl<Expression>& node) {
  return node ? node->hash() : 0;
}

// Operands that are both absent count as equal.
bool same_operand(const SharedImpl<Expression>& a, const SharedImpl<Expression>& b) {
  // One absent operand alone makes the pair differ; past this test both handles can be
  // dereferenced.
  if (!a || !b) {
    return !a && !b;
  }
  return *a == *b;
}

} // namespace

// --- Binary_Expression ----------------------------------------------------------------------

std::string_view operator_symbol(Binary_Operator op) {
  switch (op) {
  case OPERATOR_AND:
    return "&&";
  case OPERATOR_OR:
    return "||";
  case OPERATOR_EQUAL:
    return "==";
  case OPERATOR_NOT_EQUAL:
    return "!=";
  case OPERATOR_GREATER:
    return ">";
  case OPERATOR_GREATER_EQUAL:
    return ">=";
  case OPERATOR_LESS:
    return "<";
  case OPERATOR_LESS_EQUAL:
    return "<=";
  case OPERATOR_ADD:
    return "+";
  case OPERATOR_SUBTRACT:
    return "-";
  case OPERATOR_MULTIPLY:
    return "*";
  case OPERATOR_DIVIDE:
    return "/";
  case OPERATOR_MODULO:
    return "%";
  case OPERATOR_COUNT:
    return "[OPS]";
  }
  return "invalid";
}

Binary_Expression::Binary_Expression(const Source_Range& span, const Operator_Spec& op,
                                     SharedImpl<Expression> left, SharedImpl<Expression> right)
    : PreValue(span, Node_Kind::Binary_Expression, Value_Kind::NONE), op_(op),
      left_(std::move(left)), right_(std::move(right)) {}

Binary_Expression::~Binary_Expression() {
  release_child(left_);
  release_child(right_);
}

// Operator chains nest as deep as the input's chains are long, so the walks over nested
// operations below use work lists instead of recursion.

uint32_t Binary_Expression::hash() const {
  if (hash_cache != 0) {
    return hash_cache;
  }
  // Post-order: an operation's hash is computed once the nested operations have theirs.
  struct Step {
    // Borrowed pointer: the handles in the parent operation keep the node alive during the walk.
    const Binary_Expression* node;
    bool operands_queued;
  };
  std::vector<Step> steps{{this, false}};
  while (!steps.empty()) {
    // Each step comes to the top twice: the first time it queues its operands and stays, the
    // second time, with those finished, it is hashed and removed.
    if (!steps.back().operands_queued) {
      steps.back().operands_queued = true;
      // The pointer is copied out because the push_back below may reallocate the list, which would
      // leave a reference to its last step dangling.
      const Binary_Expression* node = steps.back().node;
      for (const SharedImpl<Expression>* operand : {&node->right_, &node->left_}) {
        const Binary_Expression* nested = exact_cast<const Binary_Expression>(operand->ptr());
        // Operands of other classes are not queued; hash_of calls their own hash further down.
        // Nested operations that already have a cached hash are skipped, so shared subtrees are
        // not walked again.
        if (nested != nullptr && nested->hash_cache == 0) {
          steps.push_back({nested, false});
        }
      }
      continue;
    }
    const Binary_Expression* node = steps.back().node;
    steps.pop_back();
    const uint32_t h =
        hash_combine(hash_uint32(static_cast<uint32_t>(node->op_.kind)), hash_of(node->left_));
    // The combination is made in a fixed order of operator, left and right. If the result happens
    // to be 0 it reads as not computed, and the next call works it out again to the same value.
    node->hash_cache = hash_combine(h, hash_of(node->right_));
  }
  return hash_cache;
}

// Works through pairs of nodes that must match, starting with the two whole expressions, and stops
// at the first pair that differs. An empty list means that no pair differed.
bool Binary_Expression::operator==(const Expression& other) const {
  std::vector<std::pair<const Expression*, const Expression*>> pending{{this, &other}};
  while (!pending.empty()) {
    const auto [mine, theirs] = pending.back();
    pending.pop_back();
    if (mine == nullptr || theirs == nullptr) {
      // At least one side is null here, so the pointers are the same just when both operands are
      // absent.
      if (mine != theirs) {
        return false;
      }
      continue;
    }
    const Binary_Expression* a = exact_cast<const Binary_Expression>(mine);
    if (a == nullptr) {
      // A leaf on this side is compared by its own class's equality, which also decides what
      // happens when the other side is an operation.
      if (!(*mine == *theirs)) {
        return false;
      }
      continue;
    }
    const Binary_Expression* b = exact_cast<const Binary_Expression>(theirs);
    if (b == nullptr) {
      return false;
    }
    // The right pair goes in first so that the left pair is taken out first, and operands are
    // compared from left to right.
    pending.emplace_back(a->right_.ptr(), b->right_.ptr());
    pending.emplace_back(a->left_.ptr(), b->left_.ptr());
  }
  return true;
}

// Nested operations are marked by this loop and not by a call to their own mark_delayed, so the
// call depth does not grow with the chain. Operands of other classes get the virtual call, which
// lets them pass the flag on to their children.
void Binary_Expression::mark_delayed(bool delayed) {
  std::vector<Expression*> pending{this};
  while (!pending.empty()) {
    Expression* node = pending.back();
    pending.pop_back();
    Binary_Expression* binary = exact_cast<Binary_Expression>(node);
    if (binary == nullptr) {
      node->mark_delayed(delayed);
      continue;
    }
    for (Expression* operand : {binary->right_.ptr(), binary->left_.ptr()}) {
      if (operand != nullptr) {
        pending.push_back(operand);
      }
    }
    binary->is_delayed = delayed;
  }
}

// Looks at the two outer edges only: for (a + b) + c that means a and c, while b in the middle is
// not asked.
bool Binary_Expression::carries_interpolant() const {
  return has_left_interpolant() || has_right_interpolant();
}

// Follows the left operands down until an operation is itself marked as interpolant or the
// leftmost operand is no operation. In (a + b) + c the walk goes from the sum to a + b and then
// asks a. An absent leftmost operand answers false.
bool Binary_Expression::has_left_interpolant() const {
  const Binary_Expression* node = this;
  while (!node->is_interpolant) {
    const Expression* left = node->left_.ptr();
    const Binary_Expression* next = exact_cast<const Binary_Expression>(left);
    if (next == nullptr) {
      return left != nullptr && left->has_left_interpolant();
    }
    node = next;
  }
  return true;
}

// The mirror image of has_left_interpolant: a + (b + c) is followed down to c, whose own answer
// counts.
bool Binary_Expression::has_right_interpolant() const {
  const Binary_Expression* node = this;
  while (!node->is_interpolant) {
    const Expression* right = node->right_.ptr();
    const Binary_Expression* next = exact_cast<const Binary_Expression>(right);
    if (next == nullptr) {
      return right != nullptr && right->has_right_interpolant();
    }
    node = next;
  }
  return true;
}

// --- Unary_Expression -----------------------------------------------------------------------

std::string_view unary_symbol(Unary_Operator op) {
  switch (op) {
  case UNARY_PLUS:
    return "+";
  case UNARY_SLASH:
    return "/";
  case UNARY_MINUS:
  case UNARY_NOT:
    // Leaves the switch for the shared "-" below, which also answers codes that match no case.
    break;
  }
  return "-";
}

Unary_Expression::Unary_Expression(const Source_Range& span, Unary_Operator op,
                                   SharedImpl<Expression> operand)
    : Expression(span, Node_Kind::Unary_Expression, Value_Kind::NONE), op_(op),
      operand_(std::move(operand)) {}

Unary_Expression::~Unary_Expression() {
  release_child(operand_);
}

uint32_t Unary_Expression::hash() const {
  if (hash_cache == 0) {
    hash_cache = hash_combine(hash_uint32(static_cast<uint32_t>(op_)), hash_of(operand_));
  }
  return hash_cache;
}

bool Unary_Expression::operator==(const Expression& other) const {
  const Unary_Expression* unary = exact_cast<const Unary_Expression>(&other);
  return unary != nullptr && same_operand(operand_, unary->operand_);
}

SharedImpl<Expression> Unary_Expression::set_operand(SharedImpl<Expression> operand) {
  operand_ = std::move(operand);
  // The cached hash covered the former operand. Only this node's cache is cleared; a parent that
  // has already cached its hash keeps that value.
  hash_cache = 0;
  // Answers the member, since the parameter has been moved from.
  return operand_;
}

// --- Argument and Arguments -----------------------------------------------------------------

Argument::Argument(const Source_Range& span, SharedImpl<Expression> value, std::string_view name,
                   Rest rest, Keyword keyword)
    : Expression(span, Node_Kind::Argument, Value_Kind::NONE), is_rest_argument(rest == Rest::Yes),
      is_keyword_argument(keyword == Keyword::Yes), value_(std::move(value)), name_(name) {
  // Tests the member because the parameter was moved into it. The nesting is read once here, so
  // nesting() needs no walk into the value later.
  if (value_) {
    nesting_ = value_->nesting();
  }
  // Throwing here means that no Argument comes into being: its destructor does not run, and the
  // members already built are destroyed one by one.
  if (!name_.empty() && is_rest_argument) {
    raise_syntax_error("variable-length argument may not be passed by name", span);
  }
}

Argument::~Argument() {
  release_child(value_);
}

// Covers name and value, the same two parts that equality compares. The rest and keyword flags
// enter neither.
uint32_t Argument::hash() const {
  if (hash_cache == 0) {
    hash_cache = hash_combine(hash_bytes(name_), hash_of(value_));
  }
  return hash_cache;
}

bool Argument::operator==(const Expression& other) const {
  const Argument* argument = exact_cast<const Argument>(&other);
  return argument != nullptr && name_ == argument->name_ && same_operand(value_, argument->value_);
}

void Argument::mark_delayed(bool delayed) {
  if (value_) {
    value_->mark_delayed(delayed);
  }
  is_delayed = delayed;
}

Arguments::Arguments(const Source_Range& span)
    : Expression(span, Node_Kind::Arguments, Value_Kind::NONE) {}

void Arguments::mark_delayed(bool delayed) {
  for (const SharedImpl<Argument>& argument : elements_) {
    // Needs no null test, because append drops null handles before they reach the list.
    argument->mark_delayed(delayed);
  }
  is_delayed = delayed;
}

// Calls list positional arguments first, then named ones, then at most one variable-length
// argument, then at most one keyword argument.
void Arguments::on_added(const SharedImpl<Argument>& argument) {
  const Source_Range& at = argument->span;
  // The name is tested first, which cannot hide a variable-length argument, as the constructor
  // refuses one with a name. Each branch sets its flag after its checks, so a refused argument
  // leaves the flags as they were.
  if (!argument->name().empty()) {
    if (has_keyword_argument) {
      raise_syntax_error("named arguments must precede variable-length argument", at);
    }
    has_named_arguments = true;
  } else if (argument->is_rest_argument) {
    if (has_rest_argument) {
      raise_syntax_error("functions and mixins may only be called with one variable-length "
                         "argument",
                         at);
    }
    if (has_keyword_argument) {
      raise_syntax_error("only keyword arguments may follow variable arguments", at);
    }
    has_rest_argument = true;
  } else if (argument->is_keyword_argument) {
    if (has_keyword_argument) {
      raise_syntax_error("functions and mixins may only be called with one keyword argument", at);
    }
    has_keyword_argument = true;
  } else {
    if (has_rest_argument) {
      raise_syntax_error("ordinal arguments must precede variable-length arguments", at);
    }
    // For f($a: 1, 2) the first argument set has_named_arguments, so the plain 2 ends here with an
    // error at its own position.
    if (has_named_arguments) {
      raise_syntax_error("ordinal arguments must precede named arguments", at);
    }
  }
}

// --- Function_Call, Function_Call_Schema, Variable ------------------------------------------

Function_Call::Function_Call(const Source_Range& span, std::string_view name,
                             SharedImpl<Arguments> arguments)
    : PreValue(span, Node_Kind::Function_Call, Value_Kind::FUNCTION_CALL), name_(name),
      arguments_(std::move(arguments)) {}

Function_Call::~Function_Call() {
  release_child(arguments_);
  release_child(function);
}

uint32_t Function_Call::hash() const {
  if (hash_cache == 0) {
    uint32_t h = hash_bytes(name_);
    // A missing list adds nothing, just like an empty one, in line with equality, which counts
    // both as zero arguments.
    if (arguments_) {
      for (const SharedImpl<Argument>& argument : arguments_->elements()) {
        h = hash_combine(h, argument->hash());
      }
    }
    hash_cache = h;
  }
  return hash_cache;
}

// Arguments are compared by position, so f($a: 1, $b: 2) differs from f($b: 2, $a: 1). The
// function value, via_call and cookie are not compared.
bool Function_Call::operator==(const Expression& other) const {
  const Function_Call* call = exact_cast<const Function_Call>(&other);
  if (call == nullptr || name_ != call->name_) {
    return false;
  }
  const std::size_t count = arguments_ ? arguments_->length() : 0;
  const std::size_t other_count = call->arguments_ ? call->arguments_->length() : 0;
  if (count != other_count) {
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Reached only with a count above zero, and equal counts then mean that both lists exist.
    if (!(*arguments_->at(i) == *call->arguments_->at(i))) {
      return false;
    }
  }
  return true;
}

Function_Call_Schema::Function_Call_Schema(const Source_Range& span, SharedImpl<String> name,
                                           SharedImpl<Arguments> arguments)
    : Expression(span, Node_Kind::Function_Call_Schema, Value_Kind::STRING), name(std::move(name)),
      arguments(std::move(arguments)) {}

Function_Call_Schema::~Function_Call_Schema() {
  release_child(name);
  release_child(arguments);
}

Variable::Variable(const Source_Range& span, std::string_view name)
    : PreValue(span, Node_Kind::Variable, Value_Kind::VARIABLE), name_(name) {}

uint32_t Variable::hash() const {
  return hash_bytes(name_);
}

bool Variable::operator==(const Expression& other) const {
  const Variable* variable = exact_cast<const Variable>(&other);
  return variable != nullptr && name_ == variable->name_;
}

// --- Parameter and Parameters ---------------------------------------------------------------

Parameter::Parameter(const Source_Range& span, std::string_view name,
                     SharedImpl<Expression> default_value, Rest rest)
    : AST_Node(span, Node_Kind::Parameter), default_value(std::move(default_value)),
      is_rest_parameter(rest == Rest::Yes), name_(name) {}

Parameter::~Parameter() {
  release_child(default_value);
}

Parameters::Parameters(const Source_Range& span) : AST_Node(span, Node_Kind::Parameters) {}

// Definitions list required parameters first, then optional ones, then at most one
// variable-length parameter.
void Parameters::on_added(const SharedImpl<Parameter>& parameter) {
  const Source_Range& at = parameter->span;
  // A default value decides first: a parameter that has one is treated as optional even if its
  // rest flag is set.
  if (parameter->default_value) {
    if (has_rest_parameter) {
      raise_syntax_error("optional parameters may not be combined with variable-length parameters",
                         at);
    }
    has_optional_parameters = true;
  } else if (parameter->is_rest_parameter) {
    if (has_rest_parameter) {
      raise_syntax_error("functions and mixins cannot have more than one variable-length parameter",
                         at);
    }
    has_rest_parameter = true;
  } else {
    if (has_rest_parameter) {
      raise_syntax_error("required parameters must precede variable-length parameters", at);
    }
    // ($a, $b: 1, $c...) passes every check, while in ($a: 1, $b) the first parameter sets
    // has_optional_parameters and $b is refused here.
    if (has_optional_parameters) {
      raise_syntax_error("required parameters must precede optional parameters", at);
    }
  }
}

} // namespace Quor

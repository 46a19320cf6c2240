// The evaluator: its construction, the current scope and print options, and the handlers of
// blocks, assignments, "@return", comments, lists and maps.
#include "eval/eval.hpp"

#include <cstddef>
#include <string>

#include "ast/exceptions.hpp"
#include "base/flag_guard.hpp"
#include "eval/compile_state.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

// The position of the shared Booleans, which belong to no source.
Source_Range no_position() {
  return Source_Range("[NA]", nullptr, Source_Point(0, 0, Source_Point::none), Line_Column());
}

// The position of `written` is added to the trace list before the throw, so the error carries it.
// `map` is the map that holds the clash, while `written` is the expression to point at, which may
// be another node.
[[noreturn]] void raise_duplicate_key(Backtraces& traces, const Map& map,
                                      const Expression& written) {
  traces.emplace_back(written.span);
  throw Exception::DuplicateKeyError(traces, map, written);
}

} // namespace

SharedImpl<Expression> undelayed(const SharedImpl<Expression>& expression, bool clear_expanded) {
  if (Binary_Expression* binary = exact_cast<Binary_Expression>(expression)) {
    // The operands are passed false whatever the caller asked for: they lose their delayed flags
    // but keep their expanded ones. Only the outermost node can lose its expanded flag.
    SharedImpl<Expression> left = undelayed(binary->left(), false);
    SharedImpl<Expression> right = undelayed(binary->right(), false);
    // An operand that needs no change comes back as the same node, so comparing the handles tells
    // whether anything below was replaced. An unchanged tree is returned without a copy.
    if (left == binary->left() && right == binary->right() && !binary->is_delayed &&
        !(clear_expanded && binary->is_expanded)) {
      return expression;
    }
    SharedImpl<Binary_Expression> copy(
        new Binary_Expression(binary->span, binary->op(), std::move(left), std::move(right)));
    copy->is_interpolant = binary->is_interpolant;
    copy->is_expanded = binary->is_expanded && !clear_expanded;
    return copy;
  }
  // A null handle is returned as it is, which also covers a missing operand in the recursion
  // above.
  if (!expression || (!expression->is_delayed && !(clear_expanded && expression->is_expanded))) {
    return expression;
  }
  SharedImpl<Expression> copy(expression->copy());
  copy->is_delayed = false;
  if (clear_expanded) {
    copy->is_expanded = false;
  }
  return copy;
}

// The context and the trace list are references shared with the owner, so the evaluator must not
// be used after its owner is gone. The two Booleans are made once here and handed out by number
// comparisons.
Eval::Eval(Expand& owner)
    : owner(owner), context(owner.context), traces(owner.traces),
      true_value(new Boolean(no_position(), true)), false_value(new Boolean(no_position(), false)) {
}

Eval::~Eval() = default;

SharedImpl<Expression> Eval::evaluate(const SharedImpl<Expression>& expression) {
  return evaluate(expression.ptr());
}

// Handlers return raw pointers, some of them just released by detach(), so the result goes into a
// handle at once.
SharedImpl<Expression> Eval::evaluate(Expression* expression) {
  if (expression == nullptr) {
    return {};
  }
  return SharedImpl<Expression>(expression->accept(this));
}

SharedImpl<Expression> Eval::evaluate_comment_text(const SharedImpl<Expression>& text) {
  Flag_Guard comment_guard(in_comment);
  in_comment = true;
  return evaluate(text);
}

SharedImpl<AST_Node> read_evaluated_text(Compile_State& context, Backtraces& traces,
                                         std::string_view text, const Source_Range& span,
                                         const std::function<SharedImpl<AST_Node>(Parser&)>& read) {
  // The parser must run over the kept copy, not over `text`, which may not outlive the call. The
  // view is measured up to the terminating null character of that copy.
  const char* kept = context.keep_text(text);
  Parser parser = Parser::over_text(std::string_view(kept), context, traces, nullptr, span);
  try {
    return read(parser);
  } catch (const Exception::InvalidQuor& error) {
    // The new error takes over the message but has the position in the source instead of the one
    // in the evaluated text. Other exceptions pass through unchanged.
    traces.emplace_back(span);
    throw Exception::InvalidQuor(span, traces, error.what());
  }
}

// Looked up afresh on each call, so that it follows the owner's stack as scopes come and go. The
// stack must hold a scope.
Name_Scope& Eval::scope() const {
  return *owner.current_scope();
}

Quor_Print_Options Eval::print_options() const {
  Quor_Print_Options options = context.print_options();
  if (in_message) {
    options.output_style = STYLE_DEPTH_INDENTED;
  }
  return options;
}

// The first statement that yields a node ends the block, and those after it do not run. Null tells
// the caller that the block ran to its end without a return.
Expression* Eval::operator()(Block* block) {
  // Only "@return" yields a node, directly or through a control directive that runs one.
  for (const SharedImpl<Statement>& statement : block->elements()) {
    if (Expression* result = statement->accept(this)) {
      return result;
    }
  }
  return nullptr;
}

// The value is handed over as a callback, so it is evaluated only if assign_variable asks for it.
// The null result lets the enclosing block go on.
Expression* Eval::operator()(Assignment* assignment) {
  assign_variable(scope(), assignment->variable, assignment->is_default, assignment->is_global,
                  [&] { return SharedImpl<AST_Node>(evaluate(assignment->value)); });
  return nullptr;
}

// The node returned here is what stops the loop of the block handler. detach() lets it outlive the
// local handle.
Expression* Eval::operator()(Return* result) {
  return evaluate(result->value).detach();
}

Expression* Eval::operator()(Comment*) {
  return nullptr;
}

Expression* Eval::operator()(List* list) {
  if (list->separator() == SEPARATOR_HASH) {
    // A map literal: the parser delivers its keys and values alternately.
    const std::size_t pairs = list->length() / 2;
    SharedImpl<Map> map(new Map(list->span, pairs));
    // Six elements make three pairs, the last read from indices 4 and 5.
    for (std::size_t i = 0; i < pairs; ++i) {
      SharedImpl<Expression> key = evaluate(list->at(2 * i));
      SharedImpl<Expression> value = evaluate(list->at(2 * i + 1));
      if (!key->is_delayed) {
        // The key may be a literal of the source, which keeps its flags.
        key = SharedImpl<Expression>(key->copy());
        key->is_delayed = true;
      }
      map->insert(key, value);
    }
    // The check runs on evaluated keys, so two different expressions with the same value count as
    // duplicates.
    if (map->duplicate_key()) {
      raise_duplicate_key(traces, *map, *list);
    }
    map->is_interpolant = list->is_interpolant;
    // The new map goes through the map handler, whose result is marked expanded.
    return evaluate(map.ptr()).detach();
  }
  // An expanded list has been evaluated before and is returned as the same node. Whoever needs it
  // evaluated again must clear the flag first, as undelayed() can.
  if (list->is_expanded) {
    return list;
  }
  SharedImpl<List> result(new List(list->span, list->length(), list->separator(),
                                   list->is_arglist ? Arglist::Yes : Arglist::No,
                                   list->is_bracketed() ? Bracketed::Yes : Bracketed::No));
  for (const SharedImpl<Expression>& element : list->elements()) {
    result->append(evaluate(element));
  }
  result->is_interpolant = list->is_interpolant;
  result->from_selector = list->from_selector;
  result->is_expanded = true;
  return result.detach();
}

Expression* Eval::operator()(Map* map) {
  if (map->is_expanded) {
    return map;
  }
  // Keys are checked twice: here as they stand, and again after evaluation, when keys that
  // differed before may have become equal. Both errors point at the original map.
  if (map->duplicate_key()) {
    raise_duplicate_key(traces, *map, *map);
  }
  SharedImpl<Map> result(new Map(map->span, map->length()));
  for (const SharedImpl<Expression>& key : map->keys()) {
    SharedImpl<Expression> evaluated_key = evaluate(key);
    SharedImpl<Expression> value = map->at(key);
    if (value) {
      result->insert(evaluated_key, evaluate(value));
    }
  }
  if (result->duplicate_key()) {
    raise_duplicate_key(traces, *result, *map);
  }
  result->is_expanded = true;
  return result.detach();
}

} // namespace Quor

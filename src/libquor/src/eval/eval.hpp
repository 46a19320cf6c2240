// Quor::Eval, the expression evaluator: turns expressions into values.
//
// A visitor whose handlers return an expression node: evaluating a node is calling its accept
// with the evaluator and taking a handle on the node that comes back. Values, and every class
// without a handler, evaluate to themselves; handlers that compute something return new
// nodes and never change the parsed tree or a value that other places share (a variable's
// stored value, a literal of the source), so a parsed construct reads the same however often
// it is evaluated. Every Quor::Expand owns one evaluator, which has no scope of its own: the
// current scope is the top of the owner's scope stack. Function bodies are run by the
// evaluator alone, which is why it also has handlers for the statements a function body may
// hold.
//
// Handlers split by area: eval.cpp (blocks, assignments, lists, maps), eval_calls.cpp
// (function calls), eval_binary.cpp
// (binary operators), eval_strings.cpp (variables, strings, interpolation), eval_unary.cpp
// (unary operators, arguments, queries) and eval_selectors.cpp (selectors).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ast/ast_statements.hpp"
#include "ast/backtrace.hpp"
#include "ast/operation.hpp"
#include "base/print_options.hpp"

namespace Quor {

class Compile_State;
class Expand;
class Name_Scope;
class Parser;

namespace Testing {
class Expand_Access;
}

class Eval : public Operation_CRTP<Expression*, Eval> {
public:
  explicit Eval(Expand& owner);
  ~Eval() override;
  Eval(const Eval&) = delete;
  Eval& operator=(const Eval&) = delete;

  using Operation_CRTP<Expression*, Eval>::operator();

  // eval.cpp
  Expression* operator()(Block* block) override;
  Expression* operator()(Assignment* assignment) override;
  Expression* operator()(Return* result) override;
  Expression* operator()(Comment* comment) override;
  Expression* operator()(List* list) override;
  Expression* operator()(Map* map) override;

  // eval_control.cpp
  Expression* operator()(If* condition) override;
  Expression* operator()(For* loop) override;
  Expression* operator()(Each* loop) override;
  Expression* operator()(While* loop) override;
  Expression* operator()(Warning* warning) override;
  Expression* operator()(Error* error) override;
  Expression* operator()(Debug* debug) override;

  // eval_calls.cpp. A call that no function answers is plain CSS text.
  Expression* operator()(Function_Call* call) override;
  Expression* operator()(Function_Call_Schema* call) override;

  // eval_binary.cpp
  Expression* operator()(Binary_Expression* expression) override;

  // eval_strings.cpp
  Expression* operator()(Variable* variable) override;
  Expression* operator()(String_Schema* schema) override;
  Expression* operator()(String_Quoted* string) override;

  // eval_unary.cpp
  Expression* operator()(Unary_Expression* expression) override;
  Expression* operator()(Argument* argument) override;
  Expression* operator()(Arguments* arguments) override;
  Expression* operator()(Media_Query* query) override;
  Expression* operator()(Media_Query_Expression* expression) override;
  Expression* operator()(At_Root_Query* query) override;
  Expression* operator()(Supports_Operator* condition) override;
  Expression* operator()(Supports_Negation* condition) override;
  Expression* operator()(Supports_Declaration* condition) override;
  Expression* operator()(Supports_Interpolation* condition) override;

  // eval_selectors.cpp
  Expression* operator()(Selector_List* list) override;
  Expression* operator()(Complex_Selector* selector) override;
  Expression* operator()(Compound_Selector* compound) override;
  Expression* operator()(Wrapped_Selector* selector) override;
  Expression* operator()(Parent_Selector* selector) override;
  Expression* operator()(Selector_Schema* schema) override;

  // Every other class evaluates to itself; a node that is no expression to null.
  template <class T> Expression* unhandled(T* node) { return subclass_cast<Expression>(node); }

  // The evaluation of `expression`, in a handle; null gives null.
  SharedImpl<Expression> evaluate(const SharedImpl<Expression>& expression);
  SharedImpl<Expression> evaluate(Expression* expression);
  // The evaluation of a comment's text, whose line breaks are kept.
  SharedImpl<Expression> evaluate_comment_text(const SharedImpl<Expression>& text);

  // The scope that names are read from and written to: the top of the owner's scope stack.
  Name_Scope& scope() const;
  // A copy of the job's print options, which a text conversion may change for itself without
  // changing them for the rest of the compile.
  Quor_Print_Options print_options() const;

  // Appends the text of the evaluated `value` to `text` as interpolation writes it in
  // `options`: quotes of interpolated strings dropped, nulls left out, argument lists in
  // parentheses; a number whose units do not reduce to one numerator unit throws
  // Exception::InvalidValue.
  void interpolate_text(std::string& text, const SharedImpl<Expression>& value, bool into_quotes,
                        bool was_interpolant, const Quor_Print_Options& options);

  // The backtrace list of the compile, which the calls and the errors of evaluation extend.
  Backtraces& backtraces() const { return traces; }

private:
  friend class Testing::Expand_Access;

  Expand& owner;
  Compile_State& context;
  Backtraces& traces;
  // Set while the operands of a comparison are evaluated: stored values are then evaluated
  // afresh, and not written back.
  bool re_evaluating = false;
  // Set while the message of "@warn", "@error" or "@debug" is evaluated, which is written in
  // the nested output style whatever the job's style is.
  bool in_message = false;
  // Set while the text of a comment is evaluated; its line breaks are kept.
  bool in_comment = false;
  // Set while the text of an interpolated selector is evaluated.
  bool in_selector_schema = false;
  // The results of comparisons between two numbers, shared by every such comparison.
  SharedImpl<Boolean> true_value;
  SharedImpl<Boolean> false_value;

  // eval_control.cpp: hands the evaluated `message` of `statement` to the custom C function
  // `name` ("@warn", "@error", "@debug") when the scope chain holds one, and answers whether it
  // did. A "@error" function that answers an error value fails the compile with it.
  bool message_hook_answers(const char* name, const Statement& statement,
                            const SharedImpl<Expression>& message);
  // eval_unary.cpp: the evaluation of arguments without a rest or keyword argument; with
  // Undelay::Yes, of their values with the delayed flags cleared first, as a function call
  // passes them.
  enum class Undelay { No, Yes };
  Expression* evaluate_plain_arguments(Arguments& arguments, Undelay undelay);
  // eval_calls.cpp: the arguments of a call evaluated as the called function takes them, the
  // string of a call that no function answers, and the result of a C function called with the
  // arguments bound in `call_scope`.
  SharedImpl<Arguments> call_arguments(const Function_Call& call, const std::string& key);
  Expression* plain_css_call(const Function_Call& call);
  SharedImpl<Expression> call_c_function(const Function_Call& call, const Definition& definition,
                                         const Name_Scope& call_scope);

  // The evaluation of `expression` whose left operand, when given, is already evaluated.
  SharedImpl<Expression> evaluate_binary(Binary_Expression& expression,
                                         SharedImpl<Expression> left);
};

// `expression` with its delayed flags cleared, and its expanded flag too when asked: the node
// itself when no flag has to change, else a copy, since the node may be a variable's stored
// value or a literal of the source, which other places share. A binary expression's operands
// are treated alike.
SharedImpl<Expression> undelayed(const SharedImpl<Expression>& expression, bool clear_expanded);

// A new argument with the name, the position and the rest and keyword flags of `argument`,
// holding `value`.
SharedImpl<Argument> argument_with_value(const Argument& argument, SharedImpl<Expression> value);

// `arguments` with each argument replaced by what `replace` makes of it, in a new list made only
// once an argument changes, which shares the arguments before it; null when none changes.
template <class Replace>
SharedImpl<Arguments> arguments_replaced(const Arguments& arguments, Replace replace) {
  const Node_Vector<Argument>& elements = arguments.elements();
  SharedImpl<Arguments> result;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    SharedImpl<Argument> replaced = replace(elements[i]);
    if (!result && replaced == elements[i]) {
      continue;
    }
    if (!result) {
      result = new Arguments(arguments.span);
      result->reserve(elements.size());
      for (std::size_t kept = 0; kept < i; ++kept) {
        result->append(elements[kept]);
      }
    }
    result->append(replaced);
  }
  return result;
}

// The selector list that `text`, the evaluated text of `schema`, reads as again, built without
// a parser when the text is one compound of plain names: "&" first or not at all, an element
// name or a suffix glued to the "&", classes, ids and pseudo-classes without arguments, all in
// ASCII letters, digits, '-' and '_'. The nodes, texts, ranges and flags are those the parser
// gives, their ranges pointing into a copy of the text that `context` keeps. Null, with
// nothing kept, for any other text, which only the parser reads right.
SharedImpl<Selector_List> plain_compound_selector(Compile_State& context, std::string_view text,
                                                  const Selector_Schema& schema);

// An evaluated text (an interpolated selector, a media query list) read again by `read` with a
// parser over a copy of it, which the compile context keeps until the compile ends: the nodes
// read from it point into it. A syntax error of the text is raised again at `span`, where the
// text came from, so that its message quotes the source line.
SharedImpl<AST_Node> read_evaluated_text(Compile_State& context, Backtraces& traces,
                                         std::string_view text, const Source_Range& span,
                                         const std::function<SharedImpl<AST_Node>(Parser&)>& read);

} // namespace Quor

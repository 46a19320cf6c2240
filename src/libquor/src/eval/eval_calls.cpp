// Function calls: the depth limit, the decision whether a call is plain CSS text, and the text
// of a plain-CSS call with its evaluated arguments; calls with interpolated names.
#include <string>

#include "eval/eval.hpp"
#include "eval/scope.hpp"
#include "parse/lexer.hpp"

namespace Quor {
namespace {

// More backtrace entries than this stop a call: a recursion that never ends.
constexpr std::size_t max_call_depth = 1024;

// The name a function is stored under: every "_" read as "-".
std::string lookup_name(const std::string& name) {
  std::string normalized = name;
  for (char& c : normalized) {
    if (c == '_') {
      c = '-';
    }
  }
  return normalized;
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The special CSS functions keep their argument text: calc() with or without a vendor prefix,
// and expression() and progid: after an optional vendor prefix ("-ms-").
bool is_special_function(const std::string& name) {
  const char* text = name.c_str();
  if (Matchers::calc_keyword(text) != nullptr) {
    return true;
  }
  if (text[0] == '-' && is_ascii_letter(text[1])) {
    const char* after = text + 1;
    while (is_ascii_letter(*after)) {
      ++after;
    }
    if (*after == '-') {
      text = after + 1;
    }
  }
  return Matchers::expression_keyword(text) != nullptr || Matchers::progid_name(text) != nullptr;
}

} // namespace

Expression* Eval::operator()(Function_Call* call) {
  if (traces.size() > max_call_depth) {
    raise_syntax_error_traced(
        traces, "Stack depth exceeded max of " + std::to_string(max_call_depth), call->span);
  }
  const std::string name = lookup_name(call->name());
  const bool defined = scope().contains(name + "[f]");
  if (defined && (call->via_call || !is_special_function(name))) {
    raise_not_supported(traces, *call, "calls of defined functions");
  }
  if (scope().contains("*[f]")) {
    raise_not_supported(traces, *call, "custom C functions");
  }
  for (const SharedImpl<Argument>& argument : call->arguments()->elements()) {
    const List* list = exact_cast<List>(argument->value());
    if (list != nullptr && list->size() == 0) {
      raise_syntax_error_traced(traces, "() isn't a valid CSS value.", call->span);
    }
  }
  SharedImpl<Expression> arguments = evaluate(call->arguments());
  SharedImpl<Function_Call> css(new Function_Call(
      call->span, call->name(), SharedImpl<Arguments>(static_cast<Arguments*>(arguments.ptr()))));
  if (css->arguments()->has_named_arguments) {
    raise_syntax_error_traced(
        traces, "Function " + call->name() + " doesn't support keyword arguments", call->span);
  }
  SharedImpl<String_Quoted> result(new String_Quoted(call->span, css->to_text(print_options()), 0,
                                                     Keep_Escapes::No, Skip_Unquoting::No,
                                                     Strict_Unquote::Yes, Css_Text::No));
  result->is_interpolant = call->is_interpolant;
  return result.detach();
}

Expression* Eval::operator()(Function_Call_Schema* call) {
  SharedImpl<String_Schema> text(new String_Schema(call->span, 2, Css_Text::Yes));
  text->append(evaluate(call->name.ptr()));
  text->append(evaluate(call->arguments.ptr()));
  return evaluate(text.ptr()).detach();
}

} // namespace Quor

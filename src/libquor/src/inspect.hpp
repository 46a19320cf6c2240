// Quor::Inspect, the text writer: the text form of any node, in messages, in the source-like
// and debug forms, and (through Quor::Output, which derives it) in the CSS output itself.
//
// Inspect is a void visitor and an Emitter at once: it starts from a copy of an emitter's whole
// state, so its text continues exactly where that emitter stood, and everything it writes goes
// through the emitter's scheduling of blanks, line breaks and ";". Handlers never write
// indentation or line breaks themselves. Classes without a handler here (supports conditions
// as such, and the generic node) write nothing.
#pragma once

#include <string_view>

#include "ast_expressions.hpp"
#include "ast_queries.hpp"
#include "ast_values.hpp"
#include "emitter.hpp"
#include "operation.hpp"

namespace Quor {

class Inspect : public Operation_CRTP<void, Inspect>, public Emitter {
public:
  explicit Inspect(const Emitter& emitter);
  ~Inspect() override;

  using Operation_CRTP<void, Inspect>::operator();

  void operator()(Number* number) override;
  void operator()(Color* color) override;
  void operator()(String_Constant* string) override;
  void operator()(String_Quoted* string) override;
  void operator()(String_Schema* schema) override;
  void operator()(Boolean* boolean) override;
  void operator()(Null* null) override;
  void operator()(List* list) override;
  void operator()(Map* map) override;
  void operator()(Function* function) override;
  void operator()(Function_Call* call) override;
  void operator()(Function_Call_Schema* call) override;
  void operator()(Variable* variable) override;
  void operator()(Binary_Expression* expression) override;
  void operator()(Unary_Expression* expression) override;
  void operator()(Arguments* arguments) override;
  void operator()(Argument* argument) override;
  void operator()(Parameters* parameters) override;
  void operator()(Parameter* parameter) override;

  // "[" and "]" for a bracketed list, else "(" and ")".
  virtual std::string_view open_bracket(const List& list);
  virtual std::string_view close_bracket(const List& list);

  // What a class without a handler writes: nothing.
  void unhandled(AST_Node* node) { (void)node; }

  // The text written so far.
  const std::string& text() const { return output.text; }

private:
  bool list_needs_parentheses(const List& list) const;
  bool is_source_singleton(const List& list) const;
};

} // namespace Quor

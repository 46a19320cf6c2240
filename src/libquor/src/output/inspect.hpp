// Quor::Inspect, the text writer: the text form of any node, in messages, in the source-like
// and debug forms, and (through Quor::Output, which derives it) in the CSS output itself.
//
// Inspect is a void visitor and an Emitter at once: it starts from a copy of an emitter's whole
// state, so its text continues exactly where that emitter stood, and everything it writes goes
// through the emitter's scheduling of blanks, line breaks and ";". Handlers never write
// indentation or line breaks themselves. Classes without a handler here (supports conditions
// as such, traces, and the generic node) write nothing.
#pragma once

#include <string>
#include <string_view>

#include "ast/ast_expressions.hpp"
#include "ast/ast_queries.hpp"
#include "ast/ast_selectors.hpp"
#include "ast/ast_statements.hpp"
#include "ast/ast_values.hpp"
#include "output/emitter.hpp"
#include "ast/operation.hpp"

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

  // Selectors (inspect_selectors.cpp).
  void operator()(Selector_List* list) override;
  void operator()(Complex_Selector* selector) override;
  void operator()(Compound_Selector* compound) override;
  void operator()(Wrapped_Selector* selector) override;
  void operator()(Pseudo_Selector* selector) override;
  void operator()(Attribute_Selector* selector) override;
  void operator()(Id_Selector* selector) override;
  void operator()(Class_Selector* selector) override;
  void operator()(Element_Selector* selector) override;
  void operator()(Placeholder_Selector* selector) override;
  void operator()(Parent_Selector* selector) override;
  void operator()(Selector_Schema* schema) override;

  // Queries and statements (inspect_statements.cpp). A Trace writes nothing.
  void operator()(Supports_Operator* condition) override;
  void operator()(Supports_Negation* condition) override;
  void operator()(Supports_Declaration* condition) override;
  void operator()(Supports_Interpolation* condition) override;
  void operator()(Media_Query* query) override;
  void operator()(Media_Query_Expression* expression) override;
  void operator()(At_Root_Query* query) override;
  void operator()(Block* block) override;
  void operator()(Ruleset* rule) override;
  void operator()(Keyframe_Rule* rule) override;
  void operator()(Bubble* bubble) override;
  void operator()(Media_Block* media) override;
  void operator()(Supports_Block* supports) override;
  void operator()(At_Root_Block* at_root) override;
  void operator()(Directive* directive) override;
  void operator()(Declaration* declaration) override;
  void operator()(Assignment* assignment) override;
  void operator()(Import* import) override;
  void operator()(Import_Stub* import) override;
  void operator()(Comment* comment) override;
  void operator()(Warning* warning) override;
  void operator()(Error* error) override;
  void operator()(Debug* debug) override;
  void operator()(Return* result) override;
  void operator()(Extension* extension) override;
  void operator()(Content* content) override;
  void operator()(If* condition) override;
  void operator()(For* loop) override;
  void operator()(Each* loop) override;
  void operator()(While* loop) override;
  void operator()(Definition* definition) override;
  void operator()(Mixin_Call* call) override;

  // "[" and "]" for a bracketed list, else "(" and ")".
  virtual std::string_view open_bracket(const List& list);
  virtual std::string_view close_bracket(const List& list);

  // What a class without a handler writes: nothing.
  void unhandled(AST_Node* node) { (void)node; }

  // The text written so far.
  std::string_view text() const { return output.text.view(); }

protected:
  // Writes the text as quote_text quotes it, as one token, without building the quoted text
  // when it needs no escape.
  void put_quoted(std::string_view text, char preferred_quote, const Source_Place& range);
  // An at-rule up to its value: its keyword and its selector, as in "@page :first".
  void write_directive_selector(Directive& directive);

private:
  bool list_needs_parentheses(const List& list) const;
  bool is_source_singleton(const List& list) const;
};

} // namespace Quor

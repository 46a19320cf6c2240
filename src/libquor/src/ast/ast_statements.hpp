// The statement classes: blocks, rules and at-rules, declarations, assignments, imports,
// messages, definitions and calls, and control directives.
//
// A parsed style sheet is a root Block whose statements may carry blocks of further
// statements. The parser builds these nodes; expansion, nesting checks, restructuring and
// output walk them through the visitors (operation.hpp). Members that refer to nodes are
// handles; the few plain pointers (a definition's scope, its C function, cookie and signature)
// are not owned. Every statement hashes to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quor.h"

#include "ast/ast.hpp"
#include "ast/ast_containers.hpp"
#include "ast/ast_expressions.hpp"
#include "ast/ast_queries.hpp"
#include "ast/ast_selectors.hpp"
#include "ast/ast_values.hpp"
#include "ast/backtrace.hpp"
#include "ast/import_request.hpp"

namespace Quor {

class Compile_State;
class Name_Scope;

// Flags of new statements.
enum class Root { No, Yes };
enum class Important { No, Yes };
enum class Custom_Property { No, Yes };
enum class Default { No, Yes };
enum class Global { No, Yes };
enum class Inclusive { No, Yes };
enum class Overload_Stub { No, Yes };

enum class Definition_Kind : int32_t {
  MIXIN = 0,
  FUNCTION = 1,
};

// The callback of a built-in function: the call scope holding the bound arguments, the
// caller's scope, the compile, the definition's signature, the call's position, the
// backtrace list (newest entry: the call) and the selector lists of the enclosing rules. It
// answers a new value node.
using Builtin_Callback = Value* (*)(Name_Scope& call_scope, Name_Scope& caller_scope,
                                    Compile_State& context, const char* signature,
                                    const Source_Range& span, const Backtraces& backtraces,
                                    const std::vector<SharedImpl<Selector_List>>& selectors);

class Block : public Statement, public Vectorized<Statement> {
public:
  explicit Block(const Source_Range& span, std::size_t reserve = 0, Root root = Root::No);

  QUOR_ACCEPT_VISITORS
  Block* copy() const override { return new Block(*this); }

  bool holds_content_call() const override;

  // The block of a style sheet, or one that stands in for it (an "@at-root" body).
  bool is_root;
};

// The statements with a child block; the block may be null.
class Has_Block : public Statement {
public:
  Has_Block(const Source_Range& span, Node_Kind node, Statement_Kind kind, SharedImpl<Block> block);
  ~Has_Block() override;

  Has_Block* copy() const override = 0;

  bool holds_content_call() const override;

  const SharedImpl<Block>& block() const { return block_; }
  // Replaces the block (null allowed) and answers a handle on the new one.
  SharedImpl<Block> set_block(SharedImpl<Block> block);

private:
  SharedImpl<Block> block_;
};

class Ruleset : public Has_Block {
public:
  Ruleset(const Source_Range& span, SharedImpl<Selector_List> selector, SharedImpl<Block> block);
  ~Ruleset() override;

  QUOR_ACCEPT_VISITORS
  Ruleset* copy() const override { return new Ruleset(*this); }

  // Without a selector, or when every selector of the list names a placeholder: no selector
  // would be left in the output.
  bool prints_nothing() const override;

  const SharedImpl<Selector_List>& selector() const { return selector_; }
  // Replaces the selector list and answers a handle on the new one.
  SharedImpl<Selector_List> selector(SharedImpl<Selector_List> selector);

  // The rule stands directly in a root block (or in a mixin's body).
  bool is_root = false;

private:
  SharedImpl<Selector_List> selector_;
};

class Media_Block : public Has_Block {
public:
  // `queries` is a comma list of Media_Query nodes.
  Media_Block(const Source_Range& span, SharedImpl<List> queries, SharedImpl<Block> block);
  ~Media_Block() override;

  QUOR_ACCEPT_VISITORS
  Media_Block* copy() const override { return new Media_Block(*this); }

  // Every statement of the block prints nothing; so does an empty block.
  bool prints_nothing() const override;
  bool moves_outward() const override { return true; }

  const SharedImpl<List>& media_queries() const { return media_queries_; }
  SharedImpl<List> set_media_queries(SharedImpl<List> queries);

private:
  SharedImpl<List> media_queries_;
};

class Supports_Block : public Has_Block {
public:
  Supports_Block(const Source_Range& span, SharedImpl<Supports_Condition> condition,
                 SharedImpl<Block> block);
  ~Supports_Block() override;

  QUOR_ACCEPT_VISITORS
  Supports_Block* copy() const override { return new Supports_Block(*this); }

  bool moves_outward() const override { return true; }

  SharedImpl<Supports_Condition> condition;
};

class At_Root_Block : public Has_Block {
public:
  // A null query stands for "@at-root" without one, which leaves rules only.
  At_Root_Block(const Source_Range& span, SharedImpl<Block> block, SharedImpl<At_Root_Query> query);
  ~At_Root_Block() override;

  QUOR_ACCEPT_VISITORS
  At_Root_Block* copy() const override { return new At_Root_Block(*this); }

  bool moves_outward() const override { return true; }

  // Whether the block moves out of the enclosing statement: a rule, a media or supports block,
  // or a directive (asked by its keyword without the "@"); no other statement.
  bool excludes(const Statement& enclosing) const;

  SharedImpl<At_Root_Query> query;
};

// Any other at-rule: its keyword, an optional selector or value, and an optional block.
class Directive : public Has_Block {
public:
  // The keyword keeps its "@".
  Directive(const Source_Range& span, std::string_view keyword, SharedImpl<Selector_List> selector,
            SharedImpl<Block> block, SharedImpl<Expression> value);
  ~Directive() override;

  QUOR_ACCEPT_VISITORS
  Directive* copy() const override { return new Directive(*this); }

  // Keyframes and the media directives move out of rules.
  bool moves_outward() const override;

  // "@keyframes" or one of its vendor forms, exactly as written (case-sensitive).
  bool names_keyframes() const;

  const SharedImpl<Selector_List>& selector() const { return selector_; }
  SharedImpl<Selector_List> set_selector(SharedImpl<Selector_List> selector);
  const SharedImpl<Expression>& value() const { return value_; }
  SharedImpl<Expression> set_value(SharedImpl<Expression> value);

  Node_Text keyword;

private:
  SharedImpl<Selector_List> selector_;
  SharedImpl<Expression> value_;
};

// A rule inside a keyframes directive; its name is the keyframe selector ("from", "50%").
class Keyframe_Rule : public Has_Block {
public:
  Keyframe_Rule(const Source_Range& span, SharedImpl<Block> block);
  ~Keyframe_Rule() override;

  QUOR_ACCEPT_VISITORS
  Keyframe_Rule* copy() const override { return new Keyframe_Rule(*this); }

  SharedImpl<Selector_List> name;
};

// "property: value", with nested properties in its block.
class Declaration : public Has_Block {
public:
  Declaration(const Source_Range& span, SharedImpl<String> property, SharedImpl<Expression> value,
              Important important, Custom_Property custom, SharedImpl<Block> block = {});
  ~Declaration() override;

  QUOR_ACCEPT_VISITORS
  Declaration* copy() const override { return new Declaration(*this); }

  // A null value prints nothing, except in a custom property, which keeps whatever it holds.
  bool prints_nothing() const override;

  SharedImpl<String> property;
  SharedImpl<Expression> value;
  bool is_important;
  bool is_custom_property;
  // The declaration has a value of its own besides its nested properties; their output is
  // indented one level deeper.
  bool is_indented = false;
};

// A statement on its way out of the rules around it, made and unwrapped by the restructuring
// pass.
class Bubble : public Statement {
public:
  // The bubble ends its group exactly when it belongs to no group statement.
  Bubble(const Source_Range& span, SharedImpl<Statement> node, const Statement* group = nullptr,
         int32_t tabs = 0);
  ~Bubble() override;

  QUOR_ACCEPT_VISITORS
  Bubble* copy() const override { return new Bubble(*this); }

  bool moves_outward() const override { return true; }

  SharedImpl<Statement> node;
  bool own_group_end;
};

// Marks the statements that a mixin call or an imported sheet brought in, for backtraces.
class Trace : public Has_Block {
public:
  // What brought the block in.
  static constexpr char from_mixin = 'm';
  static constexpr char from_import = 'i';

  Trace(const Source_Range& span, std::string_view name, SharedImpl<Block> block,
        char type = from_mixin);

  QUOR_ACCEPT_VISITORS
  Trace* copy() const override { return new Trace(*this); }

  char type;
  Node_Text name;
};

// An "@import" that stays plain CSS, or whose sources are resolved.
class Import : public Statement {
public:
  explicit Import(const Source_Range& span);
  ~Import() override;

  QUOR_ACCEPT_VISITORS
  Import* copy() const override { return new Import(*this); }

  const SharedImpl<List>& import_queries() const { return import_queries_; }
  SharedImpl<List> set_import_queries(SharedImpl<List> queries);

  Node_Vector<Expression> urls;
  std::vector<Node_Import_Candidate, Node_Allocator<Node_Import_Candidate>> candidates;

private:
  SharedImpl<List> import_queries_;
};

// One imported sheet, expanded in place of the statement.
class Import_Stub : public Statement {
public:
  Import_Stub(const Source_Range& span, const Import_Candidate& candidate);

  QUOR_ACCEPT_VISITORS
  Import_Stub* copy() const override { return new Import_Stub(*this); }

  Node_Import_Candidate candidate;
};

// What an import leaves in `block`: the Import itself when it keeps plain CSS imports, then one
// Import_Stub at `stub_span` per loaded source.
void append_import(Block& block, const SharedImpl<Import>& import, const Source_Range& stub_span);

class Assignment : public Statement {
public:
  // The variable keeps its "$".
  Assignment(const Source_Range& span, std::string_view variable, SharedImpl<Expression> value,
             Default is_default, Global is_global);
  ~Assignment() override;

  QUOR_ACCEPT_VISITORS
  Assignment* copy() const override { return new Assignment(*this); }

  Node_Text variable;
  SharedImpl<Expression> value;
  // Written with "!default".
  bool is_default;
  // Written with "!global".
  bool is_global;
};

class Comment : public Statement {
public:
  Comment(const Source_Range& span, SharedImpl<String> text, Important important);
  ~Comment() override;

  QUOR_ACCEPT_VISITORS
  Comment* copy() const override { return new Comment(*this); }

  SharedImpl<String> text;
  // A comment that survives the minified output style.
  bool is_important;
};

// "@warn".
class Warning : public Statement {
public:
  Warning(const Source_Range& span, SharedImpl<Expression> message);
  ~Warning() override;

  QUOR_ACCEPT_VISITORS
  Warning* copy() const override { return new Warning(*this); }

  SharedImpl<Expression> message;
};

// "@error".
class Error : public Statement {
public:
  Error(const Source_Range& span, SharedImpl<Expression> message);
  ~Error() override;

  QUOR_ACCEPT_VISITORS
  Error* copy() const override { return new Error(*this); }

  SharedImpl<Expression> message;
};

// "@debug".
class Debug : public Statement {
public:
  Debug(const Source_Range& span, SharedImpl<Expression> value);
  ~Debug() override;

  QUOR_ACCEPT_VISITORS
  Debug* copy() const override { return new Debug(*this); }

  SharedImpl<Expression> value;
};

// "@return".
class Return : public Statement {
public:
  Return(const Source_Range& span, SharedImpl<Expression> value);
  ~Return() override;

  QUOR_ACCEPT_VISITORS
  Return* copy() const override { return new Return(*this); }

  SharedImpl<Expression> value;
};

// "@extend" and its target.
class Extension : public Statement {
public:
  Extension(const Source_Range& span, SharedImpl<Selector_List> selector);
  ~Extension() override;

  QUOR_ACCEPT_VISITORS
  Extension* copy() const override { return new Extension(*this); }

  SharedImpl<Selector_List> selector;
};

// "@content".
class Content : public Statement {
public:
  explicit Content(const Source_Range& span)
      : Statement(span, Node_Kind::Content, Statement_Kind::CONTENT) {}

  QUOR_ACCEPT_VISITORS
  Content* copy() const override { return new Content(*this); }
};

// A named function or mixin: a body written in the language, a built-in callback, or a C
// function of the C interface.
class Definition : public Has_Block {
public:
  // A function or mixin written in the language.
  Definition(const Source_Range& span, std::string_view name, SharedImpl<Parameters> parameters,
             SharedImpl<Block> block, Definition_Kind kind);
  // A built-in function; `signature` is not owned and outlives the definition.
  Definition(const Source_Range& span, const char* signature, std::string_view name,
             SharedImpl<Parameters> parameters, Builtin_Callback native_function,
             Overload_Stub overload_stub);
  ~Definition() override;

  QUOR_ACCEPT_VISITORS
  Definition* copy() const override { return new Definition(*this); }

  Node_Text name;
  SharedImpl<Parameters> parameters;
  // The scope the definition was made in; not owned.
  Name_Scope* environment = nullptr;
  Definition_Kind definition_kind;
  Builtin_Callback native_function = nullptr;
  // The custom function's entry; not owned.
  Quor_Function_Hook* c_function = nullptr;
  // Handed to the C function.
  void* cookie = nullptr;
  // Stands for a built-in's overloads, chosen by the number of arguments.
  bool is_overload_stub = false;
  // Not owned.
  const char* signature = nullptr;
};

// "@include"; the block is the content block given to the mixin (null without one).
class Mixin_Call : public Has_Block {
public:
  Mixin_Call(const Source_Range& span, std::string_view name, SharedImpl<Arguments> arguments,
             SharedImpl<Block> content_block);
  ~Mixin_Call() override;

  QUOR_ACCEPT_VISITORS
  Mixin_Call* copy() const override { return new Mixin_Call(*this); }

  Node_Text name;
  SharedImpl<Arguments> arguments;
};

class If : public Has_Block {
public:
  // A null alternative stands for an "@if" without "@else".
  If(const Source_Range& span, SharedImpl<Expression> predicate, SharedImpl<Block> block,
     SharedImpl<Block> alternative);
  ~If() override;

  QUOR_ACCEPT_VISITORS
  If* copy() const override { return new If(*this); }

  // Also when only the "@else" part holds one.
  bool holds_content_call() const override;

  SharedImpl<Expression> predicate;
  SharedImpl<Block> alternative;
};

class For : public Has_Block {
public:
  For(const Source_Range& span, std::string_view variable, SharedImpl<Expression> lower,
      SharedImpl<Expression> upper, SharedImpl<Block> block, Inclusive inclusive);
  ~For() override;

  QUOR_ACCEPT_VISITORS
  For* copy() const override { return new For(*this); }

  Node_Text variable;
  SharedImpl<Expression> lower;
  SharedImpl<Expression> upper;
  // "through" rather than "to".
  bool is_inclusive;
};

class Each : public Has_Block {
public:
  Each(const Source_Range& span, const std::vector<std::string>& variables,
       SharedImpl<Expression> list, SharedImpl<Block> block);
  ~Each() override;

  QUOR_ACCEPT_VISITORS
  Each* copy() const override { return new Each(*this); }

  Node_Text_List variables;
  SharedImpl<Expression> list;
};

class While : public Has_Block {
public:
  While(const Source_Range& span, SharedImpl<Expression> predicate, SharedImpl<Block> block);
  ~While() override;

  QUOR_ACCEPT_VISITORS
  While* copy() const override { return new While(*this); }

  SharedImpl<Expression> predicate;
};

} // namespace Quor

// Statement classes: construction, freeing, their answers to the output and restructuring
// passes, and the at-root exclusion tests.
#include "ast/ast_statements.hpp"

#include <utility>

namespace Quor {

namespace {

// A word of an at-root query ("with", "without", a kind name) as its unquoted text, so that
// (with: "media") and (with: media) agree.
std::string query_word(const Expression& word) {
  // Goes through the word's text form rather than its node type, so any expression can be
  // compared, not just strings.
  return unquote_text(word.to_text());
}

} // namespace

// --- Block and Has_Block ---------------------------------------------------------------------

Block::Block(const Source_Range& span, std::size_t reserve, Root root)
    : Statement(span, Node_Kind::Block), Vectorized<Statement>(reserve),
      is_root(root == Root::Yes) {}

// Searches depth first and stops at the first hit. Children that carry blocks answer through
// Has_Block's or If's override, which calls back into this method, so the whole subtree is
// covered.
bool Block::holds_content_call() const {
  for (const SharedImpl<Statement>& statement : elements_) {
    if (statement->holds_content_call()) {
      return true;
    }
  }
  // Reached only when no child holds a call, which includes an empty block. The base class then
  // answers for the block as a statement.
  return Statement::holds_content_call();
}

Has_Block::Has_Block(const Source_Range& span, Node_Kind node, Statement_Kind kind,
                     SharedImpl<Block> block)
    : Statement(span, node, kind), block_(std::move(block)) {}

// Runs after the destructor of the derived class, so a subclass's own children are released before
// the block. The block may be null, so release_child must accept an empty handle.
Has_Block::~Has_Block() {
  release_child(block_);
}

// A null block adds nothing and leaves the base class's answer. Statements with a second block
// must extend this, as If does for its alternative.
bool Has_Block::holds_content_call() const {
  return (block_ && block_->holds_content_call()) || Statement::holds_content_call();
}

// A reference taken earlier from block() refers to the member itself, so it shows the new block
// after this call. Callers that still need the old block must hold their own handle on it first.
SharedImpl<Block> Has_Block::set_block(SharedImpl<Block> block) {
  block_ = std::move(block);
  return block_;
}

// --- Rules and at-rules ----------------------------------------------------------------------

Ruleset::Ruleset(const Source_Range& span, SharedImpl<Selector_List> selector,
                 SharedImpl<Block> block)
    : Has_Block(span, Node_Kind::Ruleset, Statement_Kind::RULESET, std::move(block)),
      selector_(std::move(selector)) {}

Ruleset::~Ruleset() {
  release_child(selector_);
}

// Judges by the selector alone; the block is not looked at, so a rule with an empty body still
// answers false if one selector can be printed. For "%a, .b" the member ".b" has no placeholder
// and the answer is false; for "%a, .x %b" it is true. An empty list also gives true.
bool Ruleset::prints_nothing() const {
  if (!selector_) {
    return true;
  }
  for (const SharedImpl<Complex_Selector>& member : selector_->elements()) {
    if (!member->contains_placeholder()) {
      return false;
    }
  }
  return true;
}

// Setting a null list is allowed and makes prints_nothing() answer true.
SharedImpl<Selector_List> Ruleset::selector(SharedImpl<Selector_List> selector) {
  selector_ = std::move(selector);
  return selector_;
}

Media_Block::Media_Block(const Source_Range& span, SharedImpl<List> queries,
                         SharedImpl<Block> block)
    : Has_Block(span, Node_Kind::Media_Block, Statement_Kind::MEDIA, std::move(block)),
      media_queries_(std::move(queries)) {}

Media_Block::~Media_Block() {
  release_child(media_queries_);
}

// Asks each child in turn, so nested media blocks are judged by their own contents. A block
// holding just the rule "%a" prints nothing, while adding ".b" makes it print. The queries play no
// part, and a null block counts as empty.
bool Media_Block::prints_nothing() const {
  if (block()) {
    for (const SharedImpl<Statement>& statement : block()->elements()) {
      if (!statement->prints_nothing()) {
        return false;
      }
    }
  }
  return true;
}

SharedImpl<List> Media_Block::set_media_queries(SharedImpl<List> queries) {
  media_queries_ = std::move(queries);
  return media_queries_;
}

// In `condition(std::move(condition))` the outer name is the member and the inner one the
// parameter. In the constructor's body the bare name would mean the parameter, by then moved from.
// Other constructors here follow the same pattern.
Supports_Block::Supports_Block(const Source_Range& span, SharedImpl<Supports_Condition> condition,
                               SharedImpl<Block> block)
    : Has_Block(span, Node_Kind::Supports_Block, Statement_Kind::SUPPORTS, std::move(block)),
      condition(std::move(condition)) {}

Supports_Block::~Supports_Block() {
  release_child(condition);
}

At_Root_Block::At_Root_Block(const Source_Range& span, SharedImpl<Block> block,
                             SharedImpl<At_Root_Query> query)
    : Has_Block(span, Node_Kind::At_Root_Block, Statement_Kind::AT_ROOT, std::move(block)),
      query(std::move(query)) {}

At_Root_Block::~At_Root_Block() {
  release_child(query);
}

// Translates the kind of the enclosing statement into the name that a query uses, then leaves the
// decision to At_Root_Query::excludes. With (without: media) a Media_Block asks for "media" and is
// left behind, while a Ruleset asks for "rule" and stays around the block.
bool At_Root_Block::excludes(const Statement& enclosing) const {
  // Must come first, because the cases below dereference the query.
  if (!query) {
    return enclosing.kind == Statement_Kind::RULESET;
  }
  switch (enclosing.kind) {
  case Statement_Kind::DIRECTIVE:
    if (const Directive* directive = exact_cast<const Directive>(&enclosing)) {
      const std::string_view keyword = directive->keyword;
      // Drops the "@", so "@font-face" is asked as "font-face". The empty test is needed because
      // substr(1) throws on an empty view. Vendor prefixes stay: "@-moz-media" is asked as
      // "-moz-media" and does not match "media".
      return query->excludes(keyword.empty() ? keyword : keyword.substr(1));
    }
    return false;
  case Statement_Kind::MEDIA:
    return query->excludes("media");
  case Statement_Kind::RULESET:
    return query->excludes("rule");
  case Statement_Kind::SUPPORTS:
    return query->excludes("supports");
  // Statements of other kinds, such as keyframe rules or those with kind NONE, are never left
  // behind, whatever the query says.
  default:
    return false;
  }
}

// The query's own test is kept with the at-root block's, whose answers it gives.
bool At_Root_Query::excludes(std::string_view name) const {
  // Anything but "with" (no feature, "without", any other word) reads as "without".
  const bool with = feature && query_word(*feature) == "with";
  // A value that is not a List is handled like an empty list, so a kind has an effect only as an
  // element of a list.
  const List* kinds = subclass_cast<List>(value.ptr());
  if (kinds == nullptr || kinds->empty()) {
    // Plain "@at-root" leaves rules only; an empty "with" list keeps nothing but rules.
    return with ? name != "rule" : name == "rule";
  }
  // The first match decides. With (without: media supports), "supports" matches and is excluded,
  // while "rule" matches nothing and stays. With (with: media) the answers turn round: "media"
  // stays and "rule" is excluded. The word "all" matches every name.
  for (const SharedImpl<Expression>& kind : kinds->elements()) {
    const std::string word = query_word(*kind);
    if (word == "all" || word == name) {
      return !with;
    }
  }
  return with;
}

Directive::Directive(const Source_Range& span, std::string_view keyword,
                     SharedImpl<Selector_List> selector, SharedImpl<Block> block,
                     SharedImpl<Expression> value)
    : Has_Block(span, Node_Kind::Directive, Statement_Kind::DIRECTIVE, std::move(block)),
      keyword(keyword), selector_(std::move(selector)), value_(std::move(value)) {}

Directive::~Directive() {
  release_child(selector_);
  release_child(value_);
}

// Media_Block and Supports_Block answer for themselves; this covers at-rules held as plain
// directives. The whole keyword must match, so "@-moz-media" answers true but "@font-face" and
// "@Media" false.
bool Directive::moves_outward() const {
  return names_keyframes() || keyword == "@-webkit-media" || keyword == "@-moz-media" ||
         keyword == "@-o-media" || keyword == "@media";
}

bool Directive::names_keyframes() const {
  return keyword == "@-webkit-keyframes" || keyword == "@-moz-keyframes" ||
         keyword == "@-o-keyframes" || keyword == "@keyframes";
}

SharedImpl<Selector_List> Directive::set_selector(SharedImpl<Selector_List> selector) {
  selector_ = std::move(selector);
  return selector_;
}

// Independent of the selector: setting one does not clear the other.
SharedImpl<Expression> Directive::set_value(SharedImpl<Expression> value) {
  value_ = std::move(value);
  return value_;
}

// The keyframe selector is no constructor argument, so whoever builds the rule has to assign
// `name` afterwards.
Keyframe_Rule::Keyframe_Rule(const Source_Range& span, SharedImpl<Block> block)
    : Has_Block(span, Node_Kind::Keyframe_Rule, Statement_Kind::KEYFRAME_RULE, std::move(block)) {}

Keyframe_Rule::~Keyframe_Rule() {
  release_child(name);
}

// The flags come as separate enum types so that a call cannot swap them unnoticed; they are stored
// as plain bools.
Declaration::Declaration(const Source_Range& span, SharedImpl<String> property,
                         SharedImpl<Expression> value, Important important, Custom_Property custom,
                         SharedImpl<Block> block)
    : Has_Block(span, Node_Kind::Declaration, Statement_Kind::DECLARATION, std::move(block)),
      property(std::move(property)), value(std::move(value)),
      is_important(important == Important::Yes),
      is_custom_property(custom == Custom_Property::Yes) {}

Declaration::~Declaration() {
  release_child(property);
  release_child(value);
}

// Custom properties are settled before the value is examined, so they print even without one. The
// nested block is not consulted: a declaration with only nested properties has no value and
// answers true.
bool Declaration::prints_nothing() const {
  if (is_custom_property) {
    return false;
  }
  return !value || value->value_kind == Value_Kind::NULL_VALUE;
}

// The group is only tested for null and not stored, so the bubble keeps no link to it.
Bubble::Bubble(const Source_Range& span, SharedImpl<Statement> node, const Statement* group,
               int32_t tabs)
    : Statement(span, Node_Kind::Bubble, Statement_Kind::BUBBLE), node(std::move(node)),
      own_group_end(group == nullptr) {
  // `tabs` is inherited, so it cannot stand in the initializer list, and `this->` is needed
  // because the parameter hides it.
  this->tabs = tabs;
}

Bubble::~Bubble() {
  release_child(node);
}

// Carries the kind NONE, so switches over the statement kind, like the one in
// At_Root_Block::excludes, take their default case.
Trace::Trace(const Source_Range& span, std::string_view name, SharedImpl<Block> block, char type)
    : Has_Block(span, Node_Kind::Trace, Statement_Kind::NONE, std::move(block)), type(type),
      name(name) {}

// --- Imports, assignments, comments and messages ---------------------------------------------

Import::Import(const Source_Range& span)
    : Statement(span, Node_Kind::Import, Statement_Kind::IMPORT) {}

Import::~Import() {
  release_children(urls);
  release_child(import_queries_);
}

SharedImpl<List> Import::set_import_queries(SharedImpl<List> queries) {
  import_queries_ = std::move(queries);
  return import_queries_;
}

Import_Stub::Import_Stub(const Source_Range& span, const Import_Candidate& candidate)
    : Statement(span, Node_Kind::Import_Stub, Statement_Kind::IMPORT_STUB), candidate(candidate) {}

// An import with one plain URL and two candidates leaves three statements: the Import, then two
// stubs in candidate order. The Import goes in once however many URLs it has, and one with neither
// URLs nor candidates leaves nothing. The handle must not be null.
void append_import(Block& block, const SharedImpl<Import>& import, const Source_Range& stub_span) {
  if (!import->urls.empty()) {
    block.append(import);
  }
  for (const Node_Import_Candidate& candidate : import->candidates) {
    block.append(new Import_Stub(stub_span, candidate.candidate()));
  }
}

Assignment::Assignment(const Source_Range& span, std::string_view variable,
                       SharedImpl<Expression> value, Default is_default, Global is_global)
    : Statement(span, Node_Kind::Assignment, Statement_Kind::ASSIGNMENT), variable(variable),
      value(std::move(value)), is_default(is_default == Default::Yes),
      is_global(is_global == Global::Yes) {}

Assignment::~Assignment() {
  release_child(value);
}

Comment::Comment(const Source_Range& span, SharedImpl<String> text, Important important)
    : Statement(span, Node_Kind::Comment, Statement_Kind::COMMENT), text(std::move(text)),
      is_important(important == Important::Yes) {}

Comment::~Comment() {
  release_child(text);
}

// Stores the expression only; nothing is evaluated or reported when the node is built. The same
// holds for Error and Debug.
Warning::Warning(const Source_Range& span, SharedImpl<Expression> message)
    : Statement(span, Node_Kind::Warning, Statement_Kind::WARNING), message(std::move(message)) {}

Warning::~Warning() {
  release_child(message);
}

Error::Error(const Source_Range& span, SharedImpl<Expression> message)
    : Statement(span, Node_Kind::Error, Statement_Kind::ERROR), message(std::move(message)) {}

Error::~Error() {
  release_child(message);
}

Debug::Debug(const Source_Range& span, SharedImpl<Expression> value)
    : Statement(span, Node_Kind::Debug, Statement_Kind::DEBUG), value(std::move(value)) {}

Debug::~Debug() {
  release_child(value);
}

Return::Return(const Source_Range& span, SharedImpl<Expression> value)
    : Statement(span, Node_Kind::Return, Statement_Kind::RETURN), value(std::move(value)) {}

Return::~Return() {
  release_child(value);
}

Extension::Extension(const Source_Range& span, SharedImpl<Selector_List> selector)
    : Statement(span, Node_Kind::Extension, Statement_Kind::EXTENSION),
      selector(std::move(selector)) {}

Extension::~Extension() {
  release_child(selector);
}

// --- Definitions, calls and control directives ----------------------------------------------

Definition::Definition(const Source_Range& span, std::string_view name,
                       SharedImpl<Parameters> parameters, SharedImpl<Block> block,
                       Definition_Kind kind)
    : Has_Block(span, Node_Kind::Definition, Statement_Kind::NONE, std::move(block)), name(name),
      parameters(std::move(parameters)), definition_kind(kind) {}

// Passes an empty block, so code that walks definitions must allow for a null block(). The kind is
// fixed to FUNCTION; `environment`, `c_function` and `cookie` stay null until set from outside.
Definition::Definition(const Source_Range& span, const char* signature, std::string_view name,
                       SharedImpl<Parameters> parameters, Builtin_Callback native_function,
                       Overload_Stub overload_stub)
    : Has_Block(span, Node_Kind::Definition, Statement_Kind::NONE, SharedImpl<Block>()), name(name),
      parameters(std::move(parameters)), definition_kind(Definition_Kind::FUNCTION),
      native_function(native_function), is_overload_stub(overload_stub == Overload_Stub::Yes),
      signature(signature) {}

// The plain pointers are left alone because the definition does not own them. A node made by
// copy() points to the same scope, hook, cookie and signature.
Definition::~Definition() {
  release_child(parameters);
}

// The inherited block is the content passed to the mixin, not the mixin's body, so
// holds_content_call() here tells whether that content itself holds a call.
Mixin_Call::Mixin_Call(const Source_Range& span, std::string_view name,
                       SharedImpl<Arguments> arguments, SharedImpl<Block> content_block)
    : Has_Block(span, Node_Kind::Mixin_Call, Statement_Kind::NONE, std::move(content_block)),
      name(name), arguments(std::move(arguments)) {}

Mixin_Call::~Mixin_Call() {
  release_child(arguments);
}

// The inherited block is the branch for a true predicate. The alternative is a separate member, so
// a walk over block() alone misses it.
If::If(const Source_Range& span, SharedImpl<Expression> predicate, SharedImpl<Block> block,
       SharedImpl<Block> alternative)
    : Has_Block(span, Node_Kind::If, Statement_Kind::IF, std::move(block)),
      predicate(std::move(predicate)), alternative(std::move(alternative)) {}

If::~If() {
  release_child(predicate);
  release_child(alternative);
}

// Without this override, an "@if" whose only "@content" stands in the "@else" part would answer
// false.
bool If::holds_content_call() const {
  return Has_Block::holds_content_call() || (alternative && alternative->holds_content_call());
}

// The bounds are kept as expressions and not checked for type or order; "from 3 to 1" is stored as
// written.
For::For(const Source_Range& span, std::string_view variable, SharedImpl<Expression> lower,
         SharedImpl<Expression> upper, SharedImpl<Block> block, Inclusive inclusive)
    : Has_Block(span, Node_Kind::For, Statement_Kind::FOR, std::move(block)), variable(variable),
      lower(std::move(lower)), upper(std::move(upper)), is_inclusive(inclusive == Inclusive::Yes) {}

For::~For() {
  release_child(lower);
  release_child(upper);
}

// The names are copied in order, one by one, since the node keeps its own list type; the caller's
// vector is left unchanged.
Each::Each(const Source_Range& span, const std::vector<std::string>& variables,
           SharedImpl<Expression> list, SharedImpl<Block> block)
    : Has_Block(span, Node_Kind::Each, Statement_Kind::EACH, std::move(block)),
      variables(variables.begin(), variables.end()), list(std::move(list)) {}

Each::~Each() {
  release_child(list);
}

// Has a single body, as For and Each do, so the inherited content-call search covers it without an
// override like If's.
While::While(const Source_Range& span, SharedImpl<Expression> predicate, SharedImpl<Block> block)
    : Has_Block(span, Node_Kind::While, Statement_Kind::WHILE, std::move(block)),
      predicate(std::move(predicate)) {}

While::~While() {
  release_child(predicate);
}

} // namespace Quor

// Test helper: the compact text of a syntax tree, one form per node class.
#include "ast_dump.hpp"

#include <charconv>
#include <string_view>
#include <vector>

#include "ast/ast_statements.hpp"
#include "base/utilities.hpp"

namespace Quor {
namespace Testing {
namespace {

// Turns a syntax tree into a compact string for tests to compare. ast_dump starts a fresh Dump,
// put passes a node to its accept method, and the visitor comes back to the operator() for that
// node's class. That overload appends to the shared member text and calls put again for its
// children, so the output grows strictly from left to right. A brace written by open stays open
// until the overload, or a helper such as put_children, closes it. The free functions before the
// class supply the text of operators, separators, numbers and strings.
const char* binary_operator_text(Binary_Operator op) {
  // Indexed by the enumerator's value, so the texts must stand in the order of Binary_Operator,
  // and a new operator needs its text here as OPERATOR_COUNT grows.
  static const char* const texts[] = {"and", "or", "==", "!=", ">", ">=", "<",
                                      "<=",  "+",  "-",  "*",  "/", "%"};
  return op >= 0 && op < OPERATOR_COUNT ? texts[op] : "?";
}

const char* unary_operator_text(Unary_Operator op) {
  switch (op) {
  case UNARY_PLUS:
    return "+";
  case UNARY_MINUS:
    return "-";
  case UNARY_NOT:
    // The blank belongs to the operator's text because the caller adds none: the forms are "(not
    // a)" but "(-a)".
    return "not ";
  case UNARY_SLASH:
    return "/";
  }
  return "?";
}

const char* separator_text(Quor_List_Separator separator) {
  switch (separator) {
  case SEPARATOR_COMMA:
    return ",";
  case SEPARATOR_SPACE:
    return " ";
  case SEPARATOR_HASH:
    return "#";
  }
  return "?";
}

// The shortest text that reads back as the same double, whatever the global locale.
std::string number_text(double value) {
  // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so 32
  // are enough. std::to_chars writes no terminating zero, which is why the string is built up to
  // result.ptr.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A string as its quote mark asks: unquoted without one, else quoted as the output would
// quote it ("*" picks the quote the text needs).
std::string string_text(const String_Constant& node) {
  return node.quote_mark == 0 ? std::string(node.value())
                              : quote_text(node.value(), node.quote_mark);
}

// A visitor whose overloads return nothing and leave their result in text. The using declaration
// is needed because the overloads declared here would otherwise hide those of the base class.
class Dump : public Operation_CRTP<void, Dump> {
public:
  using Operation_CRTP<void, Dump>::operator();

  // Shared by the whole walk. Overloads only append to it, and put_statements looks at its last
  // character to decide whether a blank is due.
  std::string text;

  // The walk only reads; the visitor interface hands out mutable nodes.
  void put(const AST_Node* node) {
    // A missing child shows as "~" instead of vanishing, so a null operand can be told from an
    // empty one. Overloads that want no mark for an absent part test for it before calling put.
    if (node == nullptr) {
      text += '~';
    } else {
      const_cast<AST_Node*>(node)->accept(this);
    }
  }
  template <class T> void put(const SharedImpl<T>& node) { put(node.ptr()); }

  // Statements.

  void operator()(Block* node) override {
    text += "block{";
    put_statements(node);
    text += '}';
  }
  void operator()(Ruleset* node) override {
    // open leaves the brace unclosed and put_children closes it, even for a null block. A rule
    // with one declaration reads rule{sel{a} decl{color:red}}.
    open("rule", node->selector());
    put_children(node->block());
  }
  void operator()(Media_Block* node) override {
    open("media", node->media_queries());
    put_children(node->block());
  }
  void operator()(Supports_Block* node) override {
    open("supports", node->condition);
    put_children(node->block());
  }
  void operator()(At_Root_Block* node) override {
    text += "at-root{";
    // Tested first because put would write "~" for a missing query, and the first statement would
    // then no longer follow the brace directly.
    if (node->query) {
      put(node->query);
    }
    put_children(node->block());
  }
  void operator()(Directive* node) override {
    text += "dir{" + node->keyword;
    if (node->selector()) {
      text += ' ';
      put(node->selector());
    }
    if (node->value()) {
      text += ' ';
      put(node->value());
    }
    // A directive without a block ends after its value, while one with an empty block shows "
    // block{}", so the two stay distinct.
    put_optional_block(node->block());
    text += '}';
  }
  void operator()(Keyframe_Rule* node) override {
    open("keyframe", node->name);
    put_children(node->block());
  }
  void operator()(Declaration* node) override {
    text += "decl{";
    put(node->property);
    text += ':';
    put(node->value);
    if (node->is_important) {
      text += " !important";
    }
    put_optional_block(node->block());
    text += '}';
  }
  void operator()(Bubble* node) override {
    open("bubble", node->node);
    text += '}';
  }
  void operator()(Trace* node) override {
    text += "trace{" + node->name;
    put_children(node->block());
  }
  void operator()(Import* node) override {
    text += "import{";
    put_joined(node->urls, " ");
    if (node->import_queries()) {
      text += ' ';
      put(node->import_queries());
    }
    text += '}';
  }
  void operator()(Import_Stub* node) override {
    text += "import-stub{" + node->candidate.import_path + '}';
  }
  void operator()(Assignment* node) override {
    text += "assign{" + node->variable + ':';
    put(node->value);
    if (node->is_default) {
      text += " !default";
    }
    // The flags come out in this fixed order, however the source arranged them.
    if (node->is_global) {
      text += " !global";
    }
    text += '}';
  }
  void operator()(Comment* node) override {
    text += node->is_important ? "comment!{" : "comment{";
    put(node->text);
    text += '}';
  }
  void operator()(Warning* node) override { put_message("warn", node->message); }
  void operator()(Error* node) override { put_message("error", node->message); }
  void operator()(Debug* node) override { put_message("debug", node->value); }
  void operator()(Return* node) override { put_message("return", node->value); }
  void operator()(Extension* node) override { put_message("extend", node->selector); }
  void operator()(Content*) override { text += "content{}"; }
  void operator()(Definition* node) override {
    text += node->definition_kind == Definition_Kind::MIXIN ? "mixin{" : "function{";
    text += node->name;
    put(node->parameters);
    put_children(node->block());
  }
  void operator()(Mixin_Call* node) override {
    text += "include{" + node->name;
    put(node->arguments);
    put_optional_block(node->block());
    text += '}';
  }
  void operator()(If* node) override {
    open("if", node->predicate);
    // put_children would close the brace too early, since the else branch belongs inside it. With
    // one content statement in each branch the result is if{true content{} else{content{}}}.
    put_statements(node->block().ptr());
    if (node->alternative) {
      text += " else{";
      put_statements(node->alternative.ptr());
      text += '}';
    }
    text += '}';
  }
  void operator()(For* node) override {
    text += "for{" + node->variable + ' ';
    put(node->lower);
    text += node->is_inclusive ? " through " : " to ";
    put(node->upper);
    put_children(node->block());
  }
  void operator()(Each* node) override {
    text += "each{";
    // Each variable brings its own trailing blank, so "in " follows directly: two variables k and
    // v give "each{k v in ".
    for (const Node_Text& variable : node->variables) {
      text += variable + ' ';
    }
    text += "in ";
    put(node->list);
    put_children(node->block());
  }
  void operator()(While* node) override {
    open("while", node->predicate);
    put_children(node->block());
  }

  // Values.

  void operator()(Number* node) override { text += number_text(node->value()) + node->unit_text(); }
  void operator()(Color* node) override {
    // The written form wins over the channels, which then don't show. A test that is about the
    // channels needs a color with an empty written form; 255, 0, 0 with alpha 1 then reads
    // rgba(255,0,0,1).
    if (!node->written_form.empty()) {
      text += node->written_form;
      return;
    }
    text += "rgba(" + number_text(node->r()) + ',' + number_text(node->g()) + ',' +
            number_text(node->b()) + ',' + number_text(node->a()) + ')';
  }
  void operator()(String_Constant* node) override { text += string_text(*node); }
  void operator()(String_Quoted* node) override { text += string_text(*node); }
  void operator()(String_Schema* node) override {
    text += "schema{";
    for (const SharedImpl<Expression>& part : node->elements()) {
      // Interpolated parts get "#{...}" around them, so they can be told from literal parts with
      // the same text.
      if (part->is_interpolant) {
        text += "#{";
        put(part);
        text += '}';
      } else {
        put(part);
      }
    }
    text += '}';
  }
  void operator()(Boolean* node) override { text += node->value() ? "true" : "false"; }
  void operator()(Null*) override { text += "null"; }
  void operator()(List* node) override {
    // The parentheses are written even for an empty list or a single element, which keeps nested
    // lists apart. The separator shows only from two elements on, so a comma list and a space list
    // of one element dump alike.
    text += node->is_bracketed() ? '[' : '(';
    put_joined(node->elements(), separator_text(node->separator()));
    text += node->is_bracketed() ? ']' : ')';
  }
  void operator()(Map* node) override {
    text += "map{";
    const char* separator = "";
    for (const SharedImpl<Expression>& key : node->keys()) {
      text += separator;
      put(key);
      text += ':';
      put(node->at(key));
      separator = ",";
    }
    text += '}';
  }
  void operator()(Function* node) override {
    // A function value without a definition shows "~", the same mark put uses for a null node.
    text += "get-function(" + (node->definition ? node->definition->name : "~") + ')';
  }

  // Expressions, arguments and parameters.

  // The left operands of a folded chain nest as deep as the chain is long, so they are
  // collected in a loop: ((a + b) + c) opens all its parentheses first.
  void operator()(Binary_Expression* node) override {
    std::vector<const Binary_Expression*> spine;
    const Expression* left = node;
    // Only left operands are unrolled, from the outermost expression inwards. A right operand goes
    // through put and so still recurses.
    while (const auto* binary = exact_cast<const Binary_Expression>(left)) {
      spine.push_back(binary);
      left = binary->left().ptr();
    }
    text.append(spine.size(), '(');
    put(left);
    // Runs from the innermost expression outwards. For ((a + b) + c) the spine holds two nodes:
    // "((" and "a" are already written, the first step adds " + b)" and the second " + c)".
    for (auto step = spine.rbegin(); step != spine.rend(); ++step) {
      text += ' ';
      text += binary_operator_text((*step)->op().kind);
      text += ' ';
      put((*step)->right());
      text += ')';
    }
  }
  void operator()(Unary_Expression* node) override {
    text += '(';
    text += unary_operator_text(node->op());
    put(node->operand());
    text += ')';
  }
  void operator()(Variable* node) override { text += node->name(); }
  void operator()(Function_Call* node) override {
    text += node->name();
    // The Arguments node writes the parentheses itself, so none are added here.
    put(node->arguments());
  }
  void operator()(Function_Call_Schema* node) override {
    put(node->name);
    put(node->arguments);
  }
  void operator()(Arguments* node) override {
    text += '(';
    put_joined(node->elements(), ",");
    text += ')';
  }
  void operator()(Argument* node) override {
    if (!node->name().empty()) {
      text += node->name() + ':';
    }
    put(node->value());
    // The two flags are independent suffixes: a rest argument ends in "..." and a keyword argument
    // in "...kw".
    if (node->is_rest_argument) {
      text += "...";
    }
    if (node->is_keyword_argument) {
      text += "...kw";
    }
  }
  void operator()(Parameters* node) override {
    text += '(';
    put_joined(node->elements(), ",");
    text += ')';
  }
  void operator()(Parameter* node) override {
    text += node->name();
    if (node->default_value) {
      text += ':';
      put(node->default_value);
    }
    if (node->is_rest_parameter) {
      text += "...";
    }
  }

  // Queries.

  void operator()(Media_Query* node) override {
    text += "mq{";
    // Stays empty until something has been written, so whichever part comes first follows the
    // brace without a blank. A negated query for screen reads mq{not screen}, a query with one
    // feature alone mq{(color)}.
    const char* separator = "";
    if (node->is_negated) {
      text += "not";
      separator = " ";
    } else if (node->is_restricted) {
      text += "only";
      separator = " ";
    }
    if (node->media_type()) {
      text += separator;
      put(node->media_type());
      separator = " ";
    }
    for (const SharedImpl<Media_Query_Expression>& expression : node->elements()) {
      text += separator;
      put(expression);
      separator = " ";
    }
    text += '}';
  }
  void operator()(Media_Query_Expression* node) override {
    put_feature(node->feature, node->value);
  }
  void operator()(Supports_Operator* node) override {
    text += '(';
    put(node->left);
    // Any operator other than SUPPORTS_AND is written as "or".
    text += node->op == SUPPORTS_AND ? " and " : " or ";
    put(node->right);
    text += ')';
  }
  void operator()(Supports_Negation* node) override {
    text += "(not ";
    put(node->condition);
    text += ')';
  }
  void operator()(Supports_Declaration* node) override { put_feature(node->feature, node->value); }
  void operator()(Supports_Interpolation* node) override {
    text += "#{";
    put(node->value);
    text += '}';
  }
  void operator()(At_Root_Query* node) override { put_feature(node->feature, node->value); }

  // Selectors.

  void operator()(Selector_List* node) override {
    text += "sel{";
    put_joined(node->elements(), ", ");
    if (node->schema()) {
      // The blank is needed only between written selectors and the schema; a list that has just a
      // schema starts with it right after the brace.
      text += node->empty() ? "" : " ";
      put(node->schema());
    }
    if (node->optional) {
      text += " !optional";
    }
    text += '}';
  }
  // A chain is walked step by step, however long it is. A combinator stands between its
  // blanks, except at the ends of the chain: «> a», «a +».
  void operator()(Complex_Selector* node) override {
    // For «a > b» the first step writes "a", a blank, ">" and a blank, and the second writes "b"
    // and stops. For «a b» the combinator writes nothing and the second blank is left out, so one
    // blank remains.
    for (const Complex_Selector* step = node; step != nullptr; step = step->tail().ptr()) {
      if (step->head()) {
        put(step->head());
      }
      // A last step with the descendant combinator has nothing after its head. Any other
      // combinator on the last step is a trailing one and must still be written, as in «a +».
      if (!step->tail() && step->combinator() == DESCENDANT) {
        break;
      }
      if (step->head()) {
        text += ' ';
      }
      put_combinator(*step);
      if (step->tail() && step->combinator() != DESCENDANT) {
        text += ' ';
      }
    }
  }
  void operator()(Compound_Selector* node) override {
    for (const SharedImpl<Simple_Selector>& member : node->elements()) {
      put(member);
    }
  }
  void operator()(Element_Selector* node) override { text += node->qualified_name(); }
  void operator()(Class_Selector* node) override { text += node->qualified_name(); }
  void operator()(Id_Selector* node) override { text += node->qualified_name(); }
  void operator()(Placeholder_Selector* node) override { text += node->qualified_name(); }
  // The parentheses mark a parent reference that is not flagged as written, so the two kinds can't
  // be confused in a dump.
  void operator()(Parent_Selector* node) override { text += node->is_written ? "&" : "(&)"; }
  void operator()(Attribute_Selector* node) override {
    text += '[' + node->qualified_name() + node->matcher();
    if (node->value()) {
      put(node->value());
    }
    // Zero means no modifier; otherwise it is a single character set off by a blank.
    if (node->modifier != 0) {
      text += ' ';
      text += node->modifier;
    }
    text += ']';
  }
  void operator()(Pseudo_Selector* node) override {
    text += node->qualified_name();
    if (node->argument()) {
      text += '(';
      put(node->argument());
      text += ')';
    }
  }
  void operator()(Wrapped_Selector* node) override {
    text += node->qualified_name() + '(';
    if (node->selector()) {
      // Joins the members directly instead of calling put on the list, so no "sel{...}" appears
      // inside the parentheses. A null selector leaves them empty.
      put_joined(node->selector()->elements(), ", ");
    }
    text += ')';
  }
  void operator()(Selector_Schema* node) override {
    text += "selschema{";
    put(node->contents);
    text += '}';
  }

  // Classes the parser never builds, and abstract ones.
  void unhandled(AST_Node*) { text += "?"; }

private:
  // Writes the name, the opening brace and the first part. The caller must see to the closing
  // brace.
  template <class T> void open(const char* name, const SharedImpl<T>& first) {
    text += name;
    text += '{';
    put(first);
  }

  // The allocator is a template parameter so that node lists with an allocator of their own are
  // accepted as well as plain vectors.
  template <class T, class Allocator>
  void put_joined(const std::vector<SharedImpl<T>, Allocator>& nodes, const char* between) {
    const char* separator = "";
    for (const SharedImpl<T>& node : nodes) {
      text += separator;
      put(node);
      separator = between;
    }
  }

  // The statements of a block inline, each after a blank unless it comes first inside the
  // braces.
  void put_statements(const Block* block) {
    if (block == nullptr) {
      return;
    }
    for (const SharedImpl<Statement>& statement : block->elements()) {
      // back() needs a non-empty string, which holds because each caller has written at least an
      // opening brace by now. After "else{" the first statement gets no blank, after "if{true" it
      // does.
      if (text.back() != '{') {
        text += ' ';
      }
      put(statement);
    }
  }
  // The children after a node's own parts, then the node's closing brace.
  void put_children(const SharedImpl<Block>& block) {
    put_statements(block.ptr());
    text += '}';
  }
  // A null block leaves no trace here, unlike in put, which would write "~".
  void put_optional_block(const SharedImpl<Block>& block) {
    if (block) {
      text += ' ';
      put(block);
    }
  }
  void put_combinator(const Complex_Selector& step) {
    switch (step.combinator()) {
    // Writes nothing, because the blank that stands for this combinator comes from the
    // Complex_Selector loop.
    case DESCENDANT:
      break;
    case CHILD:
      text += '>';
      break;
    case GENERAL_SIBLING:
      text += '~';
      break;
    case ADJACENT_SIBLING:
      text += '+';
      break;
    case NAMED_REFERENCE:
      text += '/';
      put(step.reference());
      text += '/';
      break;
    }
  }
  template <class T> void put_message(const char* name, const SharedImpl<T>& value) {
    open(name, value);
    text += '}';
  }
  void put_feature(const SharedImpl<Expression>& feature, const SharedImpl<Expression>& value) {
    text += '(';
    put(feature);
    // A feature without a value is written alone, as in "(color)", with neither a colon nor a "~".
    if (value) {
      text += ':';
      put(value);
    }
    text += ')';
  }
};

} // namespace

std::string ast_dump(const AST_Node* node) {
  // A new Dump for each call means text starts empty and no result carries over. A null node gives
  // "~".
  Dump dump;
  dump.put(node);
  return dump.text;
}

} // namespace Testing
} // namespace Quor

// The text writer's handlers for the queries of "@media", "@supports" and "@at-root", and for
// statements.
#include "output/inspect.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/flag_guard.hpp"

namespace Quor {

namespace {

// A statement written as its keyword, a blank and one expression: "@warn", "@return",
// "@extend" and the like.
void write_keyword_statement(Inspect& writer, std::string_view keyword, const Source_Place& span,
                             Expression* expression) {
  writer.put_indent();
  writer.put_token(keyword, span);
  writer.schedule_space();
  if (expression != nullptr) {
    expression->accept(&writer);
  }
  writer.end_statement();
}

void write_block_of(Inspect& writer, const Has_Block& statement) {
  if (statement.block()) {
    statement.block()->accept(&writer);
  }
}

// One step of writing a supports condition: a condition, the operator of an "and" or "or",
// or a parenthesis.
struct Supports_Step {
  Supports_Condition* condition = nullptr;
  const Supports_Operator* operator_of = nullptr;
  std::string_view text;
};

// Pushes an operand, in parentheses where the condition asks for them: a and (b or c),
// not (a and b). Steps are popped from the back, so they go in in reverse.
void push_supports_operand(std::vector<Supports_Step>& steps, const Supports_Condition& parent,
                           const SharedImpl<Supports_Condition>& operand) {
  if (!operand) {
    return;
  }
  const bool parenthesised = parent.wants_parentheses(operand);
  if (parenthesised) {
    steps.push_back({nullptr, nullptr, ")"});
  }
  steps.push_back({operand.ptr(), nullptr, {}});
  if (parenthesised) {
    steps.push_back({nullptr, nullptr, "("});
  }
}

// Conditions nest as deep as an "and" chain is long, so they are written from a work list
// rather than by recursion: a chain of twenty thousand conditions needs no deeper stack.
void write_supports_condition(Inspect& writer, Supports_Condition* root) {
  std::vector<Supports_Step> steps{{root, nullptr, {}}};
  while (!steps.empty()) {
    const Supports_Step step = steps.back();
    steps.pop_back();
    if (step.operator_of != nullptr) {
      writer.schedule_space();
      writer.put_token(step.operator_of->op == SUPPORTS_AND ? "and" : "or", step.operator_of->span);
      writer.schedule_space();
    } else if (step.condition == nullptr) {
      writer.put_text(step.text);
    } else if (const Supports_Operator* op = exact_cast<Supports_Operator>(step.condition)) {
      push_supports_operand(steps, *op, op->right);
      steps.push_back({nullptr, op, {}});
      push_supports_operand(steps, *op, op->left);
    } else if (const Supports_Negation* negation = exact_cast<Supports_Negation>(step.condition)) {
      writer.put_token("not", negation->span);
      writer.schedule_space();
      push_supports_operand(steps, *negation, negation->condition);
    } else {
      step.condition->accept(&writer);
    }
  }
}

// «font: { weight: bold; }» has nested properties and no value of its own, which the reader
// gives as an empty list.
bool is_empty_value_of_nested_properties(const Declaration& declaration) {
  const List* list = exact_cast<const List>(declaration.value.ptr());
  return declaration.block() && list != nullptr && list->empty();
}

} // namespace

// --- Queries ---------------------------------------------------------------------------------

void Inspect::operator()(Supports_Operator* condition) {
  write_supports_condition(*this, condition);
}

void Inspect::operator()(Supports_Negation* condition) {
  write_supports_condition(*this, condition);
}

void Inspect::operator()(Supports_Declaration* condition) {
  put_text("(");
  if (condition->feature) {
    condition->feature->accept(this);
  }
  // The blank belongs to the condition's syntax and stays in every style.
  put_text(": ");
  if (condition->value) {
    condition->value->accept(this);
  }
  put_text(")");
}

void Inspect::operator()(Supports_Interpolation* condition) {
  if (condition->value) {
    condition->value->accept(this);
  }
}

void Inspect::operator()(Media_Query* query) {
  // The prefix is written also before a query of features alone: «not (color)» without its
  // "not" would match the opposite devices.
  if (query->is_negated) {
    put_text("not ");
  } else if (query->is_restricted) {
    put_text("only ");
  }
  std::size_t written = 0;
  if (query->media_type()) {
    query->media_type()->accept(this);
    // After a media type every feature is joined with "and".
    written = 1;
  }
  for (const SharedImpl<Media_Query_Expression>& expression : query->elements()) {
    if (written++ > 0) {
      put_text(" and ");
    }
    expression->accept(this);
  }
}

void Inspect::operator()(Media_Query_Expression* expression) {
  if (expression->is_interpolated) {
    if (expression->feature) {
      expression->feature->accept(this);
    }
    return;
  }
  put_text("(");
  if (expression->feature) {
    expression->feature->accept(this);
  }
  if (expression->value) {
    put_text(": ");
    expression->value->accept(this);
  }
  put_text(")");
}

void Inspect::operator()(At_Root_Query* query) {
  if (!query->feature) {
    return;
  }
  put_text("(");
  query->feature->accept(this);
  if (query->value) {
    put_colon();
    query->value->accept(this);
  }
  put_text(")");
}

// --- Blocks, rules and at-rules --------------------------------------------------------------

void Inspect::operator()(Block* block) {
  if (!block->is_root) {
    mark_start(block->span);
    open_scope();
  }
  const bool indented = output_style() == STYLE_DEPTH_INDENTED;
  if (indented) {
    indentation += block->tabs;
  }
  for (const SharedImpl<Statement>& statement : block->elements()) {
    statement->accept(this);
  }
  if (indented) {
    indentation -= block->tabs;
  }
  if (!block->is_root) {
    close_scope();
    mark_end(block->span);
  }
}

void Inspect::operator()(Ruleset* rule) {
  // The selector list writes its own indentation, member by member.
  options->in_selector = true;
  if (rule->selector()) {
    rule->selector()->accept(this);
  }
  options->in_selector = false;
  write_block_of(*this, *rule);
}

void Inspect::operator()(Keyframe_Rule* rule) {
  if (rule->name) {
    rule->name->accept(this);
  }
  write_block_of(*this, *rule);
}

void Inspect::operator()(Bubble* bubble) {
  put_indent();
  put_token("::BUBBLE", bubble->span);
  open_scope();
  if (bubble->node) {
    bubble->node->accept(this);
  }
  close_scope();
}

void Inspect::operator()(Media_Block* media) {
  put_indent();
  put_token("@media", media->span);
  schedule_space();
  in_media_block = true;
  if (media->media_queries()) {
    media->media_queries()->accept(this);
  }
  in_media_block = false;
  write_block_of(*this, *media);
}

void Inspect::operator()(Supports_Block* supports) {
  put_indent();
  put_token("@supports", supports->span);
  schedule_space();
  if (supports->condition) {
    supports->condition->accept(this);
  }
  write_block_of(*this, *supports);
}

void Inspect::operator()(At_Root_Block* at_root) {
  put_indent();
  // The keyword's own blank and the scheduled one both stay: "@at-root  (without: rule)".
  put_token("@at-root ", at_root->span);
  schedule_space();
  if (at_root->query) {
    at_root->query->accept(this);
  }
  write_block_of(*this, *at_root);
}

void Inspect::write_directive_selector(Directive& directive) {
  put_indent();
  put_token(directive.keyword, directive.span);
  if (directive.selector()) {
    schedule_space();
    Flag_Guard wrapped_guard(in_wrapped_selector);
    in_wrapped_selector = true;
    directive.selector()->accept(this);
  }
}

void Inspect::operator()(Directive* directive) {
  write_directive_selector(*directive);
  if (directive->value()) {
    schedule_space();
    directive->value()->accept(this);
  }
  if (directive->block()) {
    directive->block()->accept(this);
  } else {
    end_statement();
  }
}

void Inspect::operator()(Declaration* declaration) {
  if (!declaration->value || declaration->value->value_kind == Value_Kind::NULL_VALUE) {
    return;
  }
  Flag_Guard declaration_guard(in_declaration);
  Flag_Guard custom_guard(in_custom_property);
  in_declaration = true;
  in_custom_property = declaration->is_custom_property;
  const bool indented = output_style() == STYLE_DEPTH_INDENTED;
  if (indented) {
    indentation += declaration->tabs;
  }
  put_indent();
  if (declaration->property) {
    declaration->property->accept(this);
  }
  put_colon();
  // A selector value writes itself: inside a declaration that gives the text that its
  // Quor::Listize form, a comma list of space lists, would give, without building the list.
  if (!is_empty_value_of_nested_properties(*declaration)) {
    declaration->value->accept(this);
  }
  if (declaration->is_important) {
    schedule_optional_space();
    put_text("!important");
  }
  // Nested properties, «font: 12px { weight: bold; }», follow the value in their block.
  if (declaration->block()) {
    declaration->block()->accept(this);
  } else {
    end_statement();
  }
  if (indented) {
    indentation -= declaration->tabs;
  }
}

// --- Assignments, imports, comments and messages ---------------------------------------------

void Inspect::operator()(Assignment* assignment) {
  put_token(assignment->variable, assignment->span);
  put_colon();
  if (assignment->value) {
    assignment->value->accept(this);
  }
  if (assignment->is_default) {
    schedule_optional_space();
    put_text("!default");
  }
  end_statement();
}

void Inspect::operator()(Import* import) {
  const std::size_t count = import->urls.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && output_style() != STYLE_MINIFIED) {
      schedule_linefeed();
    }
    put_token("@import", import->span);
    schedule_space();
    import->urls[i]->accept(this);
    // The media queries of an import apply to its last source.
    if (i + 1 == count && import->import_queries()) {
      schedule_space();
      import->import_queries()->accept(this);
    }
    end_statement();
  }
}

void Inspect::operator()(Import_Stub* import) {
  put_indent();
  put_token("@import", import->span);
  schedule_space();
  put_text(import->candidate.import_path);
  end_statement();
}

void Inspect::operator()(Comment* comment) {
  in_comment = true;
  if (comment->text) {
    comment->text->accept(this);
  }
  in_comment = false;
}

void Inspect::operator()(Warning* warning) {
  write_keyword_statement(*this, "@warn", warning->span, warning->message.ptr());
}

void Inspect::operator()(Error* error) {
  write_keyword_statement(*this, "@error", error->span, error->message.ptr());
}

void Inspect::operator()(Debug* debug) {
  write_keyword_statement(*this, "@debug", debug->span, debug->value.ptr());
}

void Inspect::operator()(Return* result) {
  write_keyword_statement(*this, "@return", result->span, result->value.ptr());
}

void Inspect::operator()(Extension* extension) {
  write_keyword_statement(*this, "@extend", extension->span, extension->selector.ptr());
}

void Inspect::operator()(Content* content) {
  put_indent();
  put_token("@content", content->span);
  end_statement();
}

// --- Control directives, definitions and calls -----------------------------------------------

void Inspect::operator()(If* condition) {
  put_indent();
  put_token("@if", condition->span);
  schedule_space();
  if (condition->predicate) {
    condition->predicate->accept(this);
  }
  write_block_of(*this, *condition);
  if (condition->alternative) {
    schedule_optional_linefeed();
    put_indent();
    // A bare "else" would read back as the selector of a rule.
    put_text("@else");
    condition->alternative->accept(this);
  }
}

void Inspect::operator()(For* loop) {
  put_indent();
  put_token("@for", loop->span);
  schedule_space();
  put_text(loop->variable);
  put_text(" from ");
  if (loop->lower) {
    loop->lower->accept(this);
  }
  put_text(loop->is_inclusive ? " through " : " to ");
  if (loop->upper) {
    loop->upper->accept(this);
  }
  write_block_of(*this, *loop);
}

void Inspect::operator()(Each* loop) {
  put_indent();
  put_token("@each", loop->span);
  schedule_space();
  for (std::size_t i = 0; i < loop->variables.size(); ++i) {
    if (i > 0) {
      put_comma();
    }
    put_text(loop->variables[i]);
  }
  put_text(" in ");
  if (loop->list) {
    loop->list->accept(this);
  }
  write_block_of(*this, *loop);
}

void Inspect::operator()(While* loop) {
  put_indent();
  put_token("@while", loop->span);
  schedule_space();
  if (loop->predicate) {
    loop->predicate->accept(this);
  }
  write_block_of(*this, *loop);
}

void Inspect::operator()(Definition* definition) {
  put_indent();
  put_token(definition->definition_kind == Definition_Kind::FUNCTION ? "@function" : "@mixin",
            definition->span);
  schedule_space();
  put_text(definition->name);
  if (definition->parameters) {
    definition->parameters->accept(this);
  }
  write_block_of(*this, *definition);
}

void Inspect::operator()(Mixin_Call* call) {
  put_indent();
  put_token("@include", call->span);
  schedule_space();
  put_text(call->name);
  if (call->arguments) {
    call->arguments->accept(this);
  }
  if (call->block()) {
    schedule_optional_space();
    call->block()->accept(this);
  } else {
    end_statement();
  }
}

} // namespace Quor

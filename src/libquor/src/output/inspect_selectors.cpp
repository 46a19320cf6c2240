// The text writer's handlers for selectors: lists, chains of steps, compounds and every simple
// selector, and selector text with interpolation.
#include "output/inspect.hpp"

#include "ast/ast_selectors.hpp"
#include "base/flag_guard.hpp"

namespace Quor {

namespace {

// A class, id or placeholder that ended a source line ends an output line too.
void break_after_simple(Inspect& writer, const Simple_Selector& selector) {
  if (selector.break_after) {
    writer.schedule_optional_linefeed();
    writer.put_indent();
  }
}

// The name, "namespace|name" when a "|" was written, as one token: most names have no
// namespace and are written without a copy.
void write_qualified_name(Inspect& writer, const Simple_Selector& selector) {
  if (selector.has_namespace()) {
    writer.put_token(selector.qualified_name(), selector.span);
  } else {
    writer.put_token(selector.name(), selector.span);
  }
}

// Whether the head is a lone parent reference that prints nothing. A written "&" is a head like
// any other: "& b" must not become "&b", which names a different selector.
bool is_unwritten_parent(const SharedImpl<Compound_Selector>& head) {
  return head && head->is_lone_parent() && !head->contains_real_parent_ref();
}

void write_combinator(Inspect& writer, const Complex_Selector& step) {
  const bool has_tail = static_cast<bool>(step.tail());
  switch (step.combinator()) {
  case DESCENDANT:
    // Only a written head is joined to its tail by a blank.
    if (has_tail && step.head() && !is_unwritten_parent(step.head())) {
      writer.schedule_space();
    }
    break;
  case CHILD:
    writer.schedule_optional_space();
    writer.put_text(">");
    writer.schedule_optional_space();
    break;
  case ADJACENT_SIBLING:
    writer.schedule_optional_space();
    writer.put_text("+");
    writer.schedule_optional_space();
    break;
  case GENERAL_SIBLING:
    // Real blanks rather than optional ones: the minified style keeps them too.
    if (!step.has_head_members() || is_unwritten_parent(step.head())) {
      writer.schedule_optional_space();
    } else {
      writer.schedule_space();
    }
    writer.put_text("~");
    if (has_tail) {
      writer.schedule_space();
    } else {
      writer.schedule_optional_space();
    }
    break;
  case NAMED_REFERENCE:
    writer.schedule_space();
    writer.put_text("/");
    if (step.reference()) {
      step.reference()->accept(&writer);
    }
    writer.put_text("/");
    writer.schedule_space();
    break;
  }
}

// One step of a chain, up to where its tail's text begins.
void write_step(Inspect& writer, Complex_Selector& step) {
  const SharedImpl<Compound_Selector>& head = step.head();
  const bool has_head_members = step.has_head_members();
  if (step.combinator() == DESCENDANT && !has_head_members) {
    return;
  }
  // A selector that began a new line in the source begins one in the output.
  if (step.break_before && !step.contains_parent_ref()) {
    writer.schedule_optional_linefeed();
    writer.put_indent();
  }
  if (has_head_members) {
    head->accept(&writer);
  }
  const int32_t style = writer.output_style();
  if (style == STYLE_MINIFIED && step.combinator() != DESCENDANT) {
    writer.pending_spaces = 0;
  }
  write_combinator(writer, step);
  if (!step.tail()) {
    if (step.break_after && style == STYLE_ONE_LINE) {
      writer.schedule_space();
    }
    return;
  }
  if (step.combinator() != DESCENDANT && step.break_after &&
      !(writer.in_declaration && writer.in_comma_list)) {
    if (style == STYLE_ONE_LINE) {
      writer.schedule_space();
    } else if (style != STYLE_MINIFIED) {
      writer.schedule_linefeed();
    }
  }
}

} // namespace

void Inspect::operator()(Selector_List* list) {
  const bool source_style = output_style() == STYLE_SOURCE;
  // A selector with interpolation is not read into members until it is evaluated; until then
  // its text is the schema's.
  if (list->empty() && list->schema()) {
    if (!in_wrapped_selector) {
      put_indent();
    }
    list->schema()->accept(this);
    return;
  }
  if (list->empty()) {
    if (source_style) {
      put_token("()", list->span);
    }
    return;
  }
  // A one-member list in the source form is written as (a,), so that it reads back as a list.
  const bool source_singleton = source_style && list->length() == 1;
  {
    Flag_Guard comma_list_guard(in_comma_list);
    if (source_singleton) {
      put_text("(");
    } else if (!in_declaration && in_comma_list) {
      // A selector list nested in a comma list is parenthesised.
      put_text("(");
    }
    if (in_declaration) {
      in_comma_list = true;
    }
    const std::size_t count = list->length();
    for (std::size_t i = 0; i < count; ++i) {
      if (i == 0 && !in_wrapped_selector) {
        put_indent();
      }
      list->at(i)->accept(this);
      if (i + 1 < count) {
        pending_linefeeds = 0;
        put_comma();
      }
    }
  }
  if (source_singleton) {
    put_text(",)");
  } else if (!in_declaration && in_comma_list) {
    put_text(")");
  }
}

void Inspect::operator()(Complex_Selector* selector) {
  // A step's text ends with its tail's, so the chain is written step after step in a loop: a
  // chain of any length needs no deeper call stack.
  for (Complex_Selector* step = selector; step != nullptr; step = step->tail().ptr()) {
    write_step(*this, *step);
  }
}

void Inspect::operator()(Compound_Selector* compound) {
  for (const SharedImpl<Simple_Selector>& member : compound->elements()) {
    member->accept(this);
  }
  const int32_t style = output_style();
  if (compound->break_after && style != STYLE_ONE_LINE && style != STYLE_MINIFIED &&
      !(in_declaration && in_comma_list)) {
    schedule_linefeed();
  }
}

void Inspect::operator()(Wrapped_Selector* selector) {
  // The extension engine's stand-in for an empty selector only flushes what is pending.
  if (selector->name() == " ") {
    put_text("");
    return;
  }
  Flag_Guard wrapped_guard(in_wrapped_selector);
  in_wrapped_selector = true;
  put_token(selector->name(), selector->span);
  put_text("(");
  if (selector->selector()) {
    Flag_Guard comma_list_guard(in_comma_list);
    in_comma_list = false;
    selector->selector()->accept(this);
  }
  put_text(")");
}

void Inspect::operator()(Pseudo_Selector* selector) {
  write_qualified_name(*this, *selector);
  if (selector->argument()) {
    put_text("(");
    selector->argument()->accept(this);
    put_text(")");
  }
}

void Inspect::operator()(Attribute_Selector* selector) {
  // The selector's mapping covers its "[", so that a rule whose selector begins with one is
  // mapped from its first column.
  flush_pending();
  mark_start(selector->span);
  put_text("[");
  write_qualified_name(*this, *selector);
  if (!selector->matcher().empty()) {
    put_text(selector->matcher());
  }
  if (selector->value() && selector->value()->as_bool()) {
    selector->value()->accept(this);
  }
  mark_end(selector->span);
  if (selector->modifier != 0) {
    schedule_space();
    put_char(selector->modifier);
  }
  put_text("]");
}

void Inspect::operator()(Id_Selector* selector) {
  write_qualified_name(*this, *selector);
  break_after_simple(*this, *selector);
}

void Inspect::operator()(Class_Selector* selector) {
  write_qualified_name(*this, *selector);
  break_after_simple(*this, *selector);
}

void Inspect::operator()(Element_Selector* selector) {
  write_qualified_name(*this, *selector);
}

void Inspect::operator()(Placeholder_Selector* selector) {
  put_token(selector->name(), selector->span);
  break_after_simple(*this, *selector);
}

void Inspect::operator()(Parent_Selector* selector) {
  // The parent reference that the parser adds to a nested selector was never written.
  if (selector->is_written) {
    put_text("&");
  }
}

void Inspect::operator()(Selector_Schema* schema) {
  options->in_selector = true;
  if (schema->contents) {
    schema->contents->accept(this);
  }
  options->in_selector = false;
}

} // namespace Quor

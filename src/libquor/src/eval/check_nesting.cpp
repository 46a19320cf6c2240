// The nesting check over parsed and expanded trees.
#include "eval/check_nesting.hpp"

#include "ast/exceptions.hpp"
#include "ast/statement_cast.hpp"

namespace Quor {

namespace {

template <class T> bool is(const Statement* statement) {
  return statement_cast<const T>(statement) != nullptr;
}

bool is_mixin(const Statement* statement) {
  const Definition* definition = statement_cast<const Definition>(statement);
  return definition != nullptr && definition->definition_kind == Definition_Kind::MIXIN;
}

bool is_function(const Statement* statement) {
  const Definition* definition = statement_cast<const Definition>(statement);
  return definition != nullptr && definition->definition_kind == Definition_Kind::FUNCTION;
}

bool is_root_block(const Statement* statement) {
  const Block* block = statement_cast<const Block>(statement);
  return block != nullptr && block->is_root;
}

bool is_control(const Statement* statement) {
  return is<Each>(statement) || is<For>(statement) || is<If>(statement) || is<While>(statement);
}

// The statements that make a definition inside them a definition made at run time.
bool bars_definitions(const Statement* statement) {
  return is_control(statement) || is<Trace>(statement) || is<Mixin_Call>(statement) ||
         is_mixin(statement);
}

// Definitions are not on this list, which is what refuses a function directly inside a function:
// `bars_definitions` does not name functions.
bool allowed_in_function(const Statement* statement) {
  return is_control(statement) || is<Trace>(statement) || is<Comment>(statement) ||
         is<Debug>(statement) || is<Return>(statement) || is<Assignment>(statement) ||
         is<Warning>(statement) || is<Error>(statement);
}

bool holds_properties(const Statement* statement) {
  return is_mixin(statement) || is<Directive>(statement) || is<Import>(statement) ||
         is<Media_Block>(statement) || is<Supports_Block>(statement) || is<Ruleset>(statement) ||
         is<Keyframe_Rule>(statement) || is<Declaration>(statement) || is<Mixin_Call>(statement);
}

bool allowed_in_property(const Statement* statement) {
  return is_control(statement) || is<Trace>(statement) || is<Comment>(statement) ||
         is<Declaration>(statement) || is<Mixin_Call>(statement);
}

} // namespace

Statement* CheckNesting::operator()(Block* block) {
  check_children(*block, block);
  return block;
}

Statement* CheckNesting::operator()(Definition* definition) {
  allows_child(*definition);
  if (definition->definition_kind == Definition_Kind::MIXIN) {
    // Set for the body only and put back afterwards, so that a "@content" following a top-level
    // mixin is refused again.
    Definition* outer = current_mixin;
    current_mixin = definition;
    check_children(*definition, definition->block().ptr());
    current_mixin = outer;
  } else {
    check_children(*definition, definition->block().ptr());
  }
  return definition;
}

Statement* CheckNesting::operator()(If* condition) {
  // The statement itself is not tested, since no rule in `allows_child` can reject a control
  // directive: function bodies and properties both admit it.
  check_children(*condition, condition->block().ptr());
  // "@else" branches are checked once the "@if" has left the parent stack: against its own
  // parent.
  if (const Block* alternative = statement_cast<const Block>(condition->alternative.ptr())) {
    // Visits the elements and not the block, so the "@else" block does not become a parent itself.
    visit_all(*alternative);
  }
  return condition;
}

Statement* CheckNesting::unhandled(AST_Node* node) {
  Statement* statement = subclass_cast<Statement>(node);
  if (statement == nullptr) {
    return nullptr;
  }
  allows_child(*statement);
  if (const Block* block = statement_cast<const Block>(statement)) {
    check_children(*statement, block);
  } else if (const Has_Block* owner = subclass_cast<Has_Block>(statement)) {
    check_children(*statement, owner->block().ptr());
  }
  return statement;
}

bool CheckNesting::passes_through(const Statement* child, const Statement* parent) {
  if (child == nullptr) {
    return false;
  }
  // For a "@return" in an "@if" in a function, the "@if" leaves `current_parent` at the function,
  // so the "@return" is accepted.
  if (is<Import>(child) || is_control(child) || is<Trace>(child)) {
    return true;
  }
  // A block that moves outward inside a rule leaves the rule as parent, so properties in it are
  // tested against the rule. Directly under the root it becomes the parent itself.
  return child->moves_outward() && !is_root_block(parent) && !is<At_Root_Block>(parent);
}

void CheckNesting::visit_all(const Block& block) {
  for (const SharedImpl<Statement>& statement : block.elements()) {
    statement->accept(this);
  }
}

void CheckNesting::check_at_root_children(const At_Root_Block& at_root) {
  // The children stand under what the block leaves them in.
  std::vector<Statement*> kept;
  for (Statement* parent : parents) {
    if (!at_root.excludes(*parent)) {
      kept.push_back(parent);
    }
  }
  Statement* const saved_parent = current_parent;
  // Looks from the innermost kept statement outward for one that does not pass through, judging
  // each against its kept neighbour and not its original one. With the root block and an "@each"
  // kept, the loop steps over the "@each" and goes on to the root.
  for (std::size_t i = kept.size(); i-- > 0;) {
    if (!passes_through(kept[i], i > 0 ? kept[i - 1] : nullptr)) {
      current_parent = kept[i];
      break;
    }
  }
  // From here `parents` is the reduced list and `kept` the full one, until the second swap
  // exchanges them back. The definition rule reads `parents`, so inside the block it sees only the
  // statements that were kept.
  kept.swap(parents);
  if (at_root.block()) {
    visit_all(*at_root.block());
  }
  kept.swap(parents);
  current_parent = saved_parent;
}

void CheckNesting::check_children(Statement& statement, const Block* children) {
  // Handled before the push below, so an "@at-root" enters neither `parents` nor `current_parent`.
  if (const At_Root_Block* at_root = statement_cast<const At_Root_Block>(&statement)) {
    check_at_root_children(*at_root);
    return;
  }
  Statement* const saved_parent = current_parent;
  if (!passes_through(&statement, current_parent)) {
    current_parent = &statement;
  }
  // Pass-through statements are pushed as well: the definition rule has to see an "@if" that the
  // rules on `current_parent` look through.
  parents.push_back(&statement);
  const Trace* trace = statement_cast<const Trace>(&statement);
  const bool imported = trace != nullptr && trace->type == Trace::from_import;
  if (imported) {
    backtraces.emplace_back(trace->span);
  }

  if (children != nullptr) {
    visit_all(*children);
  }

  if (imported) {
    backtraces.pop_back();
  }
  parents.pop_back();
  current_parent = saved_parent;
}

void CheckNesting::raise(const AST_Node& node, const char* message) const {
  // The node's own entry goes into a copy, which leaves the list of enclosing imports as it was.
  Backtraces traces = backtraces;
  traces.emplace_back(node.span);
  throw Exception::InvalidQuor(node.span, std::move(traces), message);
}

void CheckNesting::allows_child(Statement& statement) {
  const Statement* parent = current_parent;
  // Nothing has been entered yet, so there is no parent to test against.
  if (parent == nullptr) {
    return;
  }
  const Statement* child = &statement;
  if (is<Content>(child) && current_mixin == nullptr) {
    raise(statement, "@content may only be used within a mixin.");
  }
  if (const Directive* directive = statement_cast<const Directive>(child)) {
    if (directive->keyword == "@charset" && !is_root_block(parent)) {
      raise(statement, "@charset may only be used at the root of a document.");
    }
  }
  if (is<Extension>(child) && !is<Ruleset>(parent) && !is<Mixin_Call>(parent) &&
      !is_mixin(parent)) {
    raise(statement, "Extend directives may only be used within rules.");
  }
  if (is<Definition>(child)) {
    bool barred = false;
    // Looks at all the enclosing statements and not just the parent: a definition in a rule inside
    // a mixin is refused although its parent is the rule.
    for (const Statement* outer : parents) {
      barred = barred || bars_definitions(outer);
    }
    if (barred) {
      raise(statement, is_mixin(child)
                           ? "Mixins may not be defined within control directives or other mixins."
                           : "Functions may not be defined within control directives or other "
                             "mixins.");
    }
  }
  if (is_function(parent) && !allowed_in_function(child)) {
    raise(statement, "Functions can only contain variable declarations and control directives.");
  }
  if (const Declaration* declaration = statement_cast<const Declaration>(child)) {
    // The root block does not hold properties, so one at the top level fails here, also inside a
    // top-level "@if", which passes through.
    if (!holds_properties(parent)) {
      raise(statement,
            "Properties are only allowed within rules, directives, mixin includes, or other "
            "properties.");
    }
    // A null value counts as valid, so the dereferences below run only when there is a value.
    if (is_invalid_css_value(declaration->value.ptr())) {
      backtraces.emplace_back(declaration->value->span);
      throw Exception::InvalidValue(backtraces, *declaration->value);
    }
  }
  if (is<Declaration>(parent) && !allowed_in_property(child)) {
    raise(statement, Constants::property_nesting_message);
  }
  if (is<Return>(child) && !is_function(parent)) {
    raise(statement, "@return may only be used within a function.");
  }
}

} // namespace Quor

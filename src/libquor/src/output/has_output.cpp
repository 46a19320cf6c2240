// Whether a construct has output, which the writer asks before it opens a rule, media or
// supports block.
#include "output/has_output.hpp"

namespace Quor {

namespace {

bool prints_in(const Comment& comment, int32_t style) {
  return style != STYLE_MINIFIED || comment.is_important;
}

// Whether a declaration gives its rule output: any value does, an absent one included, except
// an unquoted empty text, which prints nothing. Such a declaration leaves the answer to the
// rule's later statements, so that a rule whose first value came out empty still prints the
// declarations after it.
bool declaration_prints(const Declaration& declaration) {
  const Expression* value = declaration.value.ptr();
  if (exact_cast<const String_Quoted>(value) != nullptr) {
    return true;
  }
  if (const String_Constant* text = subclass_cast<const String_Constant>(value)) {
    return !text->value().empty();
  }
  return true;
}

} // namespace

bool block_has_output(const Block* block, int32_t style) {
  if (block == nullptr) {
    return false;
  }
  for (const SharedImpl<Statement>& handle : block->elements()) {
    const Statement* statement = handle.ptr();
    if (exact_cast<const Declaration>(statement) != nullptr ||
        exact_cast<const Directive>(statement) != nullptr) {
      return true;
    }
    if (const Comment* comment = exact_cast<const Comment>(statement)) {
      if (prints_in(*comment, style)) {
        return true;
      }
    } else if (const Ruleset* rule = exact_cast<const Ruleset>(statement)) {
      if (ruleset_has_output(rule, style)) {
        return true;
      }
    } else if (const Supports_Block* supports = exact_cast<const Supports_Block>(statement)) {
      if (supports_has_output(supports, style)) {
        return true;
      }
    } else if (const Media_Block* media = exact_cast<const Media_Block>(statement)) {
      if (media_has_output(media, style)) {
        return true;
      }
    } else if (const Has_Block* nested = subclass_cast<const Has_Block>(statement)) {
      if (block_has_output(nested->block().ptr(), style)) {
        return true;
      }
    }
  }
  return false;
}

bool media_has_output(const Media_Block* media, int32_t style) {
  return media != nullptr && block_has_output(media->block().ptr(), style);
}

bool supports_has_output(const Supports_Block* supports, int32_t style) {
  if (supports == nullptr || !supports->block()) {
    return false;
  }
  for (const SharedImpl<Statement>& handle : supports->block()->elements()) {
    const Statement* statement = handle.ptr();
    if (exact_cast<const Declaration>(statement) != nullptr ||
        exact_cast<const Directive>(statement) != nullptr) {
      return true;
    }
    // Comments alone do not make a supports block worth writing.
    const Has_Block* nested = subclass_cast<const Has_Block>(statement);
    if (nested != nullptr && !nested->prints_nothing() &&
        block_has_output(nested->block().ptr(), style)) {
      return true;
    }
  }
  return false;
}

bool ruleset_has_output(const Ruleset* rule, int32_t style) {
  if (rule == nullptr || !rule->block() || rule->block()->empty()) {
    return false;
  }
  const Selector_List* selector = exact_cast<const Selector_List>(rule->selector());
  if (selector == nullptr || selector->empty()) {
    return false;
  }
  for (const SharedImpl<Statement>& handle : rule->block()->elements()) {
    const Statement* statement = handle.ptr();
    if (exact_cast<const Directive>(statement) != nullptr) {
      return true;
    }
    if (const Declaration* declaration = exact_cast<const Declaration>(statement)) {
      if (declaration_prints(*declaration)) {
        return true;
      }
    } else if (const Comment* comment = exact_cast<const Comment>(statement)) {
      if (prints_in(*comment, style)) {
        return true;
      }
    } else if (const Has_Block* nested = subclass_cast<const Has_Block>(statement)) {
      if (block_has_output(nested->block().ptr(), style)) {
        return true;
      }
    } else {
      return true;
    }
  }
  return false;
}

} // namespace Quor

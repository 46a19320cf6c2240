// Media query merging for the restructuring pass: a media block that moved out of another
// applies exactly where both query lists apply.
#include "eval/cssize.hpp"

#include <string>

#include "eval/compile_state.hpp"

namespace Quor {

namespace {

// The restricted flag is tested first, so a query that carries both flags reads as "only". The
// empty string stands for no modifier.
std::string modifier_of(const Media_Query& query) {
  if (query.is_restricted) {
    return "only";
  }
  return query.is_negated ? "not" : "";
}

} // namespace

// Each inner query is paired with each outer one, the inner list setting the order: inner «a, b»
// and outer «c, d» are merged as a-c, a-d, b-c, b-d. Both blocks must have a query list, since the
// lists are dereferenced at once.
SharedImpl<List> Cssize::merge_query_lists(const Media_Block& inner,
                                           const Media_Block& outer) const {
  const List& inner_queries = *inner.media_queries();
  const List& outer_queries = *outer.media_queries();
  SharedImpl<List> merged(new List(inner_queries.span, inner_queries.length(), SEPARATOR_COMMA,
                                   Arglist::No, Bracketed::No));
  for (const SharedImpl<Expression>& inner_query : inner_queries.elements()) {
    for (const SharedImpl<Expression>& outer_query : outer_queries.elements()) {
      const Media_Query* first = subclass_cast<const Media_Query>(inner_query);
      const Media_Query* second = subclass_cast<const Media_Query>(outer_query);
      if (first != nullptr && second != nullptr) {
        merged->append(merge_queries(*first, *second));
      }
    }
  }
  return merged;
}

// Settles the type and the modifier first, then joins the features. The null handle means that no
// merged query is made for the pair. For example, inner «(min-width: 1px)» and outer «screen and
// (color)» give a query of type screen with color first and min-width second.
SharedImpl<Media_Query> Cssize::merge_queries(const Media_Query& inner,
                                              const Media_Query& outer) const {
  Quor_Print_Options options(context.output_style());
  options.precision = context.job_settings().precision;
  const auto type_of = [&options](const Media_Query& query) {
    return query.media_type() ? query.media_type()->to_text(options) : std::string();
  };
  const std::string inner_modifier = modifier_of(inner);
  const std::string outer_modifier = modifier_of(outer);
  std::string inner_type = type_of(inner);
  std::string outer_type = type_of(outer);
  // A query without a type applies to every medium of the other.
  if (inner_type.empty()) {
    inner_type = outer_type;
  }
  // When neither query has a type, both texts stay empty and compare equal below.
  if (outer_type.empty()) {
    outer_type = inner_type;
  }

  const bool inner_not = inner_modifier == "not";
  const bool outer_not = outer_modifier == "not";
  std::string type;
  std::string modifier;
  if (inner_not != outer_not) {
    // "not a" and "b" overlap in b alone, and not at all when a is b.
    if (inner_type == outer_type) {
      return {};
    }
    // The result follows the query that is not negated, in type and modifier alike: «not print»
    // with «only screen» gives «only screen».
    type = inner_not ? outer_type : inner_type;
    modifier = inner_not ? outer_modifier : inner_modifier;
  } else if (inner_not) {
    if (inner_type != outer_type) {
      return {};
    }
    // Two negated queries merge only when they name the same type, and the result stays negated.
    type = inner_type;
    modifier = "not";
  } else {
    if (inner_type != outer_type) {
      return {};
    }
    type = inner_type;
    // Neither modifier is "not" here, so an "only" on either side is kept.
    modifier = inner_modifier.empty() ? outer_modifier : inner_modifier;
  }

  SharedImpl<Media_Query> merged(
      new Media_Query(inner.span, {}, inner.length() + outer.length(),
                      modifier == "not" ? Negated::Yes : Negated::No,
                      modifier == "only" ? Restricted::Yes : Restricted::No));
  // Without a type on either side the media type stays unset, and the merged query consists of its
  // features alone.
  if (!type.empty()) {
    merged->set_media_type(new String_Quoted(inner.span, type, 0, Keep_Escapes::No,
                                             Skip_Unquoting::No, Strict_Unquote::Yes,
                                             Css_Text::Yes));
  }
  // The outer block's features come first.
  merged->concat(outer.elements());
  merged->concat(inner.elements());
  return merged;
}

} // namespace Quor

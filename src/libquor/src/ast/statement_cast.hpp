// The exact-class test for statements that the walks over whole trees make many times per
// statement. Every statement class with a kind of its own (Statement_Kind) is the only class of
// that kind and has no subclasses, so the kind answers for it without a type test; the classes
// that share NONE (blocks, traces, definitions, mixin calls) are told apart by exact_cast.
#pragma once

#include <type_traits>

#include "ast/ast_statements.hpp"

namespace Quor {

template <class T> inline constexpr Statement_Kind kind_of = Statement_Kind::NONE;
template <> inline constexpr Statement_Kind kind_of<Ruleset> = Statement_Kind::RULESET;
template <> inline constexpr Statement_Kind kind_of<Media_Block> = Statement_Kind::MEDIA;
template <> inline constexpr Statement_Kind kind_of<Directive> = Statement_Kind::DIRECTIVE;
template <> inline constexpr Statement_Kind kind_of<Supports_Block> = Statement_Kind::SUPPORTS;
template <> inline constexpr Statement_Kind kind_of<At_Root_Block> = Statement_Kind::AT_ROOT;
template <> inline constexpr Statement_Kind kind_of<Bubble> = Statement_Kind::BUBBLE;
template <> inline constexpr Statement_Kind kind_of<Content> = Statement_Kind::CONTENT;
template <> inline constexpr Statement_Kind kind_of<Keyframe_Rule> = Statement_Kind::KEYFRAME_RULE;
template <> inline constexpr Statement_Kind kind_of<Declaration> = Statement_Kind::DECLARATION;
template <> inline constexpr Statement_Kind kind_of<Assignment> = Statement_Kind::ASSIGNMENT;
template <> inline constexpr Statement_Kind kind_of<Import_Stub> = Statement_Kind::IMPORT_STUB;
template <> inline constexpr Statement_Kind kind_of<Import> = Statement_Kind::IMPORT;
template <> inline constexpr Statement_Kind kind_of<Comment> = Statement_Kind::COMMENT;
template <> inline constexpr Statement_Kind kind_of<Warning> = Statement_Kind::WARNING;
template <> inline constexpr Statement_Kind kind_of<Return> = Statement_Kind::RETURN;
template <> inline constexpr Statement_Kind kind_of<Extension> = Statement_Kind::EXTENSION;
template <> inline constexpr Statement_Kind kind_of<Error> = Statement_Kind::ERROR;
template <> inline constexpr Statement_Kind kind_of<Debug> = Statement_Kind::DEBUG;
template <> inline constexpr Statement_Kind kind_of<While> = Statement_Kind::WHILE;
template <> inline constexpr Statement_Kind kind_of<Each> = Statement_Kind::EACH;
template <> inline constexpr Statement_Kind kind_of<For> = Statement_Kind::FOR;
template <> inline constexpr Statement_Kind kind_of<If> = Statement_Kind::IF;

// The statement itself when its class is exactly T (T may be const), else null; null gives
// null. The same answers as exact_cast.
template <class T, class S> T* statement_cast(S* statement) {
  static_assert(std::is_base_of_v<Statement, std::remove_const_t<S>>);
  constexpr Statement_Kind kind = kind_of<std::remove_const_t<T>>;
  if (statement == nullptr) {
    return nullptr;
  }
  if constexpr (kind != Statement_Kind::NONE) {
    return statement->kind == kind ? static_cast<T*>(statement) : nullptr;
  } else {
    return statement->kind == Statement_Kind::NONE ? exact_cast<T>(statement) : nullptr;
  }
}

template <class T, class S> T* statement_cast(const SharedImpl<S>& handle) {
  return statement_cast<T>(handle.ptr());
}

} // namespace Quor

// Matchers: the pure functions with which the parser recognises text, and the combinators that
// build every compound matcher from simpler ones.
//
// A matcher takes a position in a NUL-terminated byte text and returns the position just after
// its match, or null when the text there does not match; an empty match returns the position
// itself. It reads nothing past the terminating NUL (which is never part of a match), keeps no
// state and allocates nothing, so compiles on any number of threads share them freely.
// Combinators are templates over matchers, bytes and texts, so that a compound matcher is one
// plain function that costs only the byte tests of its parts. A repeated matcher must consume
// at least one byte whenever it matches: the repetitions have no other guard against looping.
//
// The named matchers of the language are in token_matchers.hpp.
#pragma once

#include <cstddef>

#include "base/characters.hpp"

namespace Quor {
namespace Matchers {

using Matcher = const char* (*)(const char*);

// The byte after a word must not continue a name: a name character or '#' (the start of an
// interpolation) would. The NUL, whitespace, punctuation, '_' and '\\' end a word.
constexpr bool is_word_boundary(char c) {
  return !is_name_character(c) && c != '#';
}

inline const char* letter(const char* p) {
  return is_letter(*p) ? p + 1 : nullptr;
}
inline const char* digit(const char* p) {
  return is_digit(*p) ? p + 1 : nullptr;
}
inline const char* alnum(const char* p) {
  return is_letter_or_digit(*p) ? p + 1 : nullptr;
}
inline const char* hex_digit(const char* p) {
  return is_hex_digit(*p) ? p + 1 : nullptr;
}
inline const char* non_ascii(const char* p) {
  return is_non_ascii(*p) ? p + 1 : nullptr;
}

// Combinators.

// The byte `c`, which is never the NUL.
template <char c> const char* literal(const char* p) {
  return *p == c ? p + 1 : nullptr;
}

// The bytes of `text`; the text's NUL never equals a byte of `text`, so a match never runs
// past the end.
template <const char* text> const char* literal(const char* p) {
  for (const char* t = text; *t != '\0'; ++t, ++p) {
    if (*p != *t) {
      return nullptr;
    }
  }
  return p;
}

// An empty match where the byte at p ends a word (see is_word_boundary).
inline const char* word_boundary(const char* p) {
  return is_word_boundary(*p) ? p : nullptr;
}

// `text` as a whole word: the byte after it must be a word boundary, which is not consumed.
template <const char* text> const char* word(const char* p) {
  p = literal<text>(p);
  return p != nullptr ? word_boundary(p) : nullptr;
}

// `text`, written in lower case, in any mix of letter cases.
template <const char* text> const char* case_insensitive(const char* p) {
  for (const char* t = text; *t != '\0'; ++t, ++p) {
    const bool upper_form = *t >= 'a' && *t <= 'z' && *p == *t - ('a' - 'A');
    if (*p != *t && !upper_form) {
      return nullptr;
    }
  }
  return p;
}

// One byte of `set`; the NUL never matches.
template <const char* set> const char* one_of_chars(const char* p) {
  if (*p == '\0') {
    return nullptr;
  }
  for (const char* s = set; *s != '\0'; ++s) {
    if (*p == *s) {
      return p + 1;
    }
  }
  return nullptr;
}

// One or more bytes, none of them in `set` or the NUL.
template <const char* set> const char* none_of_chars(const char* p) {
  const char* start = p;
  while (*p != '\0' && one_of_chars<set>(p) == nullptr) {
    ++p;
  }
  return p == start ? nullptr : p;
}

// One byte, neither the NUL nor one of `set`.
template <const char* set> const char* byte_outside(const char* p) {
  return *p != '\0' && one_of_chars<set>(p) == nullptr ? p + 1 : nullptr;
}

// Any one byte; at the NUL an empty match.
inline const char* any_char(const char* p) {
  return *p == '\0' ? p : p + 1;
}

// An empty match at the NUL.
inline const char* end_of_input(const char* p) {
  return *p == '\0' ? p : nullptr;
}

// Each matcher where the one before it ended.
template <Matcher... ms> const char* all_of(const char* p) {
  return (... && (p = ms(p))) ? p : nullptr;
}

// The first matcher, in the order given, that matches, even when a later one would match more.
template <Matcher... ms> const char* first_of(const char* p) {
  const char* result = nullptr;
  (... || (result = ms(p)));
  return result;
}

template <Matcher m> const char* optional(const char* p) {
  const char* result = m(p);
  return result != nullptr ? result : p;
}

template <Matcher m> const char* zero_or_more(const char* p) {
  while (const char* next = m(p)) {
    p = next;
  }
  return p;
}

template <Matcher m> const char* one_or_more(const char* p) {
  p = m(p);
  return p != nullptr ? zero_or_more<m>(p) : nullptr;
}

// An empty match where `m` fails.
template <Matcher m> const char* negate(const char* p) {
  return m(p) == nullptr ? p : nullptr;
}

// An empty match where `m` matches.
template <Matcher m> const char* lookahead(const char* p) {
  return m(p) != nullptr ? p : nullptr;
}

// `m` up to `hi` times, and at least `lo` times.
template <std::size_t lo, std::size_t hi, Matcher m> const char* repeat_between(const char* p) {
  std::size_t count = 0;
  for (; count < hi; ++count) {
    const char* next = m(p);
    if (next == nullptr) {
      break;
    }
    p = next;
  }
  return count >= lo ? p : nullptr;
}

// `m` again and again up to where `stop` matches; `stop` is not consumed. Fails where neither
// matches, and where `m` matches without moving (at the NUL, unless `stop` matches there).
template <Matcher m, Matcher stop> const char* repeat_until(const char* p) {
  while (stop(p) == nullptr) {
    const char* next = m(p);
    if (next == nullptr || next == p) {
      return nullptr;
    }
    p = next;
  }
  return p;
}

// From just after an `opener` the caller has matched, the end of its matching `closer`, or null
// when the text (or the part before `limit`, when one is given) ends first. A backslash hides
// the byte after it. Inside quotes neither openers nor closers count, and a quote mark of the
// other kind is plain text there: «"it's"» is one string, so «#{"it's"}» finds its '}'.
template <const char* opener, const char* closer>
const char* balanced_within(const char* p, const char* limit) {
  // The quote mark of the string being passed over, or 0 outside strings.
  char quote = 0;
  std::size_t depth = 0;
  while (*p != '\0') {
    if (limit != nullptr && p >= limit) {
      return nullptr;
    }
    if (*p == '\\') {
      if (p[1] == '\0') {
        return nullptr;
      }
      p += 2;
      continue;
    }
    if (*p == '"' || *p == '\'') {
      if (quote == 0) {
        quote = *p;
      } else if (quote == *p) {
        quote = 0;
      }
    } else if (quote == 0) {
      if (const char* after = literal<opener>(p)) {
        ++depth;
        p = after;
        continue;
      }
      if (const char* after = literal<closer>(p)) {
        if (depth == 0) {
          return after;
        }
        --depth;
        p = after;
        continue;
      }
    }
    ++p;
  }
  return nullptr;
}

template <const char* opener, const char* closer> const char* balanced(const char* p) {
  return balanced_within<opener, closer>(p, nullptr);
}

// Whitespace and comments.

inline const char* space(const char* p) {
  return is_white_space(*p) ? p + 1 : nullptr;
}

inline const char* any_spaces(const char* p) {
  while (is_white_space(*p)) {
    ++p;
  }
  return p;
}

inline const char* spaces(const char* p) {
  const char* end = any_spaces(p);
  return end == p ? nullptr : end;
}

// An empty match unless the byte at p is whitespace (the NUL matches).
inline const char* no_space(const char* p) {
  return is_white_space(*p) ? nullptr : p;
}

// "//" up to, not including, the first line feed, carriage return or NUL.
inline const char* line_comment(const char* p) {
  if (p[0] != '/' || p[1] != '/') {
    return nullptr;
  }
  p += 2;
  while (*p != '\0' && *p != '\n' && *p != '\r') {
    ++p;
  }
  return p;
}

// "/*" up to and including the first "*/"; null when the text ends first.
inline const char* block_comment(const char* p) {
  if (p[0] != '/' || p[1] != '*') {
    return nullptr;
  }
  for (p += 2; *p != '\0'; ++p) {
    if (p[0] == '*' && p[1] == '/') {
      return p + 2;
    }
  }
  return nullptr;
}

// Plain spacing skips whitespace and line comments but leaves block comments in place, so that
// the statement reader keeps them as comment nodes.
// Whitespace and comments of `comment` in any order, or an empty match. Spacing is skipped
// before nearly every token, so this is one loop rather than a composition; it ends at the
// first place past whitespace where no comment begins, without trying the spaces there again.
template <Matcher comment> const char* spaces_and_comments(const char* p) {
  for (;;) {
    p = any_spaces(p);
    const char* after = comment(p);
    if (after == nullptr || after == p) {
      return p;
    }
    p = after;
  }
}

// Whether whitespace or a comment may begin at `c`. Most tokens stand where neither does, so
// the matchers below test this in line before they enter their loop.
inline bool may_begin_spacing(char c) {
  return is_white_space(c) || c == '/';
}

inline const char* optional_spacing(const char* p) {
  return may_begin_spacing(*p) ? spaces_and_comments<line_comment>(p) : p;
}

inline const char* spacing(const char* p) {
  return one_or_more<first_of<spaces, line_comment>>(p);
}

inline const char* optional_comment_spacing(const char* p) {
  return may_begin_spacing(*p) ? spaces_and_comments<first_of<line_comment, block_comment>>(p) : p;
}

inline const char* comment_spacing(const char* p) {
  const char* end = optional_comment_spacing(p);
  return end == p ? nullptr : end;
}

// Whitespace that crosses a line feed only inside a block comment.
inline const char* optional_inline_spacing(const char* p) {
  return zero_or_more<first_of<literal<' '>, literal<'\t'>, line_comment, block_comment>>(p);
}

inline const char* spaces_or_block_comment(const char* p) {
  return first_of<spaces, block_comment>(p);
}

// The whitespace matchers, in front of which the token layer never skips anything. They are
// told apart as template arguments, since not every build setting takes a comparison of
// function addresses for a constant expression.
template <Matcher m> inline constexpr bool is_whitespace_matcher = false;
template <> inline constexpr bool is_whitespace_matcher<spaces> = true;
template <> inline constexpr bool is_whitespace_matcher<no_space> = true;
template <> inline constexpr bool is_whitespace_matcher<comment_spacing> = true;
template <> inline constexpr bool is_whitespace_matcher<spacing> = true;
template <> inline constexpr bool is_whitespace_matcher<any_spaces> = true;
template <> inline constexpr bool is_whitespace_matcher<optional_comment_spacing> = true;
template <> inline constexpr bool is_whitespace_matcher<optional_spacing> = true;

} // namespace Matchers
} // namespace Quor

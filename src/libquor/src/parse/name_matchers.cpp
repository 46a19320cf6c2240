// The named matchers of escapes, identifier characters, identifiers and names, each one
// composition of the combinators.
#include "parse/name_matchers.hpp"

#include <array>
#include <cstdint>

#include "parse/matcher_texts.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

namespace {

// A printable ASCII byte (0x20 to 0x7E) or a non-ASCII byte.
const char* printable_byte(const char* p) {
  const unsigned char byte = static_cast<unsigned char>(*p);
  return (byte >= 0x20 && byte <= 0x7E) || byte >= 0x80 ? p + 1 : nullptr;
}

// The escapes that may stand in a name: a hex escape with the whitespace after it, an escaped
// printable byte, or any other escape.
const char* identifier_escape(const char* p) {
  return first_of<all_of<literal<'\\'>, hex_escape_digits, any_spaces>, escaped_printable, escape>(
      p);
}

// The classes of the bytes that stand for themselves in a name, so that the common bytes of a
// name take one table load rather than a chain of comparisons. 'U' and 'u' are in neither
// class: they may begin a unicode range, which the units try first.
enum Name_Byte : std::uint8_t { continues_name = 1, begins_name = 2 };

constexpr std::array<std::uint8_t, 256> name_byte_classes() {
  std::array<std::uint8_t, 256> classes{};
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if ((!is_name_character(c) && c != '_') || c == 'U' || c == 'u') {
      continue;
    }
    classes[static_cast<std::size_t>(byte)] =
        is_digit(c) ? continues_name : continues_name | begins_name;
  }
  return classes;
}
constexpr std::array<std::uint8_t, 256> name_bytes = name_byte_classes();

bool has_name_class(char c, Name_Byte name_class) {
  return (name_bytes[static_cast<unsigned char>(c)] & name_class) != 0;
}

// Past the plain bytes, only a unicode range or an escape may begin a unit of a name.
bool may_begin_other_unit(char c) {
  return c == 'U' || c == 'u' || c == '\\';
}

// The start unit at 'U', 'u' or a backslash: a unicode range, the letter itself, or an escape.
const char* other_start_unit(const char* p) {
  if (const char* range = unicode_range(p)) {
    return range;
  }
  if (*p == 'U' || *p == 'u') {
    return p + 1;
  }
  return identifier_escape(p);
}

// Most tries of a name stand at a plain byte or at a byte that begins no unit; inline, so that
// the name matcher tells both without a call.
inline const char* start_unit(const char* p) {
  if (has_name_class(*p, begins_name)) {
    return p + 1;
  }
  return may_begin_other_unit(*p) ? other_start_unit(p) : nullptr;
}

} // namespace

// Escapes and identifier characters.

const char* short_hex(const char* p) {
  return repeat_between<1, 3, hex_digit>(p);
}

const char* escape(const char* p) {
  return all_of<literal<'\\'>, first_of<short_hex, any_char>, optional<literal<' '>>>(p);
}

const char* hex_escape_digits(const char* p) {
  return repeat_between<1, 7, hex_digit>(p);
}

const char* escaped_printable(const char* p) {
  return all_of<literal<'\\'>, printable_byte>(p);
}

const char* unicode_range_body(const char* p) {
  constexpr int longest = 6;
  int count = 0;
  for (; count < longest && is_hex_digit(*p); ++count) {
    ++p;
  }
  for (; count < longest && *p == '?'; ++count) {
    ++p;
  }
  return count == 0 ? nullptr : p;
}

const char* identifier_extra(const char* p) {
  if (*p == '-' || *p == '_' || is_non_ascii(*p)) {
    return p + 1;
  }
  return identifier_escape(p);
}

// A byte of a name that is no digit stands for itself unless it begins a unicode range.
const char* identifier_start_unit(const char* p) {
  return start_unit(p);
}

const char* identifier_unit(const char* p) {
  if (const char* range = unicode_range(p)) {
    return range;
  }
  if (is_name_character(*p) || *p == '_') {
    return p + 1;
  }
  return identifier_escape(p);
}

const char* unit_extra(const char* p) {
  return first_of<non_ascii, escape, literal<'_'>>(p);
}

// Identifiers and names.

// Every byte that begins a unit also begins an identifier_unit of the same length, so one
// start unit and then units read what a run of start units and then units would.
const char* identifier(const char* p) {
  p = start_unit(zero_or_more<literal<'-'>>(p));
  if (p == nullptr) {
    return nullptr;
  }
  // Most bytes of a name are plain name bytes, which are passed over here; the rest are read
  // as units.
  for (;;) {
    while (has_name_class(*p, continues_name)) {
      ++p;
    }
    if (!may_begin_other_unit(*p)) {
      return p;
    }
    const char* next = identifier_unit(p);
    if (next == nullptr) {
      return p;
    }
    p = next;
  }
}

const char* dashes_identifier(const char* p) {
  return all_of<zero_or_more<literal<'-'>>, identifier>(p);
}

const char* identifier_or_interpolant(const char* p) {
  return first_of<identifier, interpolant>(p);
}

const char* at_keyword(const char* p) {
  return all_of<literal<'@'>, identifier>(p);
}

const char* variable(const char* p) {
  return all_of<literal<'$'>, identifier>(p);
}

const char* lone_variable(const char* p) {
  const char* end = all_of<variable, before_item_end>(p);
  return end != nullptr && *optional_spacing(end) != '=' ? end : nullptr;
}

const char* hash_identifier(const char* p) {
  return all_of<literal<'#'>, identifier>(p);
}

const char* escaped_letters(const char* p) {
  return one_or_more<first_of<letter, unit_extra>>(p);
}

const char* escaped_alnums(const char* p) {
  return zero_or_more<first_of<alnum, unit_extra>>(p);
}

const char* escaped_word(const char* p) {
  return one_or_more<all_of<escaped_letters, escaped_alnums>>(p);
}

const char* letters(const char* p) {
  return one_or_more<letter>(p);
}

const char* alnum_run(const char* p) {
  return one_or_more<alnum>(p);
}

const char* vendor_prefix_body(const char* p) {
  return one_or_more<all_of<escaped_letters, escaped_alnums, one_or_more<literal<'-'>>>>(p);
}

const char* vendor_prefix(const char* p) {
  return optional<all_of<one_or_more<literal<'-'>>, vendor_prefix_body>>(p);
}

const char* name_or_schema(const char* p) {
  return first_of<identifier_schema_token, identifier>(p);
}

const char* c_function_name(const char* p) {
  return first_of<identifier, literal<'*'>, literal<at_warn>, literal<at_error>, literal<at_debug>>(
      p);
}

} // namespace Matchers
} // namespace Quor

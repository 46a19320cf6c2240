// JSON writer (https://www.rfc-editor.org/rfc/rfc8259): trees of Json_Item nodes on the C heap,
// written compactly or indented into one growing buffer.
#include "base/json.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <utf8.h>

#include "base/characters.hpp"
#include "base/heap_text.hpp"

namespace Quor {
namespace {

// Builds a tree of heap nodes, turns it into JSON text and frees it. The constructors make
// detached nodes, and the add functions link them into their parent's doubly linked child list,
// which from then on owns them. json_to_text walks the tree with Json_Writer, which recurses
// through containers and appends to one Json_Text_Buffer, whose allocation finish_text passes to
// the caller. json_free unlinks a node before releasing everything below it.
Json_Item* new_item(Json_Tag tag) {
  auto* item = static_cast<Json_Item*>(heap_allocate(sizeof(Json_Item)));
  // Zero bytes make the child list of a new container empty and leave a null key, which release
  // can pass to free.
  std::memset(item, 0, sizeof(Json_Item));
  item->tag = tag;
  return item;
}

// The tag's underlying type is unsigned, so one upper bound is enough. Only an assert calls this,
// hence the attribute for builds without asserts.
[[maybe_unused]] bool tag_is_valid(Json_Tag tag) {
  return tag <= JSON_OBJECT;
}

void append_child(Json_Item* parent, Json_Item* child) {
  child->parent = parent;
  child->previous = parent->children.last;
  if (parent->children.last) {
    parent->children.last->next = child;
  } else {
    parent->children.first = child;
  }
  parent->children.last = child;
}

// Where a neighbour is absent, the parent's first or last pointer is moved instead, so removing an
// only child leaves both null.
void unlink_from_parent(Json_Item* node) {
  Json_Item* parent = node->parent;
  if (!parent) {
    return;
  }
  (node->previous ? node->previous->next : parent->children.first) = node->next;
  (node->next ? node->next->previous : parent->children.last) = node->previous;
  node->parent = node->previous = node->next = nullptr;
}

// The tag decides which union member is read, so it must match what was stored. The node is not
// unlinked here: json_free does that for the top node, and the children need no unlinking because
// their whole list goes.
void release(Json_Item* node) {
  std::free(node->key);
  if (node->tag == JSON_STRING) {
    std::free(node->text);
  } else if (node->tag == JSON_ARRAY || node->tag == JSON_OBJECT) {
    Json_Item* child = node->children.first;
    while (child) {
      // Read before the child is freed, since its link goes with it.
      Json_Item* next = child->next;
      release(child);
      child = next;
    }
  }
  std::free(node);
}

// The growing output text; it is on the C heap because json_to_text hands it to its caller. The
// allocation holds one byte beyond `end` for the closing NUL.
struct Json_Text_Buffer {
  // Must not be zero: reserve grows by doubling, and zero would never grow.
  static constexpr std::size_t initial_capacity = 16;

  char* cur;
  char* end;
  char* start;

  Json_Text_Buffer() {
    start = static_cast<char*>(heap_allocate(initial_capacity + 1));
    cur = start;
    end = start + initial_capacity;
  }
  Json_Text_Buffer(const Json_Text_Buffer&) = delete;
  Json_Text_Buffer& operator=(const Json_Text_Buffer&) = delete;
  // Frees the text when writing throws; after finish_text the pointer is null and nothing is
  // freed.
  ~Json_Text_Buffer() { std::free(start); }

  // Makes room for `count` more bytes by doubling the capacity. With 10 of 16 bytes used and 30
  // more wanted, it goes from 16 to 32 to 64.
  void reserve(std::size_t count) {
    if (static_cast<std::size_t>(end - cur) >= count) {
      return;
    }
    const std::size_t used = static_cast<std::size_t>(cur - start);
    std::size_t capacity = static_cast<std::size_t>(end - start);
    while (capacity < used + count) {
      capacity *= 2;
    }
    // The block may move, so all three pointers are rebuilt from the sizes taken before the call.
    start = static_cast<char*>(heap_reallocate(start, capacity + 1));
    cur = start + used;
    end = start + capacity;
  }

  void put(char c) {
    reserve(1);
    *cur++ = c;
  }

  void put(std::string_view text) {
    reserve(text.size());
    std::memcpy(cur, text.data(), text.size());
    cur += text.size();
  }
};

// Ends the text with its NUL and hands the allocation over to the caller.
char* finish_text(Json_Text_Buffer* sb) {
  *sb->cur = '\0';
  // Holds because no NUL gets into the text: strings end at their first one and the indent is a C
  // string.
  assert(sb->start <= sb->cur && strlen(sb->start) == (size_t)(sb->cur - sb->start));
  char* text = sb->start;
  sb->start = sb->cur = sb->end = nullptr;
  return text;
}

class Json_Writer {
public:
  Json_Writer(Json_Text_Buffer& out, const char* indent) : out(out), indent(indent) {}

  void write_value(const Json_Item* node, std::size_t depth) {
    assert(tag_is_valid(node->tag));
    switch (node->tag) {
    case JSON_NULL:
      out.put("null");
      break;
    case JSON_BOOL:
      out.put(node->boolean ? "true" : "false");
      break;
    case JSON_STRING:
      write_string(node->text);
      break;
    case JSON_NUMBER:
      write_number(node->number);
      break;
    case JSON_ARRAY:
    case JSON_OBJECT:
      write_container(node, depth);
      break;
    }
  }

private:
  Json_Text_Buffer& out;
  const char* indent;

  void write_indent(std::size_t depth) {
    for (std::size_t i = 0; indent && i < depth; ++i) {
      out.put(indent);
    }
  }

  // Children are written one level deeper and the closing bracket at the container's own depth. An
  // empty container stays "{}" or "[]" even when indenting.
  void write_container(const Json_Item* node, std::size_t depth) {
    const bool is_object = node->tag == JSON_OBJECT;
    out.put(is_object ? '{' : '[');
    if (node->children.first) {
      if (indent) {
        out.put('\n');
      }
      for (const Json_Item* child = node->children.first; child; child = child->next) {
        write_indent(depth + 1);
        if (is_object) {
          write_string(child->key);
          out.put(indent ? ": " : ":");
        }
        write_value(child, depth + 1);
        if (child->next) {
          out.put(',');
        }
        if (indent) {
          out.put('\n');
        }
      }
      write_indent(depth);
    }
    out.put(is_object ? '}' : ']');
  }

  // https://www.rfc-editor.org/rfc/rfc8259#section-7: only the quote, the backslash and the
  // control characters need escapes; everything else, non-ASCII text included, is written as it is.
  void write_string(std::string_view text) {
    // Validating first keeps a half-written string out of the buffer.
    if (!utf8::is_valid(text.begin(), text.end())) {
      throw utf8::invalid_utf8(std::uint8_t{0});
    }
    out.put('"');
    for (const char c : text) {
      write_string_byte(c);
    }
    out.put('"');
  }

  void write_string_byte(char c) {
    switch (c) {
    case '"':
      out.put("\\\"");
      break;
    case '\\':
      out.put("\\\\");
      break;
    case '\b':
      out.put("\\b");
      break;
    case '\f':
      out.put("\\f");
      break;
    case '\n':
      out.put("\\n");
      break;
    case '\r':
      out.put("\\r");
      break;
    case '\t':
      out.put("\\t");
      break;
    default:
      // Without the cast, a signed char would make the bytes of non-ASCII characters negative, and
      // they would be escaped as control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        const char escape[] = {
            '\\', 'u', '0', '0', upper_hex_digits[(c >> 4) & 0xF], upper_hex_digits[c & 0xF]};
        // The array has no closing NUL, so its length is passed along.
        out.put(std::string_view(escape, sizeof escape));
      } else {
        out.put(c);
      }
    }
  }

  void write_number(double value) {
    // JSON has no literal for NaN or the infinities.
    if (!std::isfinite(value)) {
      out.put("null");
      return;
    }
    // Sixteen significant digits in the form printf's "%.16g" gives in the C locale; std::to_chars
    // writes '.' as the decimal point whatever the process locale.
    char digits[32];
    // The longest results, such as -1.234567890123456e-100, have 23 characters, so the conversion
    // cannot run out of room. Sixteen digits do not tell all doubles apart: 0.30000000000000004 is
    // written as 0.3.
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16);
    out.put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
};

} // namespace

Json_Item* json_new_string(const char* text) {
  if (!text) {
    return new_item(JSON_NULL);
  }
  Json_Item* item = new_item(JSON_STRING);
  item->text = quor_copy_string(text);
  return item;
}

Json_Item* json_new_number(double value) {
  Json_Item* item = new_item(JSON_NUMBER);
  item->number = value;
  return item;
}

Json_Item* json_new_object() {
  return new_item(JSON_OBJECT);
}

Json_Item* json_new_array() {
  return new_item(JSON_ARRAY);
}

// When an argument is null, a non-null `value` is neither linked nor freed and stays with the
// caller.
void json_add_member(Json_Item* object, const char* key, Json_Item* value) {
  if (!object || !key || !value) {
    return;
  }
  assert(object->tag == JSON_OBJECT);
  assert(value->parent == NULL);
  value->key = quor_copy_string(key);
  append_child(object, value);
}

void json_add_element(Json_Item* array, Json_Item* element) {
  if (!array || !element) {
    return;
  }
  assert(array->tag == JSON_ARRAY);
  assert(element->parent == NULL);
  append_child(array, element);
}

// The tree is only read. If a string is rejected midway, unwinding destroys the buffer, so the
// caller gets no partial text.
char* json_to_text(const Json_Item* node, const char* indent) {
  Json_Text_Buffer sb;
  Json_Writer(sb, indent).write_value(node, 0);
  return finish_text(&sb);
}

void json_free(Json_Item* node) {
  if (!node) {
    return;
  }
  // Must come before release, or the parent and siblings would keep pointers to freed memory.
  unlink_from_parent(node);
  release(node);
}

} // namespace Quor

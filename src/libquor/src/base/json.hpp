// JSON writer: callers build a tree of Json_Item nodes, serialise it to a newly allocated text,
// compactly or indented, and free the tree. There is no reader.
//
// Nodes, their texts and the serialised text live on the C heap, so that a result text can be
// handed across the C interface and released there with free(). A node owns its key, its string
// text and all its children; a child belongs to exactly one parent. Every allocation failure
// writes "Out of memory.\n" to standard error and ends the process with status 1.
#pragma once

#include <cstdint>

namespace Quor {

enum Json_Tag : std::uint32_t {
  JSON_NULL = 0,
  JSON_BOOL = 1,
  JSON_STRING = 2,
  JSON_NUMBER = 3,
  JSON_ARRAY = 4,
  JSON_OBJECT = 5,
};

struct Json_Item;

struct Json_Children {
  Json_Item* first;
  Json_Item* last;
};

// One node. A new node is zero-filled: no parent, no siblings, no key.
struct Json_Item {
  Json_Item* parent; // the containing array or object; null for a root or a detached node
  Json_Item* previous;
  Json_Item* next;
  char* key; // the member's name when the parent is an object, else null
  Json_Tag tag;
  union {
    bool boolean;           // JSON_BOOL
    char* text;             // JSON_STRING, NUL-terminated UTF-8
    double number;          // JSON_NUMBER
    Json_Children children; // JSON_ARRAY and JSON_OBJECT
  };
};

// A string node holding a copy of the text; a null text gives a JSON_NULL node.
Json_Item* json_new_string(const char* text);
Json_Item* json_new_number(double value);
Json_Item* json_new_object();
Json_Item* json_new_array();

// Appends `value` as the object's last member under a copy of `key`; does nothing when any of the
// three is null. `value` must not belong to a parent yet. Duplicate keys are kept as they come.
void json_add_member(Json_Item* object, const char* key, Json_Item* value);

// Appends `element` as the array's last element; does nothing when either is null. `element` must
// not belong to a parent yet.
void json_add_element(Json_Item* array, Json_Item* element);

// The JSON text of a non-null node, released by the caller with free(): compact when `indent` is
// null, else one member or element per line, each level indented by one more copy of `indent`.
// A string or key that is not valid UTF-8 throws utf8::invalid_utf8 (carrying the byte value 0)
// and leaves the tree unchanged.
char* json_to_text(const Json_Item* node, const char* indent);

// Detaches the node from its parent and frees it with its key, text and children; null is allowed.
void json_free(Json_Item* node);

} // namespace Quor

// C values, function and importer hooks and resolved imports.
#include "base/c_values.hpp"

#include <cstdlib>
#include <new>
#include <vector>

namespace Quor {
namespace {

// calloc zeroes the record, so texts, arrays and lengths start out null or 0 and a half-filled
// record can still be released, since free ignores null. Records made here must go back through
// std::free, never delete.
Quor_Value* new_value(Quor_Value_Tag tag) {
  auto* value = static_cast<Quor_Value*>(std::calloc(1, sizeof(Quor_Value)));
  if (value != nullptr) {
    value->tag = tag;
  }
  return value;
}

// A null text is turned down before anything is allocated. The text is copied, so the caller keeps
// its own buffer and the record later frees only the copy.
Quor_Value* new_string_value(const char* text, bool quoted) {
  if (text == nullptr) {
    return nullptr;
  }
  Quor_Value* value = new_value(VALUE_TAG_STRING);
  if (value != nullptr) {
    value->string.quoted = quoted;
    value->string.value = quor_copy_c_string(text);
  }
  return value;
}

// Serves both errors and warnings by writing through the error member whatever the tag. The copy
// in copy_record reads a warning through the warning member, so the two members must keep the same
// layout.
Quor_Value* new_message_value(Quor_Value_Tag tag, const char* message) {
  if (message == nullptr) {
    return nullptr;
  }
  Quor_Value* value = new_value(tag);
  if (value != nullptr) {
    value->error.message = quor_copy_c_string(message);
  }
  return value;
}

// A copy of the record alone: a list or map gets as many empty slots as `value` holds values.
// Null when it cannot be made.
Quor_Value* copy_record(const Quor_Value& value) {
  // The public constructors do the work, so a copy gets its own texts and arrays under the same
  // rules as a new value. A tag outside the listed ones falls out of the switch and gives null.
  switch (value.tag) {
  case VALUE_TAG_BOOLEAN:
    return quor_new_boolean(value.boolean.value);
  case VALUE_TAG_NUMBER:
    return quor_new_number(value.number.value, value.number.unit);
  case VALUE_TAG_COLOR:
    return quor_new_color(value.color.r, value.color.g, value.color.b, value.color.a);
  case VALUE_TAG_STRING:
    return new_string_value(value.string.value, value.string.quoted);
  case VALUE_TAG_LIST:
    return quor_new_list(value.list.length, value.list.separator, value.list.bracketed);
  case VALUE_TAG_MAP:
    return quor_new_map(value.map.length);
  case VALUE_TAG_NULL:
    return quor_new_null();
  case VALUE_TAG_ERROR:
    return quor_new_error(value.error.message);
  case VALUE_TAG_WARNING:
    return quor_new_warning(value.warning.message);
  }
  return nullptr;
}

// The number of values that a record holds: the items of a list, the keys and values of a map.
std::size_t slot_count(const Quor_Value& value) {
  if (value.tag == VALUE_TAG_LIST) {
    return value.list.length;
  }
  // A map of 3 pairs holds 6 values; scalars hold none, which ends the walks of quor_free_value
  // and quor_copy_value there.
  return value.tag == VALUE_TAG_MAP ? 2 * value.map.length : 0;
}

// The slot of the held value `index`, below `slot_count`; a map's pairs give key, value, key...
template <class Record> decltype(auto) slot(Record& value, std::size_t index) {
  // Gives a reference to the slot itself, so quor_copy_value can take its address and fill it
  // later. In a map, index 3 is the value of pair 1 and index 4 the key of pair 2.
  if (value.tag == VALUE_TAG_LIST) {
    return (value.list.items[index]);
  }
  auto& pair = value.map.pairs[index / 2];
  return index % 2 == 0 ? (pair.key) : (pair.value);
}

// Queues the values that `value` holds for the loop of `quor_free_value`. One that finds no
// room in the queue is freed at once, one level deeper on the call stack.
void queue_held_values(Quor_Value& value, std::vector<Quor_Value*>& queue) noexcept {
  const std::size_t count = slot_count(value);
  for (std::size_t i = 0; i < count; ++i) {
    Quor_Value* held = slot(value, i);
    // Slots of a new list or map are null until somebody fills them.
    if (held == nullptr) {
      continue;
    }
    // The function is noexcept, so a failed growth of the queue must be caught here or it would
    // end the process.
    try {
      queue.push_back(held);
    } catch (const std::bad_alloc&) {
      quor_free_value(held);
    }
  }
}

} // namespace

void free_value_record(Quor_Value* value) {
  switch (value->tag) {
  case VALUE_TAG_LIST:
    // Releases the array of pointers alone. Whoever still needs the held values must have read
    // them out before this call, as quor_free_value does.
    std::free(value->list.items);
    break;
  case VALUE_TAG_MAP:
    std::free(value->map.pairs);
    break;
  case VALUE_TAG_NUMBER:
    std::free(value->number.unit);
    break;
  case VALUE_TAG_STRING:
    std::free(value->string.value);
    break;
  case VALUE_TAG_ERROR:
  case VALUE_TAG_WARNING:
    // One branch covers both message tags, relying on the shared layout that new_message_value
    // also uses.
    std::free(value->error.message);
    break;
  case VALUE_TAG_BOOLEAN:
  case VALUE_TAG_COLOR:
  case VALUE_TAG_NULL:
    break;
  }
  std::free(value);
}

void free_function_hook(Quor_Function_Hook* hook) {
  if (hook != nullptr) {
    // The signature is the hook's own copy. The cookie is never freed here and stays with whoever
    // supplied it.
    std::free(hook->signature);
    std::free(hook);
  }
}

void free_importer_hook(Quor_Importer_Hook* hook) {
  std::free(hook);
}

void free_function_hooks(Quor_Function_Hook_List hooks) {
  if (hooks == nullptr) {
    return;
  }
  // The walk stops at the first null entry, so a list without that terminator would be read past
  // its end, and hooks after an early null would be missed.
  for (Quor_Function_Hook** hook = hooks; *hook != nullptr; ++hook) {
    free_function_hook(*hook);
  }
  std::free(hooks);
}

void free_importer_hooks(Quor_Importer_Hook_List hooks) {
  if (hooks == nullptr) {
    return;
  }
  for (Quor_Importer_Hook** hook = hooks; *hook != nullptr; ++hook) {
    free_importer_hook(*hook);
  }
  std::free(hooks);
}

} // namespace Quor

extern "C" {

Quor_Value* quor_new_boolean(bool value) {
  Quor_Value* result = Quor::new_value(VALUE_TAG_BOOLEAN);
  if (result != nullptr) {
    result->boolean.value = value;
  }
  return result;
}

Quor_Value* quor_new_number(double value, const char* unit) {
  // The unit is required even though the number alone could be stored: null gives no record at
  // all.
  if (unit == nullptr) {
    return nullptr;
  }
  Quor_Value* result = Quor::new_value(VALUE_TAG_NUMBER);
  if (result != nullptr) {
    result->number.value = value;
    result->number.unit = Quor::quor_copy_c_string(unit);
  }
  return result;
}

Quor_Value* quor_new_color(double r, double g, double b, double a) {
  Quor_Value* result = Quor::new_value(VALUE_TAG_COLOR);
  if (result != nullptr) {
    result->color.r = r;
    result->color.g = g;
    result->color.b = b;
    result->color.a = a;
  }
  return result;
}

Quor_Value* quor_new_string(const char* text) {
  return Quor::new_string_value(text, false);
}

Quor_Value* quor_new_quoted_string(const char* text) {
  return Quor::new_string_value(text, true);
}

Quor_Value* quor_new_list(size_t length, Quor_List_Separator separator, bool bracketed) {
  Quor_Value* result = Quor::new_value(VALUE_TAG_LIST);
  if (result == nullptr) {
    return nullptr;
  }
  // calloc of zero elements may answer null; one spare slot keeps every list's array real.
  result->list.items = static_cast<Quor_Value**>(std::calloc(length + 1, sizeof(Quor_Value*)));
  if (result->list.items == nullptr) {
    // The record holds nothing else yet, so a plain free is enough.
    std::free(result);
    return nullptr;
  }
  result->list.separator = separator;
  result->list.bracketed = bracketed;
  result->list.length = length;
  return result;
}

Quor_Value* quor_new_map(size_t length) {
  Quor_Value* result = Quor::new_value(VALUE_TAG_MAP);
  if (result == nullptr) {
    return nullptr;
  }
  // The spare entry serves the same purpose as in quor_new_list: length 2 allocates three entries
  // but counts two. Every key and value starts null for the caller to fill.
  result->map.pairs = static_cast<Quor_Map_Entry*>(std::calloc(length + 1, sizeof(Quor_Map_Entry)));
  if (result->map.pairs == nullptr) {
    std::free(result);
    return nullptr;
  }
  result->map.length = length;
  return result;
}

Quor_Value* quor_new_null(void) {
  return Quor::new_value(VALUE_TAG_NULL);
}

Quor_Value* quor_new_error(const char* message) {
  return Quor::new_message_value(VALUE_TAG_ERROR, message);
}

Quor_Value* quor_new_warning(const char* message) {
  return Quor::new_message_value(VALUE_TAG_WARNING, message);
}

// A value nests as deep as its maker likes, so its records wait in a queue rather than on the
// call stack, while they are freed and while they are copied.
void quor_free_value(Quor_Value* value) {
  std::vector<Quor_Value*> queue;
  while (value != nullptr) {
    // The held values have to be queued before the record goes, because its array is freed with
    // it. For a list of a and b, the list is freed first, then b, then a. Each value needs a
    // single owner: one pointer in two slots would be freed twice.
    Quor::queue_held_values(*value, queue);
    Quor::free_value_record(value);
    value = nullptr;
    if (!queue.empty()) {
      value = queue.back();
      queue.pop_back();
    }
  }
}

Quor_Value* quor_copy_value(const Quor_Value* value) {
  // A record still to copy, and the slot of the copy that takes the new record.
  struct Pending {
    const Quor_Value* record;
    Quor_Value** slot;
  };
  // Declared outside the try block so that the handler can reach whatever was built so far.
  Quor_Value* copy = nullptr;
  try {
    // The root is handled like any nested value, its slot being the local variable; a null input
    // therefore leaves the result null.
    std::vector<Pending> pending{{value, &copy}};
    while (!pending.empty()) {
      const Pending next = pending.back();
      pending.pop_back();
      if (next.record == nullptr) {
        continue;
      }
      // The new record is hung into its slot before its own children are queued, so an exception
      // at any later step finds every finished record reachable from the root.
      Quor_Value* record = Quor::copy_record(*next.record);
      *next.slot = record;
      if (record == nullptr) {
        continue;
      }
      // The copied record has as many slots as the original, so one index serves both. The stored
      // slot addresses stay valid while the vector grows, since they point into the record's own
      // array, which is never resized.
      const std::size_t count = Quor::slot_count(*record);
      for (std::size_t i = 0; i < count; ++i) {
        pending.push_back({Quor::slot(*next.record, i), &Quor::slot(*record, i)});
      }
    }
  } catch (const std::bad_alloc&) {
    // Slots not yet filled are null from calloc, so the partial tree can be freed like a complete
    // one.
    quor_free_value(copy);
    return nullptr;
  }
  return copy;
}

Quor_Function_Hook* quor_new_function_hook(const char* signature, Quor_Function_Hook_Fn callback,
                                           void* cookie) {
  auto* hook = static_cast<Quor_Function_Hook*>(std::calloc(1, sizeof(Quor_Function_Hook)));
  if (hook != nullptr) {
    // The signature is copied, while the cookie is stored as the bare pointer and has to outlive
    // the hook's use.
    hook->signature = Quor::quor_copy_c_string(signature);
    hook->callback = callback;
    hook->cookie = cookie;
  }
  return hook;
}

Quor_Importer_Hook* quor_new_importer_hook(Quor_Importer_Hook_Fn callback, double priority,
                                           void* cookie) {
  auto* hook = static_cast<Quor_Importer_Hook*>(std::calloc(1, sizeof(Quor_Importer_Hook)));
  if (hook != nullptr) {
    hook->callback = callback;
    hook->priority = priority;
    hook->cookie = cookie;
  }
  return hook;
}

// The two paths are copied, but source and source_map are taken over as they are and later
// released with std::free, so they must come from malloc or its kin. If null is returned, neither
// was taken and both still belong to the caller.
Quor_Resolved_Import* quor_new_resolved_import(const char* import_path, const char* absolute_path,
                                               char* source, char* source_map) {
  auto* record = static_cast<Quor_Resolved_Import*>(std::calloc(1, sizeof(Quor_Resolved_Import)));
  if (record != nullptr) {
    record->import_path = Quor::quor_copy_c_string(import_path);
    record->absolute_path = Quor::quor_copy_c_string(absolute_path);
    record->source = source;
    record->source_map = source_map;
    record->error_line = QUOR_POSITION_UNSET;
    record->error_column = QUOR_POSITION_UNSET;
  }
  return record;
}

Quor_Resolved_Import* quor_resolved_import_set_error(Quor_Resolved_Import* record,
                                                     const char* message) {
  if (record == nullptr) {
    return nullptr;
  }
  // Copied before the old message goes: the caller may pass the record's own text.
  char* copy = Quor::quor_copy_c_string(message);
  std::free(record->error_message);
  record->error_message = copy;
  // A new message clears the old position, so a caller that knows the line and column must set
  // them after this call.
  record->error_line = QUOR_POSITION_UNSET;
  record->error_column = QUOR_POSITION_UNSET;
  return record;
}

void quor_free_resolved_import(Quor_Resolved_Import* record) {
  if (record == nullptr) {
    return;
  }
  std::free(record->import_path);
  std::free(record->absolute_path);
  // Frees the texts taken over at creation too. Code that wants to keep one must set its field to
  // null first.
  std::free(record->source);
  std::free(record->source_map);
  std::free(record->error_message);
  std::free(record);
}

void quor_free_resolved_import_list(Quor_Resolved_Import_List list) {
  if (list == nullptr) {
    return;
  }
  // Like the hook lists, the array ends at its first null entry; the array itself is freed last
  // because the loop reads it.
  for (Quor_Resolved_Import** record = list; *record != nullptr; ++record) {
    quor_free_resolved_import(*record);
  }
  std::free(list);
}

} // extern "C"

// The wrapper classes of collections: QuorList and QuorMap. Their getters answer a new wrapper
// of a copy of the item, and their setters store a copy of the wrapper's value, so JavaScript
// never shares a value with a list or map.
#include <cstdint>

#include "value_wrappers/value_wrapper.hpp"

namespace {

// A made list or map holds one null value for each of its items: a longer one is no value a
// style sheet can use, and its items alone would take gigabytes.
constexpr double max_length = 1 << 24;

// The length in argument 1 of a constructor, 0 without arguments.
bool length_argument(const Nan::FunctionCallbackInfo<v8::Value>& info, std::size_t& length) {
  length = 0;
  if (info.Length() == 0) {
    return true;
  }
  if (!info[0]->IsNumber()) {
    Nan::ThrowError("First argument should be an integer.");
    return false;
  }
  const double number = info[0].As<v8::Number>()->Value();
  if (!(number >= 0 && number <= max_length)) {
    Nan::ThrowRangeError("Length should be from 0 to 16777216");
    return false;
  }
  length = static_cast<std::size_t>(number);
  return true;
}

// Sets a slot of a new collection to a new null value. False when it cannot be allocated.
bool fill_with_null(Quor_Value*& slot) {
  slot = quor_new_null();
  return slot != nullptr;
}

// The index in argument 1 of a getter or setter, in the unsigned 32-bit conversion.
bool index_argument(v8::Local<v8::Value> argument, std::size_t& index) {
  if (!argument->IsNumber()) {
    Nan::ThrowTypeError("Supplied index should be an integer");
    return false;
  }
  index = Nan::To<uint32_t>(argument).FromMaybe(0);
  return true;
}

bool check_bound(std::size_t index, std::size_t length) {
  if (index >= length) {
    Nan::ThrowRangeError("Out of bound index");
    return false;
  }
  return true;
}

// A getter's index, checked against the collection's length.
bool getter_index(const Nan::FunctionCallbackInfo<v8::Value>& info, std::size_t length,
                  std::size_t& index) {
  return expect_one_argument(info) && index_argument(info[0], index) && check_bound(index, length);
}

// A setter's index and a copy of the value of its wrapper argument; `not_a_wrapper` is the
// message for an object of no wrapper class.
bool setter_arguments(const Nan::FunctionCallbackInfo<v8::Value>& info, std::size_t length,
                      const char* not_a_wrapper, std::size_t& index, Owned_Value& item) {
  if (!expect_argument_count(info, 2, "Expected two arguments") ||
      !index_argument(info[0], index)) {
    return false;
  }
  if (!info[1]->IsObject()) {
    Nan::ThrowTypeError("Supplied value should be a QuorValue object");
    return false;
  }
  const Quor_Value* value = unwrap_value_wrapper(info[1]);
  if (value == nullptr) {
    Nan::ThrowTypeError(not_a_wrapper);
    return false;
  }
  if (!check_bound(index, length)) {
    return false;
  }
  item.reset(quor_copy_value(value));
  return item ? true : !out_of_memory();
}

void answer_wrapper(const Nan::FunctionCallbackInfo<v8::Value>& info, const Quor_Value* item) {
  v8::Local<v8::Object> object;
  if (make_value_wrapper(item).ToLocal(&object)) {
    info.GetReturnValue().Set(object);
  }
}

void replace_slot(Quor_Value*& slot, Owned_Value item) {
  quor_free_value(slot);
  slot = item.release();
}

// ---- QuorList --------------------------------------------------------------------------------

Owned_Value construct_list(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  std::size_t length = 0;
  if (!length_argument(info, length)) {
    return nullptr;
  }
  bool comma = true;
  if (info.Length() >= 2) {
    if (!info[1]->IsBoolean()) {
      Nan::ThrowError("Second argument should be a boolean.");
      return nullptr;
    }
    comma = info[1].As<v8::Boolean>()->Value();
  }
  Owned_Value list(quor_new_list(length, comma ? SEPARATOR_COMMA : SEPARATOR_SPACE, false));
  if (!list) {
    return out_of_memory();
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (!fill_with_null(list->list.items[i])) {
      return out_of_memory();
    }
  }
  return list;
}

NAN_METHOD(new_list) {
  construct_wrapper(info, VALUE_TAG_LIST, construct_list);
}

NAN_METHOD(list_get_length) {
  if (const Quor_Value* value = receiver_value(info)) {
    info.GetReturnValue().Set(static_cast<double>(value->list.length));
  }
}

NAN_METHOD(list_get_separator) {
  if (const Quor_Value* value = receiver_value(info)) {
    info.GetReturnValue().Set(value->list.separator == SEPARATOR_COMMA);
  }
}

NAN_METHOD(list_set_separator) {
  Quor_Value* value = receiver_value(info);
  if (!value || !expect_one_argument(info)) {
    return;
  }
  if (!info[0]->IsBoolean()) {
    Nan::ThrowTypeError("Supplied value should be a boolean");
    return;
  }
  value->list.separator = info[0].As<v8::Boolean>()->Value() ? SEPARATOR_COMMA : SEPARATOR_SPACE;
}

NAN_METHOD(list_get_value) {
  const Quor_Value* value = receiver_value(info);
  std::size_t index = 0;
  if (value && getter_index(info, value->list.length, index)) {
    answer_wrapper(info, value->list.items[index]);
  }
}

NAN_METHOD(list_set_value) {
  Quor_Value* value = receiver_value(info);
  std::size_t index = 0;
  Owned_Value item;
  if (value && setter_arguments(info, value->list.length,
                                "A QuorValue is expected as the list item", index, item)) {
    replace_slot(value->list.items[index], std::move(item));
  }
}

void add_list_methods(v8::Local<v8::FunctionTemplate> class_template) {
  Nan::SetPrototypeMethod(class_template, "getLength", list_get_length);
  Nan::SetPrototypeMethod(class_template, "getSeparator", list_get_separator);
  Nan::SetPrototypeMethod(class_template, "setSeparator", list_set_separator);
  Nan::SetPrototypeMethod(class_template, "getValue", list_get_value);
  Nan::SetPrototypeMethod(class_template, "setValue", list_set_value);
}

// ---- QuorMap ---------------------------------------------------------------------------------

Owned_Value construct_map(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  std::size_t length = 0;
  if (!length_argument(info, length)) {
    return nullptr;
  }
  Owned_Value map(quor_new_map(length));
  if (!map) {
    return out_of_memory();
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (!fill_with_null(map->map.pairs[i].key) || !fill_with_null(map->map.pairs[i].value)) {
      return out_of_memory();
    }
  }
  return map;
}

NAN_METHOD(new_map) {
  construct_wrapper(info, VALUE_TAG_MAP, construct_map);
}

NAN_METHOD(map_get_length) {
  if (const Quor_Value* value = receiver_value(info)) {
    info.GetReturnValue().Set(static_cast<double>(value->map.length));
  }
}

// The getter and setter of the key or the value of a pair.
template <Quor_Value* Quor_Map_Entry::*part> NAN_METHOD(map_get) {
  const Quor_Value* value = receiver_value(info);
  std::size_t index = 0;
  if (value && getter_index(info, value->map.length, index)) {
    answer_wrapper(info, value->map.pairs[index].*part);
  }
}

template <Quor_Value* Quor_Map_Entry::*part> NAN_METHOD(map_set) {
  Quor_Value* value = receiver_value(info);
  std::size_t index = 0;
  Owned_Value item;
  const char* not_a_wrapper = part == &Quor_Map_Entry::key
                                  ? "A QuorValue is expected as a map key"
                                  : "A QuorValue is expected as a map value";
  if (value && setter_arguments(info, value->map.length, not_a_wrapper, index, item)) {
    replace_slot(value->map.pairs[index].*part, std::move(item));
  }
}

void add_map_methods(v8::Local<v8::FunctionTemplate> class_template) {
  Nan::SetPrototypeMethod(class_template, "getLength", map_get_length);
  Nan::SetPrototypeMethod(class_template, "getKey", map_get<&Quor_Map_Entry::key>);
  Nan::SetPrototypeMethod(class_template, "setKey", map_set<&Quor_Map_Entry::key>);
  Nan::SetPrototypeMethod(class_template, "getValue", map_get<&Quor_Map_Entry::value>);
  Nan::SetPrototypeMethod(class_template, "setValue", map_set<&Quor_Map_Entry::value>);
}

} // namespace

const Wrapper_Class list_class = {"QuorList", VALUE_TAG_LIST, new_list, add_list_methods};
const Wrapper_Class map_class = {"QuorMap", VALUE_TAG_MAP, new_map, add_map_methods};

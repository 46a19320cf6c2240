// Conversion between tree values and C values, and the release of a C function's result.
#include "eval/c_conversion.hpp"

#include <string>
#include <unordered_set>
#include <vector>

#include "ast/ast_expressions.hpp"
#include "ast/backtrace.hpp"
#include "base/c_values.hpp"
#include "base/constants.hpp"

namespace Quor {
namespace {

Quor_Value* string_value(const char* text, bool quoted) {
  return quoted ? quor_new_quoted_string(text) : quor_new_string(text);
}

// Covers two cases of From_C::convert, a null pointer and a tag that matches none of its cases,
// with the same error text.
[[noreturn]] void raise_null(std::string_view function, Backtraces& traces,
                             const Source_Range& span) {
  raise_syntax_error_traced(traces,
                            "C function " + std::string(function) + " returned a null value", span);
}

// Every record reachable from `value`, `value` included.
void collect_records(const Quor_Value* value, std::unordered_set<const Quor_Value*>& records) {
  // An explicit stack replaces recursion, so a deeply nested value uses heap memory and not the
  // call stack.
  std::vector<const Quor_Value*> pending{value};
  while (!pending.empty()) {
    const Quor_Value* next = pending.back();
    pending.pop_back();
    // The set doubles as the visited mark: a list that holds one record twice pushes it twice, and
    // the second is dropped here. This also ends the walk when a record contains itself. Null
    // items are pushed unchecked below and dropped here, so the set holds no null.
    if (next == nullptr || !records.insert(next).second) {
      continue;
    }
    if (next->tag == VALUE_TAG_LIST) {
      pending.insert(pending.end(), next->list.items, next->list.items + next->list.length);
    } else if (next->tag == VALUE_TAG_MAP) {
      for (std::size_t i = 0; i < next->map.length; ++i) {
        pending.push_back(next->map.pairs[i].key);
        pending.push_back(next->map.pairs[i].value);
      }
    }
  }
}

// A C list of the converted elements.
template <class T>
Quor_Value* c_list(const Vectorized<T>& elements, Quor_List_Separator separator, bool bracketed,
                   To_C& to_c) {
  Quor_Value* list = quor_new_list(elements.length(), separator, bracketed);
  // The slots below are written through this pointer, so a failed allocation has to leave before
  // the loop.
  if (list == nullptr) {
    return nullptr;
  }
  for (std::size_t i = 0; i < elements.length(); ++i) {
    list->list.items[i] = elements.at(i)->accept(&to_c);
  }
  return list;
}

// Builds the tree value by recursion: `convert` picks a case by tag, and `list` and `map` call it
// again for what they hold, one level deeper. The first null, error or warning throws and ends the
// whole conversion. The object borrows the name, the traces and the span, so it must not outlive
// them.
class From_C {
public:
  From_C(std::string_view function, Backtraces& traces, const Source_Range& span)
      : function(function), traces(traces), span(span) {}

  // `depth` counts the lists and maps around `value`.
  SharedImpl<Value> convert(const Quor_Value* value, std::size_t depth = 0) {
    if (value == nullptr) {
      raise_null(function, traces, span);
    }
    switch (value->tag) {
    case VALUE_TAG_BOOLEAN:
      return SharedImpl<Value>(new Boolean(span, value->boolean.value));
    case VALUE_TAG_NUMBER:
      return SharedImpl<Value>(new Number(span, value->number.value,
                                          value->number.unit != nullptr ? value->number.unit : "",
                                          Drop_Zero::Yes));
    case VALUE_TAG_COLOR:
      return SharedImpl<Value>(
          new Color(span, value->color.r, value->color.g, value->color.b, value->color.a, ""));
    case VALUE_TAG_STRING:
      return string(value->string);
    case VALUE_TAG_LIST:
      return list(value->list, depth);
    case VALUE_TAG_MAP:
      return map(value->map, depth);
    case VALUE_TAG_NULL:
      return SharedImpl<Value>(new Null(span));
    case VALUE_TAG_ERROR:
      // Relies on this call not returning, since control would otherwise run into the warning
      // case. A null message leaves the text after the colon empty.
      raise_syntax_error_traced(traces, "Error in C function: " + message(value->error), span);
    case VALUE_TAG_WARNING:
      raise_syntax_error_traced(traces, "Warning in C function: " + message(value->warning), span);
    }
    // Reached only when the tag matches no case above, since each case returns or throws.
    raise_null(function, traces, span);
  }

private:
  static std::string message(const Quor_Message_Value& value) {
    return value.message != nullptr ? value.message : "";
  }

  SharedImpl<Value> string(const Quor_String_Value& value) {
    const char* text = value.value != nullptr ? value.value : "";
    if (value.quoted) {
      SharedImpl<String_Quoted> string(new String_Quoted(
          span, text, 0, Keep_Escapes::No, Skip_Unquoting::No, Strict_Unquote::Yes, Css_Text::Yes));
      // A quoted C string stays quoted, also when its text holds no quotes of its own.
      if (string->quote_mark == 0) {
        string->quote_mark = '"';
      }
      return string;
    }
    return SharedImpl<Value>(new String_Constant(span, text));
  }

  // An element is converted before it is added to its list or map, so the container's own check
  // comes only after the recursion has gone all the way down: the depth is checked on the way.
  void check_nesting(std::size_t depth) {
    // The outermost container has depth 0, so with a limit of 3 the depths 0, 1 and 2 pass and a
    // fourth level raises. A container that holds itself ends here too, instead of recursing
    // without end.
    if (depth >= Constants::value_nesting_limit) {
      raise_nesting_too_deep(span, &traces);
    }
  }

  SharedImpl<Value> list(const Quor_List_Value& value, std::size_t depth) {
    check_nesting(depth);
    SharedImpl<List> result(
        new List(span, value.length, value.separator, Arglist::No, Bracketed::No));
    for (std::size_t i = 0; i < value.length; ++i) {
      result->append(convert(value.items[i], depth + 1));
    }
    result->set_bracketed(value.bracketed);
    return result;
  }

  SharedImpl<Value> map(const Quor_Map_Value& value, std::size_t depth) {
    check_nesting(depth);
    SharedImpl<Map> result(new Map(span, value.length));
    for (std::size_t i = 0; i < value.length; ++i) {
      // The key gets its own statement because C++ does not fix the order in which call arguments
      // are evaluated. When key and value both hold an error, the key's is the one reported.
      SharedImpl<Value> key = convert(value.pairs[i].key, depth + 1);
      result->insert(key, convert(value.pairs[i].value, depth + 1));
    }
    return result;
  }

  std::string_view function;
  Backtraces& traces;
  const Source_Range& span;
};

} // namespace

Quor_Value* To_C::operator()(Boolean* value) {
  return quor_new_boolean(value->as_bool());
}

Quor_Value* To_C::operator()(Number* value) {
  return quor_new_number(value->value(), value->unit_text().c_str());
}

Quor_Value* To_C::operator()(Color* value) {
  return quor_new_color(value->r(), value->g(), value->b(), value->a());
}

Quor_Value* To_C::operator()(String_Constant* value) {
  return string_value(value->value().c_str(), value->quote_mark != 0);
}

Quor_Value* To_C::operator()(String_Quoted* value) {
  return string_value(value->value().c_str(), true);
}

Quor_Value* To_C::operator()(List* value) {
  return c_list(*value, value->separator(), value->is_bracketed(), *this);
}

Quor_Value* To_C::operator()(Map* value) {
  Quor_Value* map = quor_new_map(value->length());
  if (map == nullptr) {
    return nullptr;
  }
  std::size_t i = 0;
  for (const SharedImpl<Expression>& key : value->keys()) {
    map->map.pairs[i].key = key->accept(this);
    map->map.pairs[i].value = value->at(key)->accept(this);
    ++i;
  }
  return map;
}

Quor_Value* To_C::operator()(Null*) {
  return quor_new_null();
}

Quor_Value* To_C::operator()(Arguments* value) {
  return c_list(*value, SEPARATOR_COMMA, false, *this);
}

Quor_Value* To_C::operator()(Argument* value) {
  // Passes on the value alone, so the name of a keyword argument does not reach the C list.
  return value->value()->accept(this);
}

SharedImpl<Value> c_value_to_ast(const Quor_Value* value, std::string_view function,
                                 Backtraces& traces, const Source_Range& span) {
  return From_C(function, traces, span).convert(value);
}

void free_c_result(Quor_Value* result, const Quor_Value* arguments) {
  std::unordered_set<const Quor_Value*> kept;
  collect_records(arguments, kept);
  // When the result is itself one of the argument records, all that it reaches is in `kept` as
  // well, which leaves nothing to free.
  if (result == nullptr || kept.count(result) != 0) {
    return;
  }
  std::unordered_set<const Quor_Value*> owned;
  // The set is complete before the first record is freed, because the walk reads the contents of
  // lists and maps. For a result list holding an argument a and a new record x twice, the set has
  // the list, a and x: the loop frees the list and x once each and leaves a to the caller.
  collect_records(result, owned);
  for (const Quor_Value* record : owned) {
    if (kept.count(record) == 0) {
      free_value_record(const_cast<Quor_Value*>(record));
    }
  }
}

} // namespace Quor

// The map built-ins and keywords(). Results are new maps and lists over the same key and value
// nodes as the arguments; no map passed in changes.
#include <string>

#include "builtins/value_functions.hpp"
#include "eval/operators.hpp"

namespace Quor {
namespace {

// Looks up, combines and takes apart maps, and turns the named arguments of an argument list into
// a map. get_map_argument() supplies the map in each map function, and lookups go through
// Map::at(), whose empty result stands for a missing key. Results with several entries are filled
// into a new Map or comma list and detached on return.
SharedImpl<List> new_comma_list(const Builtin_Call& call, std::size_t reserve) {
  return new List(call.span, reserve, SEPARATOR_COMMA, Arglist::No, Bracketed::No);
}

bool is_any_of(const Expression* key, const List& keys) {
  for (std::size_t i = 0; i < keys.length(); ++i) {
    // A linear scan with the language's own equality. With no keys given it finds nothing, so
    // map-remove() then copies the whole map.
    if (Operators::op_eq(key, keys.item_at(i).ptr())) {
      return true;
    }
  }
  return false;
}

} // namespace

Value* Functions::map_get(const Builtin_Call& call) {
  const SharedImpl<Map> map = get_map_argument("$map", call);
  const SharedImpl<Expression> key(get_argument<Expression>("$key", call));
  SharedImpl<Expression> value = map->at(key);
  // An empty pointer means the key is absent, which style sheets see as null.
  if (!value) {
    return new Null(call.span);
  }
  return undelayed_value(call, value);
}

Value* Functions::map_merge(const Builtin_Call& call) {
  const SharedImpl<Map> first = get_map_argument("$map1", call);
  const SharedImpl<Map> second = get_map_argument("$map2", call);
  // The sum is the most the result can need; keys found in both maps take one entry.
  SharedImpl<Map> result(new Map(call.span, first->length() + second->length()));
  // The order of the two merges matters: it decides which map's value a shared key ends up with.
  result->merge(*first);
  result->merge(*second);
  return result.detach();
}

Value* Functions::map_remove(const Builtin_Call& call) {
  const SharedImpl<Map> map = get_map_argument("$map", call);
  const List& keys = *get_argument<List>("$keys", call);
  SharedImpl<Map> result(new Map(call.span, 1));
  for (const SharedImpl<Expression>& key : map->keys()) {
    if (!is_any_of(key.ptr(), keys)) {
      result->insert(key, map->at(key));
    }
  }
  return result.detach();
}

Value* Functions::map_keys(const Builtin_Call& call) {
  const SharedImpl<Map> map = get_map_argument("$map", call);
  SharedImpl<List> result = new_comma_list(call, map->length());
  result->concat(map->keys());
  return result.detach();
}

Value* Functions::map_values(const Builtin_Call& call) {
  const SharedImpl<Map> map = get_map_argument("$map", call);
  SharedImpl<List> result = new_comma_list(call, map->length());
  for (const SharedImpl<Expression>& key : map->keys()) {
    result->append(map->at(key));
  }
  return result.detach();
}

Value* Functions::map_has_key(const Builtin_Call& call) {
  const SharedImpl<Map> map = get_map_argument("$map", call);
  const SharedImpl<Expression> key(get_argument<Expression>("$key", call));
  // Tests for a stored node, not its truth, so a key whose value is false or null still counts as
  // present.
  return new Boolean(call.span, static_cast<bool>(map->at(key)));
}

Value* Functions::keywords(const Builtin_Call& call) {
  const List& arguments = *get_argument<List>("$args", call);
  SharedImpl<Map> result(new Map(call.span, 1));
  // Named arguments follow the positional ones; a list that is no argument list has none.
  for (std::size_t i = arguments.size(); i < arguments.length(); ++i) {
    const Argument* argument = exact_cast<const Argument>(arguments.at(i).ptr());
    if (argument == nullptr) {
      continue;
    }
    const Node_Text& name = argument->name();
    // Drops the leading "$", so "$color" becomes the key "color". substr(1) throws on an empty
    // text, hence the test before it.
    const std::string_view bare =
        name.empty() ? std::string_view() : std::string_view(name).substr(1);
    result->insert(SharedImpl<Expression>(string_from_text(call, bare)), argument->value());
  }
  return result.detach();
}

} // namespace Quor

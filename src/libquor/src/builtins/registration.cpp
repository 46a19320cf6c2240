// The definitions of built-in and custom C functions and the registration table.
#include "builtins/registration.hpp"

#include <string>

#include <utf8.h>

#include "builtins/arguments.hpp"
#include "builtins/color_functions.hpp"
#include "builtins/selector_functions.hpp"
#include "builtins/value_functions.hpp"
#include "eval/compile_state.hpp"
#include "eval/scope.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

// Turns signature texts into function definitions and stores them in the root scope, where calls
// find them. A signature is parsed for its name and parameters, joined with a callback or a C
// hook, and for built-ins stored under the function key of its name. Overloads add their number of
// parameters to that key, beside a stub under the plain one. install_builtins() runs the whole
// table; C functions are only created here, and storing them is left to the caller.
constexpr const char* builtin_path = "[built-in function]";
// These two stand where a source path would, so that a position in such a definition names its
// origin and not a style sheet.
constexpr const char* c_function_path = "[c function]";

// One built-in: the head as a style sheet would declare it, and the C++ function to run. Parameter
// names must match those the callback asks for, since arguments are fetched by name: nth() reads
// "$list" and "$n" from the signature "nth($list, $n)".
struct Registration {
  const char* signature;
  Builtin_Callback callback;
};

// In registration order; the rgba stub and its two overloads follow rgb, in install_builtins.
constexpr Registration color_registrations[] = {
    {"red($color)", &builtin_callback<Functions::red>},
    {"green($color)", &builtin_callback<Functions::green>},
    {"blue($color)", &builtin_callback<Functions::blue>},
    {"mix($color-1, $color-2, $weight: 50%)", &builtin_callback<Functions::mix>},
    {"hsl($hue, $saturation, $lightness)", &builtin_callback<Functions::hsl>},
    {"hsla($hue, $saturation, $lightness, $alpha)", &builtin_callback<Functions::hsla>},
    {"hue($color)", &builtin_callback<Functions::hue>},
    {"saturation($color)", &builtin_callback<Functions::saturation>},
    {"lightness($color)", &builtin_callback<Functions::lightness>},
    {"adjust-hue($color, $degrees)", &builtin_callback<Functions::adjust_hue>},
    {"lighten($color, $amount)", &builtin_callback<Functions::lighten>},
    {"darken($color, $amount)", &builtin_callback<Functions::darken>},
    {"saturate($color, $amount: false)", &builtin_callback<Functions::saturate>},
    {"desaturate($color, $amount)", &builtin_callback<Functions::desaturate>},
    {"grayscale($color)", &builtin_callback<Functions::grayscale>},
    {"complement($color)", &builtin_callback<Functions::complement>},
    {"invert($color, $weight: 100%)", &builtin_callback<Functions::invert>},
    {"alpha($color)", &builtin_callback<Functions::alpha>},
    {"opacity($color)", &builtin_callback<Functions::alpha>},
    {"opacify($color, $amount)", &builtin_callback<Functions::opacify>},
    {"fade-in($color, $amount)", &builtin_callback<Functions::opacify>},
    {"transparentize($color, $amount)", &builtin_callback<Functions::transparentize>},
    {"fade-out($color, $amount)", &builtin_callback<Functions::transparentize>},
    {"adjust-color($color, $red: false, $green: false, $blue: false, $hue: false, "
     "$saturation: false, $lightness: false, $alpha: false)",
     &builtin_callback<Functions::adjust_color>},
    {"scale-color($color, $red: false, $green: false, $blue: false, $hue: false, "
     "$saturation: false, $lightness: false, $alpha: false)",
     &builtin_callback<Functions::scale_color>},
    {"change-color($color, $red: false, $green: false, $blue: false, $hue: false, "
     "$saturation: false, $lightness: false, $alpha: false)",
     &builtin_callback<Functions::change_color>},
    {"ie-hex-str($color)", &builtin_callback<Functions::ie_hex_str>},
};

// Messages quote these texts character for character, including the two defaults written
// without a blank after their colon.
constexpr Registration other_registrations[] = {
    // Strings.
    {"unquote($string)", &builtin_callback<Functions::unquote>},
    {"quote($string)", &builtin_callback<Functions::quote>},
    {"str-length($string)", &builtin_callback<Functions::str_length>},
    {"str-insert($string, $insert, $index)", &builtin_callback<Functions::str_insert>},
    {"str-index($string, $substring)", &builtin_callback<Functions::str_index>},
    {"str-slice($string, $start-at, $end-at:-1)", &builtin_callback<Functions::str_slice>},
    {"to-upper-case($string)", &builtin_callback<Functions::to_upper_case>},
    {"to-lower-case($string)", &builtin_callback<Functions::to_lower_case>},
    // Numbers.
    {"percentage($number)", &builtin_callback<Functions::percentage>},
    {"round($number)", &builtin_callback<Functions::round>},
    {"ceil($number)", &builtin_callback<Functions::ceil>},
    {"floor($number)", &builtin_callback<Functions::floor>},
    {"abs($number)", &builtin_callback<Functions::abs>},
    {"min($numbers...)", &builtin_callback<Functions::min>},
    {"max($numbers...)", &builtin_callback<Functions::max>},
    {"random($limit:false)", &builtin_callback<Functions::random>},
    // Lists.
    {"length($list)", &builtin_callback<Functions::length>},
    {"nth($list, $n)", &builtin_callback<Functions::nth>},
    {"set-nth($list, $n, $value)", &builtin_callback<Functions::set_nth>},
    {"index($list, $value)", &builtin_callback<Functions::index>},
    {"join($list1, $list2, $separator: auto, $bracketed: auto)",
     &builtin_callback<Functions::join>},
    {"append($list, $val, $separator: auto)", &builtin_callback<Functions::append>},
    {"zip($lists...)", &builtin_callback<Functions::zip>},
    {"list_separator($list)", &builtin_callback<Functions::list_separator>},
    {"is-bracketed($list)", &builtin_callback<Functions::is_bracketed>},
    // Maps.
    {"map-get($map, $key)", &builtin_callback<Functions::map_get>},
    {"map-merge($map1, $map2)", &builtin_callback<Functions::map_merge>},
    {"map-remove($map, $keys...)", &builtin_callback<Functions::map_remove>},
    {"map-keys($map)", &builtin_callback<Functions::map_keys>},
    {"map-values($map)", &builtin_callback<Functions::map_values>},
    {"map-has-key($map, $key)", &builtin_callback<Functions::map_has_key>},
    {"keywords($args)", &builtin_callback<Functions::keywords>},
    // Introspection and control.
    {"type-of($value)", &builtin_callback<Functions::type_of>},
    {"unit($number)", &builtin_callback<Functions::unit>},
    {"unitless($number)", &builtin_callback<Functions::unitless>},
    {"comparable($number-1, $number-2)", &builtin_callback<Functions::comparable>},
    {"variable-exists($name)", &builtin_callback<Functions::variable_exists>},
    {"global-variable-exists($name)", &builtin_callback<Functions::global_variable_exists>},
    {"function-exists($name)", &builtin_callback<Functions::function_exists>},
    {"mixin-exists($name)", &builtin_callback<Functions::mixin_exists>},
    {"feature-exists($name)", &builtin_callback<Functions::feature_exists>},
    {"call($name, $args...)", &builtin_callback<Functions::call>},
    {"content-exists()", &builtin_callback<Functions::content_exists>},
    {"get-function($name, $css: false)", &builtin_callback<Functions::get_function>},
    {"not($value)", &builtin_callback<Functions::not_>},
    {"if($condition, $if-true, $if-false)", &builtin_callback<Functions::if_>},
    {"inspect($value)", &builtin_callback<Functions::inspect>},
    {"unique-id()", &builtin_callback<Functions::unique_id>},
    // Selectors.
    {"selector-nest($selectors...)", &builtin_callback<Functions::selector_nest>},
    {"selector-append($selectors...)", &builtin_callback<Functions::selector_append>},
    {"selector-extend($selector, $extendee, $extender)",
     &builtin_callback<Functions::selector_extend>},
    {"selector-replace($selector, $original, $replacement)",
     &builtin_callback<Functions::selector_replace>},
    {"selector-unify($selector1, $selector2)", &builtin_callback<Functions::selector_unify>},
    {"is-superselector($super, $sub)", &builtin_callback<Functions::is_superselector>},
    {"simple-selectors($selector)", &builtin_callback<Functions::simple_selectors>},
    {"selector-parse($selector)", &builtin_callback<Functions::selector_parse>},
};

// Name and parameters read from a signature, as "@function" reads its head; text after the
// parameter list is not looked at.
template <Matchers::Matcher name_matcher>
SharedImpl<Definition> definition_from_signature(const char* signature, const char* path,
                                                 Builtin_Callback callback,
                                                 Compile_State& context) {
  // There is no file behind a signature, so the range has a path but no source text and no
  // position.
  const Source_Range span(path, nullptr, Source_Point::none);
  Parser parser = Parser::over_text(signature, context, context.backtraces(), nullptr, span);
  std::string name;
  // The matcher decides what may serve as a name, which is how built-ins and C functions differ.
  // If it does not match, the name stays empty and reading goes on with the parameters.
  if (parser.lex<name_matcher>()) {
    // Folded in the same way as names at lookup, so "list_separator($list)" is stored as
    // list-separator and found under either spelling.
    name = normalized_name(parser.last_token().to_string());
  }
  // Continues where the name ended, so it has to follow the lex above. Default values such as the
  // 50% of mix() are read here as well.
  SharedImpl<Parameters> parameters = parser.read_parameters();
  // The signature is kept as written beside the parsed parts, because error messages quote it:
  // nth() complains about "argument `$n` of `nth($list, $n)`".
  return new Definition(span, signature, std::move(name), std::move(parameters), callback,
                        Overload_Stub::No);
}

// Ties a definition to the scope it is stored in. The environment is a plain pointer to `root`, so
// the scope must stay in place for as long as the definition is used. It is set before the move,
// after which `definition` no longer holds the node.
void store_definition(Name_Scope& root, const std::string& key, SharedImpl<Definition> definition) {
  definition->environment = &root;
  root.find_slot(key, std::move(definition));
}

} // namespace

// Parses a signature whose name must be an ordinary identifier. The result is not in any scope
// yet; install_builtin() and install_builtin_overload() store it and set its environment.
SharedImpl<Definition> new_builtin_definition(const char* signature, Builtin_Callback callback,
                                              Compile_State& context) {
  return definition_from_signature<Matchers::identifier>(signature, builtin_path, callback,
                                                         context);
}

// Parses the hook's signature with the wider name rule for C functions and passes no built-in
// callback, as the hook does the work. The definition holds a pointer to the hook and not a copy,
// so the hook must outlive it. Neither a scope nor an environment is set here.
SharedImpl<Definition> new_c_function_definition(Quor_Function_Hook& hook, Compile_State& context) {
  SharedImpl<Definition> definition = definition_from_signature<Matchers::c_function_name>(
      hook.signature, c_function_path, nullptr, context);
  definition->c_function = &hook;
  // The cookie is copied at this point, so a later change to the hook's own cookie does not reach
  // the definition.
  definition->cookie = hook.cookie;
  return definition;
}

// Cuts the text before the first "(": "rgb($red, $green, $blue)" gives "rgb". Without a
// parenthesis find() returns npos and the whole text is the name. The result is a view into the
// caller's text, valid only as long as that is, and "_" is not folded to "-".
std::string_view signature_function_name(std::string_view signature) {
  return signature.substr(0, signature.find('('));
}

// Creates a built-in and stores it under its plain function key, for names with a single
// signature. Names with several need install_overload_stub() and install_builtin_overload()
// instead.
void install_builtin(Compile_State& context, const char* signature, Builtin_Callback callback,
                     Name_Scope& root) {
  SharedImpl<Definition> definition = new_builtin_definition(signature, callback, context);
  // Taken before the move below, which empties `definition`.
  const std::string key = function_key(definition->name);
  store_definition(root, key, std::move(definition));
}

// Stores one variant of an overloaded function. `arity` is not derived from the signature, so it
// must equal the number of parameters written there, or the variant lands under a key that does
// not fit its calls.
void install_builtin_overload(Compile_State& context, const char* signature,
                              Builtin_Callback callback, std::size_t arity, Name_Scope& root) {
  SharedImpl<Definition> definition = new_builtin_definition(signature, callback, context);
  // The number follows the whole key, so the two forms of rgba end in 4 and 2 and collide neither
  // with each other nor with the stub.
  const std::string key = function_key(definition->name) + std::to_string(arity);
  store_definition(root, key, std::move(definition));
}

// Puts an entry under the plain name of an overloaded function. It has no signature, parameters or
// callback and is marked as a stub, so it cannot run by itself. It does let function-exists() find
// the name, since the variants sit under longer keys. `name` goes into the key as given and so
// must already be spelled with "-".
void install_overload_stub(const char* name, Name_Scope& root) {
  const Source_Range span(builtin_path, nullptr, Source_Point::none);
  root.find_slot(function_key(name),
                 new Definition(span, nullptr, name, {}, nullptr, Overload_Stub::Yes));
}

// Fills `root` with the built-ins, parsing each signature with the given context. The first calls
// are written out because rgba needs a stub and two variants, which the tables cannot express;
// everything else comes from the two tables in their order. A new built-in with one signature
// needs only a table row.
void install_builtins(Compile_State& context, Name_Scope& root) {
  install_builtin(context, "rgb($red, $green, $blue)", &builtin_callback<Functions::rgb>, root);
  install_overload_stub("rgba", root);
  install_builtin_overload(context, "rgba($red, $green, $blue, $alpha)",
                           &builtin_callback<Functions::rgba_4>, 4, root);
  install_builtin_overload(context, "rgba($color, $alpha)", &builtin_callback<Functions::rgba_2>, 2,
                           root);
  for (const Registration& registration : color_registrations) {
    install_builtin(context, registration.signature, registration.callback, root);
  }
  for (const Registration& registration : other_registrations) {
    install_builtin(context, registration.signature, registration.callback, root);
  }
}

// Turns the utf8 library's exceptions into syntax errors at `span`. It must be called from inside
// a catch handler, because it has no exception of its own to look at.
void translate_utf8_exception(const Source_Range& span, Backtraces& traces) {
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type. With
    // none in flight this would end the program through std::terminate. Types not listed pass
    // through to the caller unchanged.
    throw;
  } catch (const utf8::invalid_code_point&) {
    raise_syntax_error_traced(traces, "utf8::invalid_code_point", span);
  } catch (const utf8::not_enough_room&) {
    raise_syntax_error_traced(traces, "utf8::not_enough_room", span);
  } catch (const utf8::invalid_utf8&) {
    raise_syntax_error_traced(traces, "utf8::invalid_utf8", span);
  }
}

} // namespace Quor

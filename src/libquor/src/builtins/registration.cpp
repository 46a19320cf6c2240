// The definitions of built-in and custom C functions and the registration table.
#include "builtins/registration.hpp"

#include <stdexcept>
#include <string>

#include <utf8.h>

#include "builtins/arguments.hpp"
#include "builtins/color_functions.hpp"
#include "driver/context.hpp"
#include "eval/scope.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

constexpr const char* builtin_path = "[built-in function]";
constexpr const char* c_function_path = "[c function]";
constexpr const char* function_key_suffix = "[f]";

// Stands in for the built-ins whose bodies are not written yet, so that every name of the
// table is known and a call of one of them says plainly what is missing.
// TODO: the string, number, list, map, introspection and selector functions.
Value* not_built_yet(const Builtin_Call& call) {
  throw std::runtime_error("internal error: the built-in function `" +
                           normalized_name(signature_function_name(call.signature)) +
                           "' is not available yet");
}

struct Registration {
  const char* signature;
  Builtin_Callback callback;
};

constexpr Builtin_Callback pending = &builtin_callback<not_built_yet>;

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
    {"unquote($string)", pending},
    {"quote($string)", pending},
    {"str-length($string)", pending},
    {"str-insert($string, $insert, $index)", pending},
    {"str-index($string, $substring)", pending},
    {"str-slice($string, $start-at, $end-at:-1)", pending},
    {"to-upper-case($string)", pending},
    {"to-lower-case($string)", pending},
    // Numbers.
    {"percentage($number)", pending},
    {"round($number)", pending},
    {"ceil($number)", pending},
    {"floor($number)", pending},
    {"abs($number)", pending},
    {"min($numbers...)", pending},
    {"max($numbers...)", pending},
    {"random($limit:false)", pending},
    // Lists.
    {"length($list)", pending},
    {"nth($list, $n)", pending},
    {"set-nth($list, $n, $value)", pending},
    {"index($list, $value)", pending},
    {"join($list1, $list2, $separator: auto, $bracketed: auto)", pending},
    {"append($list, $val, $separator: auto)", pending},
    {"zip($lists...)", pending},
    {"list_separator($list)", pending},
    {"is-bracketed($list)", pending},
    // Maps.
    {"map-get($map, $key)", pending},
    {"map-merge($map1, $map2)", pending},
    {"map-remove($map, $keys...)", pending},
    {"map-keys($map)", pending},
    {"map-values($map)", pending},
    {"map-has-key($map, $key)", pending},
    {"keywords($args)", pending},
    // Introspection and control.
    {"type-of($value)", pending},
    {"unit($number)", pending},
    {"unitless($number)", pending},
    {"comparable($number-1, $number-2)", pending},
    {"variable-exists($name)", pending},
    {"global-variable-exists($name)", pending},
    {"function-exists($name)", pending},
    {"mixin-exists($name)", pending},
    {"feature-exists($name)", pending},
    {"call($name, $args...)", pending},
    {"content-exists()", pending},
    {"get-function($name, $css: false)", pending},
    {"not($value)", pending},
    {"if($condition, $if-true, $if-false)", pending},
    {"inspect($value)", pending},
    {"unique-id()", pending},
    // Selectors.
    {"selector-nest($selectors...)", pending},
    {"selector-append($selectors...)", pending},
    {"selector-extend($selector, $extendee, $extender)", pending},
    {"selector-replace($selector, $original, $replacement)", pending},
    {"selector-unify($selector1, $selector2)", pending},
    {"is-superselector($super, $sub)", pending},
    {"simple-selectors($selector)", pending},
    {"selector-parse($selector)", pending},
};

// Name and parameters read from a signature, as "@function" reads its head; text after the
// parameter list is not looked at.
template <Matchers::Matcher name_matcher>
SharedImpl<Definition> definition_from_signature(const char* signature, const char* path,
                                                 Builtin_Callback callback, Context& context) {
  const Source_Range span(path, nullptr, Source_Point::none);
  Parser parser = Parser::over_text(signature, context, context.backtraces(), nullptr, span);
  std::string name;
  if (parser.lex<name_matcher>()) {
    name = normalized_name(parser.last_token().to_string());
  }
  SharedImpl<Parameters> parameters = parser.read_parameters();
  return new Definition(span, signature, std::move(name), std::move(parameters), callback,
                        Overload_Stub::No);
}

void store_definition(Name_Scope& root, const std::string& key, SharedImpl<Definition> definition) {
  definition->environment = &root;
  root.find_slot(key, std::move(definition));
}

} // namespace

SharedImpl<Definition> new_builtin_definition(const char* signature, Builtin_Callback callback,
                                              Context& context) {
  return definition_from_signature<Matchers::identifier>(signature, builtin_path, callback,
                                                         context);
}

SharedImpl<Definition> new_c_function_definition(Quor_Function_Hook& hook, Context& context) {
  SharedImpl<Definition> definition = definition_from_signature<Matchers::c_function_name>(
      hook.signature, c_function_path, nullptr, context);
  definition->c_function = &hook;
  definition->cookie = hook.cookie;
  return definition;
}

std::string_view signature_function_name(std::string_view signature) {
  return signature.substr(0, signature.find('('));
}

void install_builtin(Context& context, const char* signature, Builtin_Callback callback,
                     Name_Scope& root) {
  SharedImpl<Definition> definition = new_builtin_definition(signature, callback, context);
  const std::string key = definition->name + function_key_suffix;
  store_definition(root, key, std::move(definition));
}

void install_builtin_overload(Context& context, const char* signature, Builtin_Callback callback,
                              std::size_t arity, Name_Scope& root) {
  SharedImpl<Definition> definition = new_builtin_definition(signature, callback, context);
  const std::string key = definition->name + function_key_suffix + std::to_string(arity);
  store_definition(root, key, std::move(definition));
}

void install_overload_stub(const char* name, Name_Scope& root) {
  const Source_Range span(builtin_path, nullptr, Source_Point::none);
  root.find_slot(std::string(name) + function_key_suffix,
                 new Definition(span, nullptr, name, {}, nullptr, Overload_Stub::Yes));
}

void install_builtins(Context& context, Name_Scope& root) {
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

void translate_utf8_exception(const Source_Range& span, Backtraces& traces) {
  try {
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

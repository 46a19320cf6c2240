// Built-in and custom C function definitions from signatures, and the registration table.
#include "builtins/registration.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <utf8.h>

#include "ast/exceptions.hpp"
#include "builtin_call.hpp"

namespace Quor {
namespace Testing {
namespace {

// Answers null for a key the scope does not hold, so the tests assert on the result before they
// read through it.
const Definition* stored_definition(const Name_Scope& scope, std::string_view key) {
  const SharedImpl<AST_Node>* slot = scope.own(key);
  return slot != nullptr ? exact_cast<const Definition>(slot->ptr()) : nullptr;
}

// The parameters as written: names, defaults after ": ", rest parameters with "...".
std::string parameters_text(const Definition& definition) {
  // The definition must have parameters: an overload stub has none, and its null pointer would be
  // followed here. The text is empty only before the first parameter, which is how the separator
  // is left out there.
  std::string text;
  for (const SharedImpl<Parameter>& parameter : definition.parameters->elements()) {
    text += text.empty() ? "" : ", ";
    text += parameter->name();
    // The default is printed from the parsed value and not copied from the signature, so
    // "$end-at:-1" comes back as "$end-at: -1".
    if (parameter->default_value) {
      text += ": " + parameter->default_value->to_text();
    }
    if (parameter->is_rest_parameter) {
      text += "...";
    }
  }
  return text;
}

TEST(RegistrationTest, TheWholeTableIsStoredInTheRootScope) {
  Builtin_Harness harness;
  // Counts keys, not function names: rgba alone takes three, one for its stub and one for each of
  // its two overloads. A built-in added to the table or taken from it changes this number.
  EXPECT_EQ(harness.root().entries().size(), 87u);
  for (const auto& [key, value] : harness.root().entries()) {
    SCOPED_TRACE(key);
    const Definition* definition = exact_cast<const Definition>(value.ptr());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->definition_kind, Definition_Kind::FUNCTION);
    EXPECT_STREQ(definition->source_range().path, "[built-in function]");
    EXPECT_EQ(definition->span.point.line, 0u);
    EXPECT_EQ(definition->span.point.file, Source_Point::none);
    // A stub has neither an environment nor a native function, so these checks would fail on it.
    if (!definition->is_overload_stub) {
      EXPECT_EQ(definition->environment, &harness.root());
      EXPECT_NE(definition->native_function, nullptr);
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test. Equality would be too strict, because an overload adds its number of arguments:
      // "rgba[f]2" begins with "rgba[f]".
      EXPECT_EQ(key.rfind(function_key(definition->name), 0), 0u);
    }
  }
}

// The signature is kept exactly as written, while the key uses the normalized name:
// list_separator($list) is found under "list-separator[f]".
TEST(RegistrationTest, NamesAndParametersComeFromTheSignatures) {
  const struct {
    const char* key;
    const char* signature;
    const char* parameters;
  } cases[] = {
      {"rgb[f]", "rgb($red, $green, $blue)", "$red, $green, $blue"},
      {"rgba[f]4", "rgba($red, $green, $blue, $alpha)", "$red, $green, $blue, $alpha"},
      {"rgba[f]2", "rgba($color, $alpha)", "$color, $alpha"},
      {"mix[f]", "mix($color-1, $color-2, $weight: 50%)", "$color-1, $color-2, $weight: 50%"},
      {"invert[f]", "invert($color, $weight: 100%)", "$color, $weight: 100%"},
      {"saturate[f]", "saturate($color, $amount: false)", "$color, $amount: false"},
      {"list-separator[f]", "list_separator($list)", "$list"},
      {"str-slice[f]", "str-slice($string, $start-at, $end-at:-1)",
       "$string, $start-at, $end-at: -1"},
      {"random[f]", "random($limit:false)", "$limit: false"},
      {"min[f]", "min($numbers...)", "$numbers..."},
      {"unique-id[f]", "unique-id()", ""},
      {"selector-parse[f]", "selector-parse($selector)", "$selector"},
  };
  Builtin_Harness harness;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const Definition* definition = stored_definition(harness.root(), c.key);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->signature, c.signature);
    EXPECT_EQ(parameters_text(*definition), c.parameters);
  }
}

// The stub holds the plain key but nothing to run: no signature, function, environment or
// parameters. The two calls at the end show that the overloads are reached through the same name,
// by two and by four arguments.
TEST(RegistrationTest, RgbaIsAStubOverTwoOverloads) {
  Builtin_Harness harness;
  const Definition* stub = stored_definition(harness.root(), "rgba[f]");
  ASSERT_NE(stub, nullptr);
  EXPECT_TRUE(stub->is_overload_stub);
  EXPECT_EQ(stub->name, "rgba");
  EXPECT_EQ(stub->signature, nullptr);
  EXPECT_EQ(stub->native_function, nullptr);
  EXPECT_EQ(stub->environment, nullptr);
  EXPECT_FALSE(stub->parameters);
  // Each overload answers the calls of its own number of arguments.
  EXPECT_EQ(harness.print("rgba(red, 0.5)"), "rgba(255, 0, 0, 0.5)");
  EXPECT_EQ(harness.print("rgba(1, 2, 3, 0.5)"), "rgba(1, 2, 3, 0.5)");
}

// A text without a parenthesis, such as "*", is the name as a whole.
TEST(RegistrationTest, SignatureFunctionNamesEndAtTheParenthesis) {
  EXPECT_EQ(signature_function_name("mix($color-1, $color-2, $weight: 50%)"), "mix");
  EXPECT_EQ(signature_function_name("unique-id()"), "unique-id");
  EXPECT_EQ(signature_function_name("*"), "*");
}

// Underscores in the name become hyphens, so my_darken is stored as my-darken. "@warn", "@error"
// and "*" are accepted as names of their own, and "*" declares no parameters. A built-in's name
// such as rgb may be used again with other parameters.
TEST(RegistrationTest, CustomFunctionDefinitionsReadTheHooksSignature) {
  const struct {
    const char* signature;
    const char* name;
    const char* parameters;
  } cases[] = {
      {"my_darken($color, $amount: 10%)", "my-darken", "$color, $amount: 10%"},
      {"@warn($message)", "@warn", "$message"},
      {"@error($message)", "@error", "$message"},
      {"*", "*", ""},
      {"rgb($a)", "rgb", "$a"},
  };
  Builtin_Harness harness;
  int cookie = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signature);
    // The hook takes a pointer to writable text, which a string literal cannot give, so each
    // signature is copied first.
    std::string signature = c.signature;
    Quor_Function_Hook hook{signature.data(), nullptr, &cookie};
    // The definition keeps the addresses of the hook and of its signature, as the checks below
    // show, so both have to outlive it. Here it is declared last and therefore destroyed first.
    const SharedImpl<Definition> definition = new_c_function_definition(hook, harness.context());
    EXPECT_EQ(definition->name, c.name);
    EXPECT_EQ(parameters_text(*definition), c.parameters);
    EXPECT_EQ(definition->c_function, &hook);
    EXPECT_EQ(definition->cookie, &cookie);
    // Compares pointers, not text: the definition refers to the hook's own signature.
    EXPECT_EQ(definition->signature, hook.signature);
    EXPECT_EQ(definition->native_function, nullptr);
    EXPECT_EQ(definition->definition_kind, Definition_Kind::FUNCTION);
    EXPECT_STREQ(definition->source_range().path, "[c function]");
  }
}

TEST(RegistrationTest, AMalformedSignatureIsASyntaxErrorInCFunction) {
  Builtin_Harness harness;
  std::string signature = "broken($a";
  Quor_Function_Hook hook{signature.data(), nullptr, nullptr};
  try {
    new_c_function_definition(hook, harness.context());
    // Reached only when the call returns normally; the handler below reads the message and the
    // position.
    FAIL() << "nothing raised";
  } catch (const Exception::Base& error) {
    EXPECT_STREQ(error.what(), "Invalid CSS after \"broken($a\": expected \")\", was \"\"");
    EXPECT_STREQ(error.span().path, "[c function]");
  }
}

TEST(RegistrationTest, Utf8FailuresBecomeSyntaxErrorsNamedByTheirClass) {
  const Source_Range span("call.prux", nullptr, 0);
  // Throws the given failure, translates it inside the handler and returns the message of the
  // resulting syntax error. An empty string means that no error was raised, and it matches none of
  // the expected names.
  const auto message_of = [&](auto failure) {
    Backtraces traces;
    try {
      try {
        throw failure;
      } catch (...) {
        // No exception is passed in, so the function works from the one being handled and has to
        // be called inside a handler.
        translate_utf8_exception(span, traces);
      }
    } catch (const Exception::InvalidSyntax& error) {
      // The translation also adds one entry to the backtraces it is given.
      EXPECT_EQ(traces.size(), 1u);
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_EQ(message_of(utf8::invalid_utf8(std::uint8_t{0xff})), "utf8::invalid_utf8");
  EXPECT_EQ(message_of(utf8::invalid_code_point(std::uint32_t{0x110000})),
            "utf8::invalid_code_point");
  EXPECT_EQ(message_of(utf8::not_enough_room()), "utf8::not_enough_room");
  // Anything else goes on as it was.
  Backtraces traces;
  EXPECT_THROW(
      {
        try {
          throw std::out_of_range("x");
        } catch (...) {
          translate_utf8_exception(span, traces);
        }
      },
      std::out_of_range);
}

} // namespace
} // namespace Testing
} // namespace Quor

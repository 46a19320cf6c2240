// Tests of the JSON writer: layouts, numbers, escapes, invalid UTF-8, growth, and the member
// and free operations.
#include "base/json.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <utf8.h>

#include "comma_locale.hpp"

using namespace Quor;

namespace {

// Frees a whole tree through its root. Nodes added to a tree belong to it, so the tests need no
// handle for them.
struct Json_Deleter {
  void operator()(Json_Item* node) const { json_free(node); }
};
using Json_Tree = std::unique_ptr<Json_Item, Json_Deleter>;

// Writes the tree and copies the result, because json_to_text hands out C heap text that the
// caller must free. If the writer throws, no text has been handed out and the exception passes
// through to the test. A null indent selects the compact layout.
std::string text_of(const Json_Item* node, const char* indent = nullptr) {
  char* text = json_to_text(node, indent);
  std::string result(text);
  std::free(text);
  return result;
}

// Numbers the members from 1 in the order of the keys, so {"x", "y"} becomes {"x":1,"y":2}. The
// values show which member is which even where a key repeats.
Json_Tree object_of_numbers(std::initializer_list<const char*> keys) {
  Json_Tree object(json_new_object());
  double value = 1;
  for (const char* key : keys) {
    json_add_member(object.get(), key, json_new_number(value++));
  }
  return object;
}

// Every tree written compactly and with an indent text: empty containers stay on one line, and
// each level is indented by one more indent text.
TEST(JsonWriter, LayoutsCompactAndIndented) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain function pointer; each call builds a new tree
    // whose ownership passes to the caller.
    Json_Item* (*build)();
    const char* indent;
    const char* compact;
    const char* indented;
  };
  const Case cases[] = {
      {"empty object", [] { return json_new_object(); }, "  ", "{}", "{}"},
      {"empty array", [] { return json_new_array(); }, "\t", "[]", "[]"},
      {"member holding an empty array",
       [] {
         Json_Item* object = json_new_object();
         json_add_member(object, "a", json_new_array());
         return object;
       },
       "\t", "{\"a\":[]}", "{\n\t\"a\": []\n}"},
      {"error object",
       [] {
         Json_Item* error = json_new_object();
         json_add_member(error, "status", json_new_number(1));
         json_add_member(error, "message", json_new_string("x"));
         return error;
       },
       "  ", "{\"status\":1,\"message\":\"x\"}", "{\n  \"status\": 1,\n  \"message\": \"x\"\n}"},
      {"array of strings",
       [] {
         Json_Item* sources = json_new_array();
         json_add_element(sources, json_new_string("a.prux"));
         json_add_element(sources, json_new_string("b.prux"));
         return sources;
       },
       "  ", "[\"a.prux\",\"b.prux\"]", "[\n  \"a.prux\",\n  \"b.prux\"\n]"},
      {"three levels",
       [] {
         Json_Item* map = json_new_object();
         json_add_member(map, "version", json_new_number(3));
         Json_Item* sources = json_new_array();
         json_add_element(sources, json_new_string("a.prux"));
         json_add_element(sources, json_new_string("b.prux"));
         json_add_member(map, "sources", sources);
         Json_Item* inner = json_new_object();
         json_add_member(inner, "empty", json_new_object());
         // A string node made from a null pointer is written as the bare word null, not as an
         // empty string.
         json_add_member(inner, "none", json_new_string(nullptr));
         json_add_member(map, "inner", inner);
         return map;
       },
       "\t",
       "{\"version\":3,\"sources\":[\"a.prux\",\"b.prux\"],\"inner\":{\"empty\":{},\"none\":null}}",
       "{\n"
       "\t\"version\": 3,\n"
       "\t\"sources\": [\n"
       "\t\t\"a.prux\",\n"
       "\t\t\"b.prux\"\n"
       "\t],\n"
       "\t\"inner\": {\n"
       "\t\t\"empty\": {},\n"
       "\t\t\"none\": null\n"
       "\t}\n"
       "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json_Tree tree(c.build());
    // The same tree is written twice, so the first writing must leave it unchanged for the second.
    EXPECT_EQ(text_of(tree.get()), c.compact);
    EXPECT_EQ(text_of(tree.get(), c.indent), c.indented);
  }
}

TEST(JsonWriter, BoolNodes) {
  // Nodes are zero-filled C heap records, so a caller may fill one in; nothing in the library
  // makes boolean nodes of its own.
  auto* flag = static_cast<Json_Item*>(std::calloc(1, sizeof(Json_Item)));
  flag->tag = JSON_BOOL;
  flag->boolean = true;
  const Json_Tree array(json_new_array());
  // The array owns the node from here on and frees it; the raw pointer stays usable for the change
  // below as long as the array lives.
  json_add_element(array.get(), flag);
  EXPECT_EQ(text_of(array.get()), "[true]");
  // Changing the node in place shows that each writing reads the tree afresh.
  flag->boolean = false;
  EXPECT_EQ(text_of(array.get()), "[false]");
}

struct Number_Case {
  double value;
  const char* expected;
};

// The expected texts follow the "%.16g" format: 1e15 has sixteen digits and stays plain, while the
// eighteen digits of 123456789012345678 are rounded to sixteen and get an exponent. Sixteen digits
// also keep 0.1 short, where seventeen would print 0.10000000000000001. JSON has no form for NaN
// or the infinities, so they become null.
const Number_Case number_cases[] = {
    {1, "1"},
    {0.1, "0.1"},
    {-2.5, "-2.5"},
    {1e21, "1e+21"},
    {1e-7, "1e-07"},
    {1.0 / 3, "0.3333333333333333"},
    {123456789012345678.0, "1.234567890123457e+17"},
    {1e15, "1000000000000000"},
    {-0.0, "-0"},
    {std::numeric_limits<double>::quiet_NaN(), "null"},
    {HUGE_VAL, "null"},
    {-HUGE_VAL, "null"},
};

// Shared by the two tests below, so that the output under a decimal comma is held to exactly the
// same texts as the output without one.
void expect_numbers_written() {
  for (const Number_Case& c : number_cases) {
    SCOPED_TRACE(c.expected);
    const Json_Tree number(json_new_number(c.value));
    EXPECT_EQ(text_of(number.get()), c.expected);
  }
}

TEST(JsonWriter, NumbersWithSixteenSignificantDigits) {
  expect_numbers_written();
}

TEST(JsonWriter, NumbersIgnoreADecimalCommaLocale) {
  Comma_Decimal_Locale locale;
  if (!locale.active()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  char printed[16];
  // Proves that the C library really prints a comma now. Without this check the test could pass
  // under a locale that changes nothing.
  std::snprintf(printed, sizeof printed, "%.16g", 0.5);
  ASSERT_STREQ(printed, "0,5") << "the locale does not change the C library";
  expect_numbers_written();
}

TEST(JsonWriter, EscapesQuotesBackslashesAndControlBytesOnly) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"\x01", "\"\\u0001\""},
      {"\x0B", "\"\\u000B\""},
      {"\x1F", "\"\\u001F\""},
      {"/\x7F", "\"/\x7F\""},
      {"\xC3\xA9", "\"\xC3\xA9\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Json_Tree value(json_new_string(c.text));
    EXPECT_EQ(text_of(value.get()), c.expected);
    const Json_Tree object(json_new_object());
    // The same text as a key must come out exactly like the value, the empty text included.
    json_add_member(object.get(), c.text, json_new_number(0));
    EXPECT_EQ(text_of(object.get()), std::string("{") + c.expected + ":0}");
  }
}

// Each text is tried first as a value in the indented layout, then as a key in the compact one.
// Adding it succeeds both times; only writing throws.
TEST(JsonWriter, RefusesInvalidUtf8InValuesAndKeys) {
  const char* const texts[] = {
      "\xFF",             // never a UTF-8 byte
      "a\xC3",            // cut off
      "\xC0\x80",         // overlong
      "\xED\xA0\x80",     // surrogate D800
      "\xF4\x90\x80\x80", // above U+10FFFF
      "\x80",             // lone continuation byte
  };
  for (const char* text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    const Json_Tree object(json_new_object());
    Json_Item* good = json_new_string("fine");
    json_add_member(object.get(), "good", good);
    Json_Item* bad = json_new_string(text);
    json_add_member(object.get(), "bad", bad);
    try {
      text_of(object.get(), "  ");
      ADD_FAILURE() << "no exception";
    } catch (const utf8::invalid_utf8& error) {
      // The exception carries 0, not the offending byte, which would be 0xFF for the first text.
      EXPECT_EQ(error.utf8_octet(), 0);
    }
    // Freeing the bad value also takes it out of the object, so the next exception can come only
    // from the key.
    json_free(bad);
    json_add_member(object.get(), text, json_new_number(1));
    EXPECT_THROW(text_of(object.get()), utf8::invalid_utf8);
    // The failed writings leave the tree intact. Writing a node that is a member gives its value
    // alone, without its key.
    EXPECT_EQ(text_of(good), "\"fine\"");
  }
}

// The output is 106304 bytes: 100 elements of 1003 bytes with quotes and comma, 6002 for the last
// element and two brackets. The last element makes the output outgrow its input, since each of its
// 1000 bytes is written as six.
TEST(JsonWriter, GrowsTheBufferForLargeOutput) {
  const Json_Tree array(json_new_array());
  const std::string long_text(1000, 'x');
  const std::string control_bytes(1000, '\x01');
  for (int i = 0; i < 100; ++i) {
    json_add_element(array.get(), json_new_string(long_text.c_str()));
  }
  json_add_element(array.get(), json_new_string(control_bytes.c_str()));
  const std::string text = text_of(array.get());
  std::string expected = "[";
  for (int i = 0; i < 100; ++i) {
    expected += '"' + long_text + "\",";
  }
  expected += '"';
  for (int i = 0; i < 1000; ++i) {
    expected += "\\u0001";
  }
  expected += "\"]";
  EXPECT_EQ(text, expected);
}

// The value has a handle of its own because a refused call must not take it over. Its parent and
// key staying null show that no call linked it halfway.
TEST(JsonAddMember, IgnoresNullArguments) {
  const Json_Tree object(json_new_object());
  const Json_Tree value(json_new_number(1));
  json_add_member(object.get(), nullptr, value.get());
  json_add_member(object.get(), "a", nullptr);
  json_add_member(nullptr, "a", value.get());
  json_add_element(nullptr, value.get());
  EXPECT_EQ(text_of(object.get()), "{}");
  EXPECT_EQ(value->parent, nullptr);
  EXPECT_EQ(value->key, nullptr);
}

// Adding a key that is already there appends a second member; it neither replaces nor moves the
// first.
TEST(JsonAddMember, KeepsInsertionOrderAndDuplicateKeys) {
  const Json_Tree object = object_of_numbers({"b", "a", "b"});
  EXPECT_EQ(text_of(object.get()), "{\"b\":1,\"a\":2,\"b\":3}");
}

// Frees a middle, the first and the last member in turn, as each case has other links to mend:
// both neighbours, the object's first pointer, or its last pointer.
TEST(JsonFree, DetachesAMemberAndRelinksItsNeighbours) {
  const Json_Tree object = object_of_numbers({"a", "b", "c", "d"});
  Json_Item* a = object->children.first;
  Json_Item* b = a->next;
  Json_Item* c = b->next;
  Json_Item* d = c->next;

  json_free(b);
  EXPECT_EQ(text_of(object.get()), "{\"a\":1,\"c\":3,\"d\":4}");
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->previous, a);

  json_free(a);
  EXPECT_EQ(object->children.first, c);
  EXPECT_EQ(c->previous, nullptr);

  json_free(d);
  EXPECT_EQ(object->children.last, c);
  EXPECT_EQ(c->next, nullptr);

  // Appending relies on the last pointer having moved back from the freed d to c; a stale one
  // would link the new member to freed memory.
  json_add_member(object.get(), "e", json_new_number(5));
  EXPECT_EQ(text_of(object.get()), "{\"c\":3,\"e\":5}");

  // With c gone, the member "e" is first and last at once, so freeing it must clear both ends of
  // the list.
  json_free(c);
  json_free(object->children.first);
  EXPECT_EQ(object->children.first, nullptr);
  EXPECT_EQ(object->children.last, nullptr);
  EXPECT_EQ(text_of(object.get(), "\t"), "{}");
}

// Called directly because a unique_ptr never passes null to its deleter, so the handles above do
// not cover this case.
TEST(JsonFree, AcceptsNull) {
  json_free(nullptr);
}

} // namespace

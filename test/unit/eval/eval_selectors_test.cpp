// Interpolated selectors built without the parser: every text the direct build takes gives the
// very nodes, names, ranges and flags that the parser reads from it, and every text that could
// read as anything else is left to the parser.
#include "eval/eval.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "ast/ast_selectors.hpp"
#include "exact_text.hpp"
#include "parse/parser.hpp"
#include "test_context.hpp"

namespace Quor {
namespace {

// Where the nodes of one reading may point: the schema's source, the evaluated text (a kept
// copy of it) and the media block the schema stood in.
struct Origin {
  const char* schema_source;
  std::string_view text;
  const Media_Block* media;
};

std::string range_dump(const Node_Span& node_span, const Origin& origin) {
  const Source_Range span = node_span;
  std::string out = std::to_string(span.point.line) + ":" + std::to_string(span.point.column) +
                    "+" + std::to_string(span.extent.line) + ":" +
                    std::to_string(span.extent.column) + " f" + std::to_string(span.point.file) +
                    " " + std::string(path_of(span)) + " ";
  if (span.source == origin.schema_source) {
    out += "schema";
  } else if (span.source != nullptr && std::string_view(span.source) == origin.text &&
             span.source != origin.text.data()) {
    out += "kept";
  } else {
    out += "other";
  }
  return out;
}

std::string flags_dump(const Selector& selector, const Origin& origin) {
  std::string out = " " + range_dump(selector.span, origin);
  out += selector.enclosing_media == origin.media ? " media" : " media?";
  out += selector.break_before ? " bb" : "";
  out += selector.break_after ? " ba" : "";
  out += selector.optional ? " opt" : "";
  return out;
}

std::string simple_dump(const Simple_Selector& simple, const Origin& origin) {
  std::string kind = "other";
  if (const auto* parent = exact_cast<const Parent_Selector>(&simple)) {
    kind = parent->is_written ? "parent" : "implied-parent";
  } else if (exact_cast<const Element_Selector>(&simple) != nullptr) {
    kind = "element";
  } else if (exact_cast<const Class_Selector>(&simple) != nullptr) {
    kind = "class";
  } else if (exact_cast<const Id_Selector>(&simple) != nullptr) {
    kind = "id";
  } else if (const auto* pseudo = exact_cast<const Pseudo_Selector>(&simple)) {
    kind = pseudo->argument() ? "pseudo()" : "pseudo";
  }
  return kind + "<" + simple.name() + ">" + (simple.has_namespace() ? "ns" : "") +
         flags_dump(simple, origin) + " #" + std::to_string(simple.hash());
}

std::string compound_dump(const Compound_Selector& compound, const Origin& origin) {
  std::string out = "compound" + flags_dump(compound, origin) + " {";
  for (const SharedImpl<Simple_Selector>& member : compound.elements()) {
    out += "\n      " + simple_dump(*member, origin);
  }
  return out + "}";
}

// Every field of every node of `list` that a reading sets, one node a line.
std::string list_dump(const Selector_List& list, const Origin& origin) {
  std::string out = "list" + flags_dump(list, origin) + (list.schema() ? " schema" : "") + " #" +
                    std::to_string(list.hash()) + " " + list.to_text();
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    for (const Complex_Selector* step = member.ptr(); step != nullptr; step = step->tail().ptr()) {
      out += "\n  step" + flags_dump(*step, origin) + " comb" + std::to_string(step->combinator()) +
             (step->reference() ? " ref" : "");
      out += step->head() ? "\n    " + compound_dump(*step->head(), origin) : " no-head";
    }
  }
  return out;
}

// A schema in the middle of a source line, as a rule set's selector nested in another.
class Plain_Compound_Selector : public ::testing::Test {
protected:
  Plain_Compound_Selector()
      : source("a {\n  b {\n    .x-#{$y} { c: d; }\n  }\n}\n"),
        media(new Media_Block(Source_Range("sheet.prux", source.begin(), 0), {}, {})) {}

  SharedImpl<Selector_Schema> schema(bool connects_parent, Media_Block* in_media) {
    SharedImpl<Selector_Schema> made(new Selector_Schema(
        Source_Range("sheet.prux", source.begin(), Source_Point(2, 4, 0), Line_Column(0, 8)), {}));
    made->connects_parent = connects_parent;
    made->enclosing_media = in_media;
    return made;
  }

  // The list the parser reads from `text` for `made`, as the evaluator read every
  // interpolated selector before the direct build.
  SharedImpl<Selector_List> parsed(std::string_view text, const Selector_Schema& made) {
    const Parser::Chroot chroot = made.connects_parent ? Parser::Chroot::No : Parser::Chroot::Yes;
    const SharedImpl<AST_Node> read =
        read_evaluated_text(context.get(), traces, text, made.span, [&](Parser& parser) {
          const Parser::Media_Scope scope(parser, made.enclosing_media);
          return SharedImpl<AST_Node>(parser.read_whole_selector_list(chroot));
        });
    return SharedImpl<Selector_List>(static_cast<Selector_List*>(read.ptr()));
  }

  Testing::Test_Context context;
  Backtraces traces;
  Testing::Exact_Text source;
  SharedImpl<Media_Block> media;
};

TEST_F(Plain_Compound_Selector, GivesTheNodesTheParserReads) {
  const char* const texts[] = {
      ".btn-primary",
      "btn-primary",
      "-dash-item",
      "_under",
      "&",
      "&--primary",
      "&__title",
      "&-x.on",
      "&:hover",
      "&.a#b",
      "#1a",
      "#-",
      "#id-a:hover::before",
      ".a.b.c",
      "a.b#c:d",
      ".u",
      ".U-1",
      "u-x",
      ".--x",
      ".col-md-12",
      ":not",
      "::placeholder",
      ".a:b:c:d:e:f:g",
  };
  for (const char* text : texts) {
    for (const bool connects_parent : {true, false}) {
      for (Media_Block* in_media : {static_cast<Media_Block*>(nullptr), media.ptr()}) {
        SCOPED_TRACE(std::string(text) + (connects_parent ? " nested" : " chrooted") +
                     (in_media ? " in media" : ""));
        const SharedImpl<Selector_Schema> made = schema(connects_parent, in_media);
        const Origin origin{source.begin(), text, in_media};
        const SharedImpl<Selector_List> built = plain_compound_selector(context.get(), text, *made);
        ASSERT_TRUE(built);
        EXPECT_EQ(list_dump(*built, origin), list_dump(*parsed(text, *made), origin));
      }
    }
  }
}

// Texts that look close to a plain compound but read as something else, or fail: the direct
// build must leave each of them to the parser.
TEST_F(Plain_Compound_Selector, LeavesEveryOtherTextToTheParser) {
  const char* const texts[] = {
      // Structure: combinators, commas, whitespace, more than one "&" or a late one.
      ".a .b",
      ".a>.b",
      ".a+b",
      ".a~b",
      ".a,.b",
      ".a ",
      " .a",
      "a\nb",
      ".a&",
      "&&",
      "&.a&",
      // Names the parser reads otherwise: a leading digit («.1a» is the number «.1» and the
      // element «a»), dashes alone, a suffix that is no identifier.
      ".1a",
      "1a",
      ".-1",
      ".--",
      "-",
      "--",
      "&-1",
      "&1",
      "&--",
      // Tokens the direct build does not make.
      "%placeholder",
      ".a%b",
      "*",
      "a|b",
      "|a",
      "[a]",
      ".a[b=c]",
      ":nth-child(2)",
      ":not(.a)",
      ".a::before(x)",
      ":::a",
      ".a\\:b",
      ".\xC3\xA9t\xC3\xA9",
      "'.a'",
      ".a/b",
      ".a!optional",
      "$a",
      ".a{",
      ".a/*c*/",
      // Pieces missing their names, an empty text, a compound past the limit.
      "",
      ".",
      ".a.",
      "#",
      ":",
      "a:",
      ".a.b.c.d.e.f.g.h.i",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(plain_compound_selector(context.get(), text, *schema(true, nullptr)));
  }
}

} // namespace
} // namespace Quor

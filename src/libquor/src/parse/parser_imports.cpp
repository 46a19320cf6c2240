// The "@import" reader: its list of quoted paths and url() calls, its media queries, and the
// hand-over of every quoted path to the compile context, which resolves it at once.
#include "parse/parser.hpp"

#include <string>
#include <utility>
#include <vector>

#include "ast/ast_expressions.hpp"
#include "ast/ast_statements.hpp"
#include "ast/ast_values.hpp"
#include "parse/import_loader.hpp"

namespace Quor {

namespace {

// One argument of an "@import" as written: a quoted path (quotes kept) or a url() call.
struct Pending_Import {
  std::string quoted_path;
  SharedImpl<Function_Call> url_call;
};

} // namespace

SharedImpl<Import> Parser::read_import() {
  SharedImpl<Import> import(new Import(span));
  std::vector<Pending_Import> pending;
  do {
    while (lex<Matchers::block_comment>()) {
      // Comments between the arguments leave nothing.
    }
    if (lex<Matchers::quoted_string>()) {
      pending.push_back({last_lexeme.to_string(), {}});
    } else if (lex<Matchers::url_start>()) {
      pending.push_back({std::string(), read_import_url()});
    } else if (pending.empty()) {
      error("@import directive requires a url or quoted path");
    } else {
      error("expecting another url or quoted path in @import list");
    }
  } while (lex_after_comments<Matchers::comma>());

  // The queries are read before any path is handed over: an import with queries stays plain
  // CSS whatever its paths name.
  if (!peek_after_comments<Matchers::statement_end>()) {
    import->set_import_queries(read_media_queries());
  }

  const std::string_view importing_file = path_of(origin);
  for (Pending_Import& entry : pending) {
    if (entry.url_call) {
      import->urls.emplace_back(std::move(entry.url_call));
    } else {
      loader.import(*import, entry.quoted_path, importing_file, span, nesting_depth);
    }
  }
  return import;
}

// After "url(": a quoted string, the url characters, or any balanced value, then the ")".
SharedImpl<Function_Call> Parser::read_import_url() {
  SharedImpl<Arguments> arguments(new Arguments(span));
  SharedImpl<Function_Call> call(new Function_Call(span, "url", arguments));
  SharedImpl<Expression> value;
  if (lex<Matchers::quoted_string>()) {
    value = read_string_schema(last_lexeme, Search_Comments::No, Css_Text::Yes);
  } else if (SharedImpl<String> text = read_url_argument()) {
    value = std::move(text);
  } else if (peek<Matchers::paren_body>()) {
    value = read_list(Keep_Delayed::No);
  } else {
    error("malformed URL");
  }
  arguments->append(new Argument(value->span, value, std::string(), Rest::No, Keyword::No));
  if (!lex<Matchers::close_paren>()) {
    error("URI is missing ')'");
  }
  return call;
}

} // namespace Quor

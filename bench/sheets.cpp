// The benchmark's sheet families: plain CSS, a framework split into imported partials,
// "@extend" over many rules, deep nesting, the indented syntax, and long flat values and
// interpolations that once cost quadratic time.
#include "sheets.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace Bench {

std::size_t Sheet::input_bytes() const {
  std::size_t bytes = entry.size();
  for (const Partial& partial : partials) {
    bytes += partial.text.size();
  }
  return bytes;
}

namespace {

Sheet of_entry(std::string entry) {
  Sheet sheet;
  sheet.entry = std::move(entry);
  return sheet;
}

// Rules as a hand-written site sheet has them: compound selectors, attribute selectors,
// shorthand values with slashes, strings and URLs. Neighbouring rules differ in a value, as
// in real sheets, where a CSS tool would otherwise merge them into one.
Sheet plain_css(int rules) {
  std::string text;
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    text += ".block-" + n + " > .item:hover, #main .list-" + n +
            " a[href^=\"http\"] {\n  color: #336699;\n  margin: 0 auto " + std::to_string(i % 40) +
            "px;\n  font: 12px/1.5 \"Helvetica Neue\", Arial, sans-serif;\n"
            "  background: url(images/bg.png) no-repeat 0 0;\n}\n";
  }
  return of_entry(std::move(text));
}

// The framework's settings: defaults, colour and size maps, breakpoints.
std::string framework_config() {
  return "$base-size: 16px !default;\n$spacer: 8px !default;\n$radius: 4px;\n"
         "$font-stack: \"Helvetica Neue\", Arial, sans-serif;\n"
         "$palette: (primary: #336699, secondary: #6c757d, success: #28a745, danger: #dc3545,\n"
         "  warning: #ffc107, info: #17a2b8);\n"
         "$breakpoints: (sm: 576px, md: 768px, lg: 992px, xl: 1200px);\n"
         "$spacers: (0: 0, 1: .25, 2: .5, 3: 1, 4: 1.5, 5: 3);\n";
}

// Functions and mixins with content blocks, defaults and colour arithmetic.
std::string framework_mixins() {
  return "@function rem($px) { @return $px / $base-size * 1rem; }\n"
         "@function tone($name, $amount: 0%) {\n"
         "  $color: map-get($palette, $name);\n"
         "  @if $amount > 0% { @return lighten($color, $amount); }\n"
         "  @else if $amount < 0% { @return darken($color, -$amount); }\n"
         "  @return $color;\n}\n"
         "@mixin respond($breakpoint) {\n"
         "  @media (min-width: map-get($breakpoints, $breakpoint)) { @content; }\n}\n"
         "@mixin button-variant($color, $text: #fff) {\n"
         "  color: if(lightness($color) > 60%, #212529, $text);\n"
         "  background-color: $color;\n  border: 1px solid darken($color, 8%);\n"
         "  &:hover { background-color: darken($color, 10%); }\n"
         "  &:focus { box-shadow: 0 0 0 3px rgba($color, .5); }\n"
         "  &.is-disabled { background-color: mix($color, #fff, 60%); }\n}\n"
         "@mixin truncate { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }\n";
}

// Utility classes from loops over the maps and a twelve-column grid.
std::string framework_utilities() {
  return "@each $name, $color in $palette {\n"
         "  .text-#{$name} { color: $color !important; }\n"
         "  .bg-#{$name} { background-color: rgba($color, .9); }\n"
         "  .btn-#{$name} { @include button-variant($color); }\n}\n"
         "@each $key, $factor in $spacers {\n"
         "  .m-#{$key} { margin: $spacer * $factor; }\n"
         "  .p-#{$key} { padding: $spacer * $factor; }\n}\n"
         "@for $i from 1 through 12 {\n"
         "  .col-#{$i} { flex: 0 0 percentage($i / 12); max-width: percentage($i / 12); }\n"
         "  @each $breakpoint, $width in $breakpoints {\n"
         "    @include respond($breakpoint) { .col-#{$breakpoint}-#{$i} { width: percentage($i / "
         "12); } }\n  }\n}\n";
}

// One component: nested rules with "&", a mixin with content, "@media" inside a rule,
// calculations, interpolation and a loop over a map.
std::string framework_component(int i) {
  const std::string n = std::to_string(i);
  const char* tone = i % 2 == 0 ? "primary" : "info";
  return ".card-" + n + " {\n  padding: rem(24px) $spacer * 2;\n" +
         "  width: calc(100% - #{$spacer * 4});\n  border-radius: $radius;\n" + "  color: tone(" +
         tone + ", -10%);\n  font: #{$base-size}/1.5 $font-stack;\n" +
         "  &__title {\n    font-size: rem(20px);\n    @include truncate;\n" +
         "    &:hover { color: tone(" + tone + ", 15%); }\n  }\n" +
         "  &--active { @include button-variant(map-get($palette, success)); }\n" +
         "  > .item + .item { border-top: 1px solid rgba(#000, .1); }\n" +
         "  @include respond(md) {\n    padding: $spacer;\n    .card-" + n +
         "__title { font-size: rem(24px); }\n  }\n" + "  @media print { color: #000; }\n" +
         "  @each $name, $color in (primary: tone(primary), danger: tone(danger)) {\n" +
         "    &--#{$name} { border-color: mix($color, #fff, 75%); }\n  }\n" + "  @if " +
         std::to_string(i % 3) + " == 0 { margin: 0 auto; } @else { margin: $spacer * .5; }\n}\n";
}

constexpr int framework_component_files = 4;

// A framework-like sheet: settings, mixins and utilities in partials, and components spread
// over partials of their own, all imported by the entry.
Sheet framework(int components) {
  Sheet sheet;
  sheet.partials = {{"_config.prux", framework_config()},
                    {"_mixins.prux", framework_mixins()},
                    {"_utilities.prux", framework_utilities()}};
  sheet.entry = "@import \"config\";\n@import \"mixins\";\n@import \"utilities\";\n";
  for (int file = 0; file < framework_component_files; ++file) {
    const std::string name = "components-" + std::to_string(file);
    std::string text;
    for (int i = file; i < components; i += framework_component_files) {
      text += framework_component(i);
    }
    sheet.partials.push_back({"_" + name + ".prux", std::move(text)});
    sheet.entry += "@import \"" + name + "\";\n";
  }
  sheet.entry += "body { margin: 0; font-family: $font-stack; }\n";
  return sheet;
}

// Hundreds of "@extend" requests over thousands of rules: classes, chains and placeholders
// extended by rules of their own, most rules matching some request.
Sheet extending(int rules) {
  const int requests = std::max(1, rules / 10);
  std::string text;
  for (int k = 0; k < requests; ++k) {
    const std::string n = std::to_string(k);
    text += "%tone-" + n + " { color: #" + std::to_string(100 + k % 900) + "; }\n";
    text += ".ext-" + n + " .inner { @extend .item-" + n + "; margin: 1px; }\n";
    text += ".btn-" + n + " { @extend %tone-" + n + "; }\n";
    text += ".lnk-" + n + ":focus { @extend .link-" + n + "; }\n";
  }
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    const std::string m = std::to_string(i % requests);
    text += ".block-" + n + " > .item-" + m + ":hover, #main .list-" + n + " a.link-" + m +
            " {\n  padding: 2px;\n  .title-" + n + " { font-weight: bold; }\n}\n";
  }
  return of_entry(std::move(text));
}

constexpr int nesting_group_depth = 12;

// Many groups of rules twelve levels deep, each level with declarations of its own, joined to
// its parent by each kind of combinator and by "&".
Sheet deep_nesting(int groups) {
  static const char* const steps[] = {".level-",     "> .child-", "+ .next-",
                                      "~ .sibling-", "&-part-",   "&:hover .hover-"};
  std::string text;
  for (int group = 0; group < groups; ++group) {
    text += ".group-" + std::to_string(group) + " {\n  color: red;\n";
    for (int level = 1; level < nesting_group_depth; ++level) {
      const std::string indent(2 * level, ' ');
      text += indent + steps[level % 6] + std::to_string(level) + " {\n" + indent +
              "  margin: " + std::to_string(level) + "px;\n";
    }
    for (int level = nesting_group_depth - 1; level >= 0; --level) {
      text += std::string(2 * level, ' ') + "}\n";
    }
  }
  return of_entry(std::move(text));
}

// Chains of rules `depth` levels deep; only the innermost rule has a declaration, so the
// output grows with the depth, not with its square.
Sheet nesting_depth(int depth) {
  std::string text;
  for (int chain = 0; chain < 50; ++chain) {
    for (int level = 0; level < depth; ++level) {
      text += (level % 4 == 3 ? "> .d" : ".d") + std::to_string(level) + " {";
    }
    text += " width: " + std::to_string(chain) + "px; ";
    text += std::string(depth, '}') + "\n";
  }
  return of_entry(std::move(text));
}

// The framework's kind of component in the indented syntax, with its mixin and include
// shorthands.
Sheet indented(int components) {
  std::string text = "$spacer: 8px\n$palette: (primary: #336699, danger: #dc3545)\n"
                     "=respond($width)\n  @media (min-width: $width)\n    @content\n"
                     "=variant($color)\n  background: $color\n  &:hover\n"
                     "    background: darken($color, 10%)\n";
  for (int i = 0; i < components; ++i) {
    const std::string n = std::to_string(i);
    text += ".panel-" + n + "\n  padding: $spacer * 2 $spacer\n" +
            "  border: 1px solid rgba(#000, .125)\n  &__head\n    font-weight: bold\n" +
            "    +variant(map-get($palette, primary))\n  > .row + .row\n" +
            "    margin-top: $spacer / 2\n  +respond(768px)\n    padding: $spacer\n" +
            "  @each $name, $color in $palette\n    &--#{$name}\n" +
            "      color: lighten($color, 20%)\n";
  }
  Sheet sheet = of_entry(std::move(text));
  sheet.indented_syntax = true;
  return sheet;
}

// One list of `pairs` pairs, written out whole by one declaration.
Sheet long_list(int pairs) {
  std::string text = "$list: ";
  for (int i = 0; i < pairs; ++i) {
    text += (i ? ", " : "") + std::to_string(i) + "px " + std::to_string(i % 7) + "em";
  }
  return of_entry(text + ";\n.all { values: $list; }\n");
}

// `count` pieces of «#{$a}y» inside a quoted string or glued into one property name: the cost
// of every piece must not grow with the pieces before it.
std::string interpolations(int count) {
  std::string pieces;
  for (int i = 0; i < count; ++i) {
    pieces += "#{$a}y";
  }
  return pieces;
}

Sheet interpolated_string(int pieces) {
  return of_entry("$a: x;\na { b: \"" + interpolations(pieces) + "\"; }\n");
}

Sheet interpolated_name(int pieces) {
  return of_entry("$a: x;\na { n" + interpolations(pieces) + ": c; }\n");
}

} // namespace

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"plain-css", 5000, plain_css},
      {"framework", 400, framework},
      {"extend", 1000, extending},
      {"deep-nesting", 400, deep_nesting},
      {"nesting-depth", 50, nesting_depth},
      {"indented", 800, indented},
      {"long-list", 25000, long_list},
      {"string-interp", 25000, interpolated_string},
      {"name-interp", 25000, interpolated_name},
  };
  return all;
}

const std::vector<int>& scales() {
  static const std::vector<int> all = {1, 2, 4};
  return all;
}

} // namespace Bench

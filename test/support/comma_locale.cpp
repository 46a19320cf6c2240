// Test helper: a scoped switch to a decimal-comma locale.
#include "comma_locale.hpp"

#include <clocale>

namespace {

// Tries a list of locale names until one is installed and really uses a decimal comma, and puts
// the earlier locale back on destruction.
const char* const comma_locale_names[] = {
    "de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8",
    "es_ES.UTF-8", "it_IT.UTF-8", "pt_BR.UTF-8", "de_DE",      "fr_FR",
};

bool decimal_point_is_comma() {
  const std::lconv* conventions = std::localeconv();
  return conventions->decimal_point[0] == ',';
}

} // namespace

// The name is copied into a string because later setlocale calls may overwrite the buffer it
// returns.
Comma_Decimal_Locale::Comma_Decimal_Locale() : previous(std::setlocale(LC_ALL, nullptr)) {
  for (const char* name : comma_locale_names) {
    if (std::setlocale(LC_ALL, name) && decimal_point_is_comma()) {
      is_active = true;
      return;
    }
  }
  // A locale that was set but has no decimal comma is still in force here, so it must be undone.
  std::setlocale(LC_ALL, previous.c_str());
}

Comma_Decimal_Locale::~Comma_Decimal_Locale() {
  if (is_active) {
    std::setlocale(LC_ALL, previous.c_str());
  }
}

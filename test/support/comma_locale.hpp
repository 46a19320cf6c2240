// Test helper: switches the C runtime to a locale whose decimal point is a comma, when the system
// has one, for the life of the object, so that tests can show that number reading and writing
// ignore the process locale.
#pragma once

#include <string>

class Comma_Decimal_Locale {
public:
  Comma_Decimal_Locale();
  ~Comma_Decimal_Locale();
  Comma_Decimal_Locale(const Comma_Decimal_Locale&) = delete;
  Comma_Decimal_Locale& operator=(const Comma_Decimal_Locale&) = delete;

  // False when no installed locale writes numbers with a decimal comma; the locale is then
  // unchanged.
  bool active() const { return is_active; }

private:
  std::string previous;
  bool is_active = false;
};

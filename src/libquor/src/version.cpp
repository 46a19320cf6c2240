// The library's version text, reported through the C interface.
#include "quor.h"

extern "C" const char* quor_version_text(void) {
  return "3.5.5";
}

/* The C interface of the Quor style-sheet compiler: everything a C caller or a
 * plugin sees. A C99 program compiles against this header alone. */
#ifndef QUOR_H
#define QUOR_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QUOR_BUILDING_LIBRARY)
#define QUOR_API __attribute__((visibility("default")))
#else
#define QUOR_API
#endif

/* The compiler's version text, "3.5.5". Owned by the library; never freed. */
QUOR_API const char* quor_version_text(void);

#ifdef __cplusplus
}
#endif

#endif

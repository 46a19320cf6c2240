/* The C interface of the Quor style-sheet compiler: everything a C caller or a
 * plugin sees. A C99 program compiles against this header alone.
 *
 * Everything here is plain C data on the C heap: records made with the C
 * allocation functions, texts NUL-terminated and released with free(), lists
 * ending with a null pointer. A field or argument marked "owned" belongs to the
 * record that holds it and is freed with it; one marked "borrowed" stays the
 * caller's. No function lets an exception escape. */
#ifndef QUOR_H
#define QUOR_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QUOR_BUILDING_LIBRARY)
#define QUOR_API __attribute__((visibility("default")))
#else
#define QUOR_API
#endif

/* ------------------------------------------------------------------------ */
/* C values: what custom functions receive and return.                      */

typedef enum Quor_Value_Tag {
  VALUE_TAG_BOOLEAN = 0,
  VALUE_TAG_NUMBER = 1,
  VALUE_TAG_COLOR = 2,
  VALUE_TAG_STRING = 3,
  VALUE_TAG_LIST = 4,
  VALUE_TAG_MAP = 5,
  VALUE_TAG_NULL = 6,
  VALUE_TAG_ERROR = 7,
  VALUE_TAG_WARNING = 8
} Quor_Value_Tag;

typedef enum Quor_List_Separator {
  SEPARATOR_COMMA = 0,
  SEPARATOR_SPACE = 1,
  SEPARATOR_HASH = 2
} Quor_List_Separator;

typedef union Quor_Value Quor_Value;

/* One pair of a map: both pointers owned by the map. */
typedef struct Quor_Map_Entry {
  Quor_Value* key;
  Quor_Value* value;
} Quor_Map_Entry;

/* Every variant starts with the tag, so `value->tag` tells which one to read. */
struct Quor_Boolean_Value {
  Quor_Value_Tag tag;
  bool value;
};

struct Quor_Number_Value {
  Quor_Value_Tag tag;
  double value;
  char* unit; /* owned: the unit expression, such as "px" or "px*em/s"; "" for none */
};

struct Quor_Color_Value {
  Quor_Value_Tag tag;
  double r, g, b; /* 0 to 255 */
  double a;       /* 0 to 1 */
};

struct Quor_String_Value {
  Quor_Value_Tag tag;
  bool quoted;
  char* value; /* owned */
};

struct Quor_List_Value {
  Quor_Value_Tag tag;
  Quor_List_Separator separator;
  bool bracketed;
  size_t length;
  Quor_Value** items; /* owned: `length` owned values */
};

struct Quor_Map_Value {
  Quor_Value_Tag tag;
  size_t length;
  Quor_Map_Entry* pairs; /* owned: `length` entries */
};

struct Quor_Null_Value {
  Quor_Value_Tag tag;
};

/* The error and warning variants: a custom function that returns one fails the
 * compile with its message. */
struct Quor_Message_Value {
  Quor_Value_Tag tag;
  char* message; /* owned */
};

union Quor_Value {
  Quor_Value_Tag tag;
  struct Quor_Boolean_Value boolean;
  struct Quor_Number_Value number;
  struct Quor_Color_Value color;
  struct Quor_String_Value string;
  struct Quor_List_Value list;
  struct Quor_Map_Value map;
  struct Quor_Null_Value null;
  struct Quor_Message_Value error;
  struct Quor_Message_Value warning;
};

/* Value makers: each returns a new value owned by the caller (release it with
 * quor_free_value), or null when a record cannot be allocated. Texts are
 * copied. */
QUOR_API Quor_Value* quor_new_boolean(bool value);
/* A null unit gives null; "" makes a number without unit. */
QUOR_API Quor_Value* quor_new_number(double value, const char* unit);
QUOR_API Quor_Value* quor_new_color(double r, double g, double b, double a);
/* An unquoted string; a null text gives null. */
QUOR_API Quor_Value* quor_new_string(const char* text);
/* A quoted string; a null text gives null. */
QUOR_API Quor_Value* quor_new_quoted_string(const char* text);
/* A list of `length` null items for the caller to fill with owned values. */
QUOR_API Quor_Value* quor_new_list(size_t length, Quor_List_Separator separator, bool bracketed);
/* A map of `length` zeroed pairs for the caller to fill with owned values. */
QUOR_API Quor_Value* quor_new_map(size_t length);
QUOR_API Quor_Value* quor_new_null(void);
/* A null message gives null. */
QUOR_API Quor_Value* quor_new_error(const char* message);
QUOR_API Quor_Value* quor_new_warning(const char* message);

/* Frees the value and everything it holds; null is ignored. */
QUOR_API void quor_free_value(Quor_Value* value);
/* A deep copy owned by the caller; null for null or when an allocation fails. */
QUOR_API Quor_Value* quor_copy_value(const Quor_Value* value);

/* ------------------------------------------------------------------------ */
/* Hooks: custom functions, importers and header importers.                 */

/* The record of one run, handed to every hook call; valid during the call only. */
typedef struct Quor_Run_State Quor_Run_State;

typedef struct Quor_Function_Hook Quor_Function_Hook;

/* Called with the arguments as one comma list (freed by the caller after the
 * call), the hook itself and the run. Returns a new value that the compiler
 * frees; an error or warning value fails the compile with its message, and so
 * does a null result or a null item of a returned list or map. The result may
 * hold records of the arguments, or one record twice: each is freed once. A
 * value that the hook keeps for later calls must be returned as a copy
 * (quor_copy_value). */
typedef Quor_Value* (*Quor_Function_Hook_Fn)(const Quor_Value* arguments, Quor_Function_Hook* hook,
                                             Quor_Run_State* run);

struct Quor_Function_Hook {
  char* signature; /* owned: the name and parameter list in the language's syntax */
  Quor_Function_Hook_Fn callback;
  void* cookie; /* the caller's, untouched by the compiler */
};

/* A null-terminated array of owned hooks. */
typedef Quor_Function_Hook** Quor_Function_Hook_List;

typedef struct Quor_Resolved_Import Quor_Resolved_Import;
/* A null-terminated array of owned records. */
typedef Quor_Resolved_Import** Quor_Resolved_Import_List;

typedef struct Quor_Importer_Hook Quor_Importer_Hook;

/* Called with the unquoted import path, the hook itself and the run. Returns
 * null when this hook does not handle the path, else a new list whose ownership
 * passes to the compiler. */
typedef Quor_Resolved_Import_List (*Quor_Importer_Hook_Fn)(const char* path,
                                                           Quor_Importer_Hook* hook,
                                                           Quor_Run_State* run);

struct Quor_Importer_Hook {
  Quor_Importer_Hook_Fn callback;
  double priority; /* higher runs first; equal priorities keep their order of addition */
  void* cookie;
};

/* A null-terminated array of owned hooks. */
typedef Quor_Importer_Hook** Quor_Importer_Hook_List;

/* The absolute path of the source whose "@import" is being resolved, for an
 * importer hook to resolve relative paths against; owned by the run, valid
 * during the hook call only. Null for a null run and outside a parse. */
QUOR_API const char* quor_run_get_importing_path(const Quor_Run_State* run);

/* A new hook owned by the caller until it is put into a job's hook list, or
 * null when the record cannot be allocated. The signature is copied. */
QUOR_API Quor_Function_Hook* quor_new_function_hook(const char* signature,
                                                    Quor_Function_Hook_Fn callback, void* cookie);
QUOR_API Quor_Importer_Hook* quor_new_importer_hook(Quor_Importer_Hook_Fn callback, double priority,
                                                    void* cookie);

/* ------------------------------------------------------------------------ */
/* Resolved imports: an importer's answers.                                 */

/* The error line and column of a record that carries none. */
#define QUOR_POSITION_UNSET ((size_t)-1)

struct Quor_Resolved_Import {
  char* import_path;   /* owned */
  char* absolute_path; /* owned */
  char* source;        /* owned */
  char* source_map;    /* owned */
  char* error_message; /* owned; a record with a message fails the import */
  size_t error_line;   /* zero-based, or QUOR_POSITION_UNSET */
  size_t error_column; /* zero-based, or QUOR_POSITION_UNSET */
  /* Bytes of `source` before its closing NUL, set by an importer whose source
   * may hold NUL bytes (the compile refuses them with a positioned error, as in
   * a file); 0, as a new record has it: up to the first NUL. */
  size_t source_length;
};

/* A new record, or null when it cannot be allocated: the paths are copied (null
 * stays null), `source` and `source_map` (from the C heap) are taken over. */
QUOR_API Quor_Resolved_Import* quor_new_resolved_import(const char* import_path,
                                                        const char* absolute_path, char* source,
                                                        char* source_map);
/* Replaces the record's error message by a copy of `message` (null clears it)
 * and unsets its line and column. Returns the record; null for a null record. */
QUOR_API Quor_Resolved_Import* quor_resolved_import_set_error(Quor_Resolved_Import* record,
                                                              const char* message);
QUOR_API void quor_free_resolved_import(Quor_Resolved_Import* record);
/* Frees every record of the list, then the array. */
QUOR_API void quor_free_resolved_import_list(Quor_Resolved_Import_List list);

/* ------------------------------------------------------------------------ */
/* Compile jobs, their settings and results.                                */

/* The output styles. 0 to 3 are the style-sheet styles a job may set; 4 and 5
 * only serve the text forms of values, in messages and in source-like form. A
 * job set to any style but 0 to 3 compiles in style 0. */
typedef enum Quor_Output_Style {
  STYLE_DEPTH_INDENTED = 0,
  STYLE_BLOCK = 1,
  STYLE_ONE_LINE = 2,
  STYLE_MINIFIED = 3,
  STYLE_DEBUG = 4,
  STYLE_SOURCE = 5
} Quor_Output_Style;

/* One further include or plugin path text, split on ';' like the main one. The
 * nodes and their texts come from the C heap; a list set on a job is owned by it. */
typedef struct Quor_Path_Node {
  struct Quor_Path_Node* next; /* null ends the list */
  char* path;                  /* owned */
} Quor_Path_Node;

/* The settings of a compile, the first part of every job. Read and write it
 * through the quor_settings_ functions below. */
typedef struct Quor_Settings {
  int32_t output_style; /* a Quor_Output_Style; default STYLE_DEPTH_INDENTED */
  int32_t precision;    /* digits of the numbers written; default 5 */
  bool in_selector;
  const char* indent;   /* borrowed, must outlive the job; default "  " */
  const char* linefeed; /* borrowed, must outlive the job; default "\n" */
  bool source_comments;
  bool source_map_embed;
  bool source_map_contents;
  bool source_map_file_urls;
  bool omit_source_map_url;
  bool indented_syntax;                   /* a data job's source is in the indented syntax */
  char* input_path;                       /* owned: a file job's entry; a data job's source name */
  char* output_path;                      /* owned */
  char* include_path;                     /* owned: directories separated by ';' */
  char* plugin_path;                      /* owned: directories separated by ';' */
  Quor_Path_Node* include_path_list;      /* owned */
  Quor_Path_Node* plugin_path_list;       /* owned */
  char* source_map_file;                  /* owned: a non-empty value turns the source map on */
  char* source_map_root;                  /* owned */
  Quor_Function_Hook_List function_hooks; /* owned */
  Quor_Importer_Hook_List importer_hooks; /* owned */
  Quor_Importer_Hook_List header_hooks;   /* owned */
} Quor_Settings;

/* The job's `kind`. */
enum Quor_Job_Kind { QUOR_FILE_JOB = 1, QUOR_DATA_JOB = 2 };

/* The job's `error_status`. */
typedef enum Quor_Error_Status {
  STATUS_OK = 0,
  STATUS_COMPILER_ERROR = 1, /* with file, line, column and source */
  STATUS_MEMORY_EXHAUSTED = 2,
  STATUS_INTERNAL_ERROR = 3, /* a refused job or run, a failed file read, ... */
  STATUS_THROWN_TEXT = 4,    /* an internal error from a thrown text */
  STATUS_UNKNOWN_FAILURE = 5 /* any other failure */
} Quor_Error_Status;

/* A compile job: its settings, then its results, all owned by the job until it
 * is freed. Read the results through the quor_job_get_ functions; a caller that
 * keeps a result text copies it, or takes it by setting the field to null. */
typedef struct Quor_Job {
  Quor_Settings settings;
  int32_t kind;          /* a Quor_Job_Kind */
  char* output_text;     /* the CSS; null until a run succeeds */
  char* source_map_text; /* the source-map JSON; null unless a source-map file is set */
  int32_t error_status;  /* a Quor_Error_Status */
  char* error_json;      /* the error as JSON; set whenever error_status is not 0 */
  char* error_text;      /* the plain message */
  char* error_message;   /* the formatted message */
  char* error_file;      /* path of the failing source (status 1) */
  int32_t error_line;    /* 1-based (status 1); -1 when unset */
  int32_t error_column;  /* 1-based (status 1); -1 when unset */
  char* error_source;    /* a copy of the failing source text (status 1) */
  char** included_files; /* null-terminated; every source file the compile read */
} Quor_Job;

typedef struct Quor_File_Job {
  Quor_Job job;
} Quor_File_Job;

typedef struct Quor_Data_Job {
  Quor_Job job;
  char* source_text;      /* owned until a run takes it over */
  char* source_map_input; /* owned until a run takes it over; from the C heap */
  size_t source_length;   /* bytes of source_text (see quor_new_data_job_with_length); 0: up to
                             its first NUL */
} Quor_Data_Job;

/* A new job owned by the caller (release it with quor_free_file_job), or null
 * when the record cannot be allocated. The path is copied. A null or empty path
 * gives a job with status 3 that refuses to run. */
QUOR_API Quor_File_Job* quor_new_file_job(const char* input_path);
/* A new job owned by the caller (release it with quor_free_data_job), or null
 * when the record cannot be allocated. The job takes over `source_text`, which
 * must come from the C heap; a null or empty text is refused (status 3) and then
 * not taken. */
QUOR_API Quor_Data_Job* quor_new_data_job(char* source_text);
/* As quor_new_data_job, for a text of `length` bytes followed by a NUL, such as
 * one from a language whose strings may hold NUL bytes: the compile refuses a
 * NUL inside it with a positioned "Invalid NUL byte", as in a file, instead of
 * ending the text there. A length of 0 counts up to the first NUL. */
QUOR_API Quor_Data_Job* quor_new_data_job_with_length(char* source_text, size_t length);

/* Run the job once and return its error_status. A null job gives 1; a job with a
 * non-zero status returns it without running. A data job's source moves into the
 * run, so a second run fails.
 *
 * A run takes up to 4 MB of the calling thread's stack (8 MB in a build with
 * AddressSanitizer), so run jobs on threads that have that much: the limits on
 * nesting (written and computed values nest at most 1024 levels), on nested
 * calls (1024 function calls, 501 mixin calls) and a guard on the stack used by
 * nested calls end deeper input with an error before. A 1000-deep recursion of
 * a plain function takes about 1.5 MB of it. */
QUOR_API int32_t quor_run_file_job(Quor_File_Job* job);
QUOR_API int32_t quor_run_data_job(Quor_Data_Job* job);

/* Frees the job's results and owned settings (not indent and linefeed, nor a
 * data job's source text) and sets them to null. Null is ignored. */
QUOR_API void quor_clear_job(Quor_Job* job);
/* Frees the owned settings and sets them to null; indent and linefeed stay. */
QUOR_API void quor_clear_settings(Quor_Settings* settings);
QUOR_API void quor_free_file_job(Quor_File_Job* job);
/* Also frees the source text and source map the job still holds. */
QUOR_API void quor_free_data_job(Quor_Data_Job* job);

/* Settings. Text setters copy the text and free the previous one (null clears
 * the field); indent and linefeed store the caller's pointer; the list setters
 * take over the list and free the previous one. Getters hand out the field,
 * which stays owned by the settings. */
QUOR_API void quor_settings_set_output_style(Quor_Settings* settings, int32_t output_style);
QUOR_API void quor_settings_set_precision(Quor_Settings* settings, int32_t precision);
QUOR_API void quor_settings_set_in_selector(Quor_Settings* settings, bool in_selector);
QUOR_API void quor_settings_set_indent(Quor_Settings* settings, const char* indent);
QUOR_API void quor_settings_set_linefeed(Quor_Settings* settings, const char* linefeed);
QUOR_API void quor_settings_set_source_comments(Quor_Settings* settings, bool source_comments);
QUOR_API void quor_settings_set_source_map_embed(Quor_Settings* settings, bool source_map_embed);
QUOR_API void quor_settings_set_source_map_contents(Quor_Settings* settings,
                                                    bool source_map_contents);
QUOR_API void quor_settings_set_source_map_file_urls(Quor_Settings* settings,
                                                     bool source_map_file_urls);
QUOR_API void quor_settings_set_omit_source_map_url(Quor_Settings* settings,
                                                    bool omit_source_map_url);
QUOR_API void quor_settings_set_indented_syntax(Quor_Settings* settings, bool indented_syntax);
QUOR_API void quor_settings_set_input_path(Quor_Settings* settings, const char* input_path);
QUOR_API void quor_settings_set_output_path(Quor_Settings* settings, const char* output_path);
QUOR_API void quor_settings_set_include_path(Quor_Settings* settings, const char* include_path);
QUOR_API void quor_settings_set_plugin_path(Quor_Settings* settings, const char* plugin_path);
QUOR_API void quor_settings_set_include_path_list(Quor_Settings* settings,
                                                  Quor_Path_Node* include_path_list);
QUOR_API void quor_settings_set_plugin_path_list(Quor_Settings* settings,
                                                 Quor_Path_Node* plugin_path_list);
QUOR_API void quor_settings_set_source_map_file(Quor_Settings* settings,
                                                const char* source_map_file);
QUOR_API void quor_settings_set_source_map_root(Quor_Settings* settings,
                                                const char* source_map_root);
QUOR_API void quor_settings_set_function_hooks(Quor_Settings* settings,
                                               Quor_Function_Hook_List function_hooks);
QUOR_API void quor_settings_set_importer_hooks(Quor_Settings* settings,
                                               Quor_Importer_Hook_List importer_hooks);
QUOR_API void quor_settings_set_header_hooks(Quor_Settings* settings,
                                             Quor_Importer_Hook_List header_hooks);

QUOR_API int32_t quor_settings_get_output_style(const Quor_Settings* settings);
QUOR_API int32_t quor_settings_get_precision(const Quor_Settings* settings);
QUOR_API bool quor_settings_get_in_selector(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_indent(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_linefeed(const Quor_Settings* settings);
QUOR_API bool quor_settings_get_source_comments(const Quor_Settings* settings);
QUOR_API bool quor_settings_get_source_map_embed(const Quor_Settings* settings);
QUOR_API bool quor_settings_get_source_map_contents(const Quor_Settings* settings);
QUOR_API bool quor_settings_get_source_map_file_urls(const Quor_Settings* settings);
QUOR_API bool quor_settings_get_omit_source_map_url(const Quor_Settings* settings);
QUOR_API bool quor_settings_get_indented_syntax(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_input_path(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_output_path(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_include_path(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_plugin_path(const Quor_Settings* settings);
QUOR_API Quor_Path_Node* quor_settings_get_include_path_list(const Quor_Settings* settings);
QUOR_API Quor_Path_Node* quor_settings_get_plugin_path_list(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_source_map_file(const Quor_Settings* settings);
QUOR_API const char* quor_settings_get_source_map_root(const Quor_Settings* settings);
QUOR_API Quor_Function_Hook_List quor_settings_get_function_hooks(const Quor_Settings* settings);
QUOR_API Quor_Importer_Hook_List quor_settings_get_importer_hooks(const Quor_Settings* settings);
QUOR_API Quor_Importer_Hook_List quor_settings_get_header_hooks(const Quor_Settings* settings);

/* Results, owned by the job. */
QUOR_API int32_t quor_job_get_kind(const Quor_Job* job);
QUOR_API const char* quor_job_get_output_text(const Quor_Job* job);
QUOR_API const char* quor_job_get_source_map_text(const Quor_Job* job);
QUOR_API int32_t quor_job_get_error_status(const Quor_Job* job);
QUOR_API const char* quor_job_get_error_json(const Quor_Job* job);
QUOR_API const char* quor_job_get_error_text(const Quor_Job* job);
QUOR_API const char* quor_job_get_error_message(const Quor_Job* job);
QUOR_API const char* quor_job_get_error_file(const Quor_Job* job);
QUOR_API int32_t quor_job_get_error_line(const Quor_Job* job);
QUOR_API int32_t quor_job_get_error_column(const Quor_Job* job);
QUOR_API const char* quor_job_get_error_source(const Quor_Job* job);
QUOR_API char** quor_job_get_included_files(const Quor_Job* job);

/* The compiler's version text, such as "3.5.5". Owned by the library; never freed. */
QUOR_API const char* quor_version_text(void);

/* ------------------------------------------------------------------------ */
/* Plugin entry points: what a plugin module exports, by these names. Every hook
 * and array it hands out comes from the C heap and passes to the compiler. */

/* Required: the compiler version the plugin was built for; it must agree with
 * quor_version_text() up to its second '.'. */
QUOR_API const char* libquor_get_version(void);
/* Optional: null-terminated lists of the plugin's hooks, or null. */
QUOR_API Quor_Function_Hook_List libquor_load_functions(void);
QUOR_API Quor_Importer_Hook_List libquor_load_importers(void);
QUOR_API Quor_Importer_Hook_List libquor_load_headers(void);

#ifdef __cplusplus
}
#endif

#endif

/* A small command-line compiler over the C interface: compiles one style sheet
 * and prints its CSS.
 *   quorc FILE [STYLE]   STYLE: depth_indented (default), block, one_line,
 *                        minified
 * Exits with the job's error status after printing the formatted message to
 * standard error. */
#include <stdio.h>
#include <string.h>

#include "quor.h"

static const char* const style_names[] = {"depth_indented", "block", "one_line", "minified"};

static int style_code(const char* name) {
  int code;
  for (code = 0; code < 4; ++code) {
    if (strcmp(name, style_names[code]) == 0) {
      return code;
    }
  }
  return -1;
}

int main(int argc, char** argv) {
  Quor_File_Job* job;
  int style = STYLE_DEPTH_INDENTED;
  int status;
  if (argc < 2 || argc > 3 || (argc == 3 && (style = style_code(argv[2])) < 0)) {
    fputs("usage: quorc FILE [depth_indented|block|one_line|minified]\n", stderr);
    return 64;
  }
  job = quor_new_file_job(argv[1]);
  if (job == NULL) {
    return 2;
  }
  quor_settings_set_output_style(&job->job.settings, style);
  status = quor_run_file_job(job);
  if (status == 0) {
    fputs(quor_job_get_output_text(&job->job), stdout);
  } else {
    fputs(quor_job_get_error_message(&job->job), stderr);
  }
  quor_free_file_job(job);
  return status;
}

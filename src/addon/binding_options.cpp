// Reading the options object of a compile request into its record and its job's settings.
#include "binding_options.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "callback_bridge.hpp"

namespace {

// Wider indents are no layout anyone asks for, and a width taken on trust would be an
// allocation of any size.
constexpr double max_indent_width = 1024;

// One key of the options at a time. Each read is false when a getter or a conversion threw;
// the caller then stops with that exception pending.
class Options_Reader {
public:
  explicit Options_Reader(v8::Local<v8::Object> options) : options_(options) {}

  bool value(const char* key, v8::Local<v8::Value>& value) const {
    return Nan::Get(options_, js_name(key)).ToLocal(&value);
  }

  bool text(const char* key, C_Text& text) const {
    v8::Local<v8::Value> found;
    return value(key, found) && js_string_copy(found, text);
  }

  // A value that is no number converts to 0.
  bool integer(const char* key, int32_t& integer) const {
    v8::Local<v8::Value> found;
    return value(key, found) && Nan::To<int32_t>(found).To(&integer);
  }

  bool number(const char* key, double& number) const {
    v8::Local<v8::Value> found;
    return value(key, found) && Nan::To<double>(found).To(&number);
  }

  // A missing key reads as false.
  bool flag(const char* key, bool& flag) const {
    v8::Local<v8::Value> found;
    if (!value(key, found)) {
      return false;
    }
    flag = found->BooleanValue(v8::Isolate::GetCurrent());
    return true;
  }

private:
  v8::Local<v8::Object> options_;
};

// A callback that is not a function is kept as none, so it is never called.
bool read_callback(const Options_Reader& read, const char* key,
                   Nan::Global<v8::Function>& callback) {
  v8::Local<v8::Value> value;
  if (!read.value(key, value)) {
    return false;
  }
  if (value->IsFunction()) {
    callback.Reset(value.As<v8::Function>());
  }
  return true;
}

// The indent text: "indentWidth" tabs when "indentType" is 1, else as many blanks; a width that
// is no number gives the empty indent.
bool read_indent(const Options_Reader& read, C_Text& indent) {
  double width = 0;
  if (!read.number("indentWidth", width)) {
    return false;
  }
  width = std::isnan(width) ? 0 : std::trunc(width);
  if (width < 0 || width > max_indent_width) {
    Nan::ThrowRangeError(
        ("\"indentWidth\" must be between 0 and " + std::to_string(int(max_indent_width))).c_str());
    return false;
  }
  int32_t kind = 0;
  if (!read.integer("indentType", kind) ||
      !allocate_text(static_cast<std::size_t>(width), indent)) {
    return false;
  }
  std::memset(indent.get(), kind == 1 ? '\t' : ' ', static_cast<std::size_t>(width));
  return true;
}

// A new null-terminated list of `count` hooks, all null for now.
template <class Hook> Hook** new_hook_list(std::size_t count) {
  auto* list = static_cast<Hook**>(std::calloc(count + 1, sizeof(Hook*)));
  if (list == nullptr) {
    Nan::ThrowError("Out of memory.");
  }
  return list;
}

// The importers: one function, asked with priority 0, or an array, whose first element is
// asked first. The elements are taken whatever they are: a bridge answers for one that is no
// function.
bool read_importers(const Options_Reader& read, quor_context_wrapper& record) {
  v8::Local<v8::Value> importer;
  if (!read.value("importer", importer)) {
    return false;
  }
  std::vector<v8::Local<v8::Value>> importers;
  if (importer->IsFunction()) {
    importers.push_back(importer);
  } else if (importer->IsArray()) {
    v8::Local<v8::Array> array = importer.As<v8::Array>();
    // Read once: an element's getter may grow the array without end.
    const uint32_t length = array->Length();
    for (uint32_t i = 0; i < length; ++i) {
      v8::Local<v8::Value> element;
      if (!Nan::Get(array, i).ToLocal(&element)) {
        return false;
      }
      importers.push_back(element);
    }
  } else {
    return true;
  }
  Quor_Importer_Hook_List hooks = new_hook_list<Quor_Importer_Hook>(importers.size());
  if (hooks == nullptr) {
    return false;
  }
  // The job takes the list now, so that it frees whatever was made if this stops midway.
  quor_settings_set_importer_hooks(&record.job()->settings, hooks);
  const std::size_t count = importers.size();
  for (std::size_t i = 0; i < count; ++i) {
    record.importer_bridges.push_back(
        std::make_unique<Importer_Bridge>(importers[i], record.compile_thread.get()));
    hooks[i] = quor_new_importer_hook(call_js_importer, static_cast<double>(count - 1 - i),
                                      record.importer_bridges.back().get());
    if (hooks[i] == nullptr) {
      Nan::ThrowError("Out of memory.");
      return false;
    }
  }
  return true;
}

// The custom functions: each own enumerable property's name is a signature, its value the
// function.
bool read_functions(const Options_Reader& read, quor_context_wrapper& record) {
  v8::Local<v8::Value> functions;
  if (!read.value("functions", functions)) {
    return false;
  }
  if (!functions->IsObject()) {
    return true;
  }
  v8::Local<v8::Object> object = functions.As<v8::Object>();
  v8::Local<v8::Array> names;
  if (!Nan::GetOwnPropertyNames(object).ToLocal(&names)) {
    return false;
  }
  Quor_Function_Hook_List hooks = new_hook_list<Quor_Function_Hook>(names->Length());
  if (hooks == nullptr) {
    return false;
  }
  quor_settings_set_function_hooks(&record.job()->settings, hooks);
  for (uint32_t i = 0; i < names->Length(); ++i) {
    v8::Local<v8::Value> name;
    v8::Local<v8::String> signature_text;
    v8::Local<v8::Value> callback;
    C_Text signature;
    if (!Nan::Get(names, i).ToLocal(&name) || !Nan::To<v8::String>(name).ToLocal(&signature_text) ||
        !js_string_copy(signature_text, signature) || !Nan::Get(object, name).ToLocal(&callback)) {
      return false;
    }
    record.function_bridges.push_back(
        std::make_unique<Function_Bridge>(callback, record.compile_thread.get()));
    hooks[i] = quor_new_function_hook(signature.get(), call_js_function,
                                      record.function_bridges.back().get());
    if (hooks[i] == nullptr) {
      Nan::ThrowError("Out of memory.");
      return false;
    }
  }
  return true;
}

} // namespace

bool read_js_options(quor_context_wrapper& record, v8::Local<v8::Object> options) {
  const Options_Reader read(options);
  v8::Local<v8::Value> result;
  if (!read.value("result", result)) {
    return false;
  }
  if (!result->IsObject()) {
    Nan::ThrowTypeError("\"result\" element is not an object");
    return false;
  }
  record.result.Reset(result.As<v8::Object>());
  if (!record.synchronous && (!read_callback(read, "success", record.success_callback) ||
                              !read_callback(read, "error", record.error_callback))) {
    return false;
  }

  Quor_Settings* settings = &record.job()->settings;
  // A file request keeps the input path its job was made with.
  if (record.data_job != nullptr) {
    if (!read.text("file", record.file)) {
      return false;
    }
    quor_settings_set_input_path(settings, record.file.get());
  }
  if (!read_indent(read, record.indent) || !read.text("linefeed", record.linefeed) ||
      !read.text("includePaths", record.include_path) ||
      !read.text("outFile", record.output_file) || !read.text("sourceMap", record.source_map) ||
      !read.text("sourceMapRoot", record.source_map_root)) {
    return false;
  }
  quor_settings_set_output_path(settings, record.output_file.get());

  int32_t style = 0;
  bool indented_syntax = false;
  bool source_comments = false;
  bool omit_source_map_url = false;
  bool source_map_embed = false;
  bool source_map_contents = false;
  if (!read.integer("style", style) || !read.flag("indentedSyntax", indented_syntax) ||
      !read.flag("sourceComments", source_comments) ||
      !read.flag("omitSourceMapUrl", omit_source_map_url) ||
      !read.flag("sourceMapEmbed", source_map_embed) ||
      !read.flag("sourceMapContents", source_map_contents)) {
    return false;
  }
  quor_settings_set_output_style(settings, style);
  quor_settings_set_indented_syntax(settings, indented_syntax);
  quor_settings_set_source_comments(settings, source_comments);
  quor_settings_set_omit_source_map_url(settings, omit_source_map_url);
  quor_settings_set_source_map_embed(settings, source_map_embed);
  quor_settings_set_source_map_contents(settings, source_map_contents);
  // The include paths stay one text: the compiler splits it on ';'. Plugin paths are never
  // set from JavaScript.
  quor_settings_set_source_map_file(settings, record.source_map.get());
  quor_settings_set_source_map_root(settings, record.source_map_root.get());
  quor_settings_set_include_path(settings, record.include_path.get());

  int32_t precision = 0;
  if (!read.integer("precision", precision)) {
    return false;
  }
  quor_settings_set_precision(settings, precision);
  quor_settings_set_indent(settings, record.indent.get());
  quor_settings_set_linefeed(settings, record.linefeed.get());
  return read_importers(read, record) && read_functions(read, record);
}

// The Node add-on: registers the module and exposes the compiler to JavaScript
// through the C interface.
#include <nan.h>

#include "quor.h"

namespace {

NAN_METHOD(libquor_version) {
  info.GetReturnValue().Set(Nan::New(quor_version_text()).ToLocalChecked());
}

NAN_MODULE_INIT(register_module_exports) {
  Nan::Set(target, Nan::New("libquorVersion").ToLocalChecked(),
           Nan::GetFunction(Nan::New<v8::FunctionTemplate>(libquor_version)).ToLocalChecked());
}

} // namespace

NAN_MODULE_WORKER_ENABLED(binding, register_module_exports)

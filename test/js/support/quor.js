'use strict';
// What the add-on tests share: the module, one way to call any entry point and collect its
// outcome, and temporary directories of style sheets.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

// The module under test: the package, or the add-on that QUOR_TEST_ADDON names (the binding.node
// of a sanitizer build).
const modulePath = process.env.QUOR_TEST_ADDON
  ? path.resolve(process.env.QUOR_TEST_ADDON)
  : path.resolve(__dirname, '../../..');
const quor = require(modulePath);

// The four entry points, each with the option that carries its input.
const entryPoints = [
  { name: 'renderSync', input: 'data', synchronous: true },
  { name: 'render', input: 'data', synchronous: false },
  { name: 'renderFileSync', input: 'file', synchronous: true },
  { name: 'renderFile', input: 'file', synchronous: false },
];

// Calls an entry point and settles with { succeeded, error, result, calls }: `error` is the parsed
// error JSON (from result.error in a synchronous call, from the "error" callback otherwise) and
// `calls` lists the callbacks that ran ('success' or 'error').
function compile(entryName, options) {
  const result = options.result ?? { stats: {} };
  const calls = [];
  const request = { ...options, result };
  if (entryName === 'renderSync' || entryName === 'renderFileSync') {
    const succeeded = quor[entryName](request);
    const error = succeeded ? undefined : JSON.parse(result.error);
    return Promise.resolve({ succeeded, error, result, calls });
  }
  return new Promise((resolve) => {
    quor[entryName]({
      ...request,
      success() {
        calls.push('success');
        resolve({ succeeded: true, error: undefined, result, calls });
      },
      error(json) {
        calls.push('error');
        resolve({ succeeded: false, error: JSON.parse(json), json, result, calls });
      },
    });
  });
}

// A compile of one style-sheet text through any entry point: file entry points read it from a
// temporary file named `name`.
async function compileText(entry, text, options = {}, name = 'input.prux') {
  if (entry.input === 'data') {
    return compile(entry.name, { data: text, ...options });
  }
  const directory = temporaryDirectory({ [name]: text });
  try {
    return await compile(entry.name, { file: path.join(directory, name), ...options });
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// A new directory holding the given files (relative path: text); the caller removes it.
function temporaryDirectory(files) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'quor-js-'));
  for (const [name, text] of Object.entries(files)) {
    const file = path.join(directory, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
  }
  return directory;
}

// Resolves once an asynchronous compile started now has answered: by then the callbacks that
// earlier requests might still make have had their chance to run.
function settle() {
  return new Promise((resolve) => {
    quor.render({ data: '', result: { stats: {} }, success: resolve, error: resolve });
  });
}

// Runs a script in a new Node.js process with the module loaded as `quor`; answers its exit
// status, standard output and standard error. `options` go to spawnSync (a timeout, the
// environment).
function runScript(script, options = {}) {
  return spawnSync(process.execPath, ['-e', `const quor = require(${JSON.stringify(modulePath)});\n${script}`], {
    encoding: 'utf8',
    ...options,
  });
}

module.exports = { quor, modulePath, entryPoints, compile, compileText, temporaryDirectory, settle, runScript };

'use strict';
// The module's exports and its four entry points, each synchronous and asynchronous: inputs,
// error JSON, TypeErrors and the callbacks.
const test = require('node:test');
const assert = require('node:assert');
const asyncHooks = require('node:async_hooks');
const path = require('node:path');

const {
  quor,
  entryPoints,
  compile,
  compileText,
  settle,
  runScript,
} = require('./support/quor');

test('the module exports the four entry points, the version query and the types', () => {
  assert.deepStrictEqual(Object.keys(quor), [
    'render',
    'renderSync',
    'renderFile',
    'renderFileSync',
    'libquorVersion',
    'types',
  ]);
  for (const name of ['render', 'renderSync', 'renderFile', 'renderFileSync', 'libquorVersion']) {
    assert.strictEqual(typeof quor[name], 'function', name);
    assert.strictEqual(quor[name].name, name);
  }
  assert.deepStrictEqual(Object.keys(quor.types), [
    'Number',
    'String',
    'Color',
    'Boolean',
    'List',
    'Map',
    'Null',
    'Error',
  ]);
  for (const [name, constructor] of Object.entries(quor.types)) {
    assert.strictEqual(constructor.name, `Quor${name}`);
  }
});

test('the asynchronous entry points return undefined and the synchronous ones a boolean', async () => {
  assert.strictEqual(quor.renderSync({ data: 'a {', result: {} }), false);
  assert.strictEqual(quor.renderFileSync({ result: {} }), false);
  const returned = [];
  await Promise.all([
    new Promise((error) => returned.push(quor.render({ data: 'a {', result: {}, error }))),
    new Promise((error) => returned.push(quor.renderFile({ result: {}, error }))),
  ]);
  assert.deepStrictEqual(returned, [undefined, undefined]);
});

test('a missing or empty input is reported as the error JSON of status 3', async (t) => {
  const cases = [
    { input: 'data', value: undefined, message: 'Data context created without a source string' },
    { input: 'data', value: 42, message: 'Data context created without a source string' },
    { input: 'data', value: '', message: 'Data context created with empty source string' },
    { input: 'file', value: undefined, message: 'File context created without an input path' },
    { input: 'file', value: {}, message: 'File context created without an input path' },
    { input: 'file', value: '', message: 'File context created with empty input path' },
  ];
  for (const entry of entryPoints) {
    for (const c of cases.filter((c) => c.input === entry.input)) {
      await t.test(`${entry.name} with ${entry.input} ${JSON.stringify(c.value)}`, async () => {
        const outcome = await compile(entry.name, { [entry.input]: c.value });
        assert.strictEqual(outcome.succeeded, false);
        assert.deepStrictEqual(outcome.error, {
          status: 3,
          message: c.message,
          formatted: `Internal Error: ${c.message}\n`,
        });
      });
    }
  }
});

test('a syntax error gives the error JSON of status 1 with its position', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      const outcome = await compileText(entry, 'a {\n  b: c;\n  d {\n');
      assert.strictEqual(outcome.succeeded, false);
      const error = outcome.error;
      assert.deepStrictEqual(Object.keys(error), ['status', 'file', 'line', 'column', 'message', 'formatted']);
      assert.strictEqual(error.status, 1);
      assert.strictEqual(error.line, 3);
      assert.strictEqual(error.column, 6);
      assert.strictEqual(error.message, 'Invalid CSS after "  d {": expected "}", was ""');
      assert.match(error.formatted, /^Error: Invalid CSS after/);
      if (entry.input === 'data') {
        assert.strictEqual(error.file, 'stdin');
      } else {
        assert.strictEqual(path.basename(error.file), 'input.prux');
      }
    });
  }
});

test('a NUL byte in the input is refused at its position, as in a file', async (t) => {
  const cases = [
    { text: '.a{b:c}\u0000.d{e:f}', line: 1, column: 8, excerpt: '>> .a{b:c}\n   -------^\n' },
    { text: '\u0000.a{b:c}', line: 1, column: 1, excerpt: '>> \n   ^\n' },
    { text: 'a { b: c; }\n\u0000', line: 2, column: 1, excerpt: '>> \n   ^\n' },
    {
      text: 'a\n  b: c\n\u0000.d\n  e: f\n',
      options: { indentedSyntax: true },
      name: 'input.quor',
      line: 3,
      column: 1,
      excerpt: '>> \n   ^\n',
    },
  ];
  for (const entry of entryPoints) {
    for (const c of cases) {
      await t.test(`${entry.name}: ${JSON.stringify(c.text)}`, async () => {
        const name = c.name ?? 'input.prux';
        const outcome = await compileText(entry, c.text, c.options, name);
        assert.strictEqual(outcome.succeeded, false);
        const { status, line, column, message, formatted } = outcome.error;
        assert.deepStrictEqual({ status, line, column, message }, { status: 1, line: c.line, column: c.column, message: 'Invalid NUL byte' });
        // A file is shown by its path relative to the working directory.
        const shown = entry.input === 'data' ? 'stdin' : path.relative('.', outcome.error.file);
        const lines = formatted.split('\n');
        assert.strictEqual(lines.slice(0, 2).join('\n'), `Error: Invalid NUL byte\n        on line ${c.line} of ${shown}`);
        assert.strictEqual(lines.slice(2).join('\n'), c.excerpt);
      });
    }
  }
});

test('the error JSON text is indented with two blanks', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      const result = {};
      const outcome = await compileText(entry, 'a {', { result });
      const json = entry.synchronous ? result.error : outcome.json;
      assert.strictEqual(json, JSON.stringify(JSON.parse(json), null, 2));
    });
  }
});

test('a file that cannot be read is an error of status 3 naming it', async (t) => {
  for (const entry of entryPoints.filter((e) => e.input === 'file')) {
    await t.test(entry.name, async () => {
      const outcome = await compile(entry.name, { file: '/nonexistent/input.prux' });
      assert.strictEqual(outcome.error.status, 3);
      assert.strictEqual(
        outcome.error.message,
        'File to read not found or unreadable: /nonexistent/input.prux',
      );
    });
  }
});

test('a failed asynchronous compile calls "error" once and writes nothing on the result', async (t) => {
  for (const entry of entryPoints.filter((e) => !e.synchronous)) {
    await t.test(entry.name, async () => {
      const result = { stats: {} };
      const outcome = await compileText(entry, 'a {', { result });
      await settle();
      assert.deepStrictEqual(outcome.calls, ['error']);
      assert.deepStrictEqual(result, { stats: {} });
    });
  }
});

test('a failed synchronous compile sets only "error" on the result', async (t) => {
  for (const entry of entryPoints.filter((e) => e.synchronous)) {
    await t.test(entry.name, async () => {
      const stats = { kept: true };
      const result = { css: 'old css', map: 'old map', stats };
      await compileText(entry, 'a {', { result });
      assert.deepStrictEqual(Object.keys(result), ['css', 'map', 'stats', 'error']);
      assert.strictEqual(result.css, 'old css');
      assert.strictEqual(result.map, 'old map');
      assert.deepStrictEqual(result.stats, { kept: true });
      assert.strictEqual(JSON.parse(result.error).status, 1);
    });
  }
});

test('options that cannot be made an object throw their TypeError', () => {
  for (const entry of entryPoints) {
    for (const options of [undefined, null]) {
      assert.throws(() => quor[entry.name](options), TypeError, `${entry.name}(${options})`);
    }
    assert.throws(() => quor[entry.name](), TypeError, `${entry.name}()`);
  }
});

test('a "result" that is not an object is a TypeError and starts no compile', async (t) => {
  for (const entry of entryPoints) {
    for (const result of [undefined, null, 'text', 42, true]) {
      await t.test(`${entry.name} with result ${JSON.stringify(result)}`, async () => {
        const calls = [];
        const options = {
          [entry.input]: 'a { b: c }',
          success: () => calls.push('success'),
          error: () => calls.push('error'),
        };
        if (result !== undefined) {
          options.result = result;
        }
        assert.throws(() => quor[entry.name](options), {
          name: 'TypeError',
          message: '"result" element is not an object',
        });
        await settle();
        assert.deepStrictEqual(calls, []);
      });
    }
  }
  // Options that are a primitive become an object without a "result".
  assert.throws(() => quor.renderSync(42), { message: '"result" element is not an object' });
});

test('a result object of any kind is accepted', () => {
  for (const result of [[], () => {}, new Map(), Object.create(null)]) {
    assert.strictEqual(quor.renderSync({ data: 'a {', result }), false);
    assert.strictEqual(JSON.parse(result.error).status, 1);
  }
});

test('callbacks that are missing or not functions are not called', async (t) => {
  const kinds = [undefined, null, 'success', 42, {}, [], Symbol('callback')];
  for (const entry of entryPoints.filter((e) => !e.synchronous)) {
    await t.test(entry.name, async () => {
      for (const callback of kinds) {
        quor[entry.name]({ [entry.input]: 'a {', result: {}, success: callback, error: callback });
      }
      await settle();
    });
  }
});

test('asynchronous requests run in an async resource named after their entry point', async () => {
  const types = [];
  const hook = asyncHooks
    .createHook({
      init(id, type) {
        if (type.startsWith('node-quor:')) {
          types.push(type);
        }
      },
    })
    .enable();
  try {
    let inside;
    const resourceId = await new Promise((resolve) => {
      quor.render({
        data: 'a {',
        result: {},
        error() {
          inside = asyncHooks.executionAsyncId();
          resolve(asyncHooks.executionAsyncId());
        },
      });
    });
    assert.ok(resourceId > 1 && inside === resourceId);
    await new Promise((resolve) => quor.renderFile({ result: {}, error: resolve }));
  } finally {
    hook.disable();
  }
  assert.deepStrictEqual(types, [
    'node-quor:quor_context_wrapper:render',
    'node-quor:quor_context_wrapper:render_file',
  ]);
});

test('requests started back to back each call their own callbacks once', async () => {
  const first = [];
  const second = [];
  await Promise.all([
    new Promise((resolve) =>
      quor.render({ data: 'a {', result: {}, error: (json) => resolve(first.push(JSON.parse(json).line)) }),
    ),
    new Promise((resolve) =>
      quor.render({ data: '\n\nb {', result: {}, error: (json) => resolve(second.push(JSON.parse(json).line)) }),
    ),
  ]);
  await settle();
  assert.deepStrictEqual(first, [1]);
  assert.deepStrictEqual(second, [3]);
});

test('50 concurrent failing compiles each deliver their own error', async () => {
  const outcomes = await Promise.all(
    Array.from({ length: 50 }, (_, i) => {
      // The error's line tells which request it came from.
      const text = '\n'.repeat(i) + `.item-${i} {`;
      return i % 2 === 0
        ? compile('render', { data: text })
        : compileText(entryPoints[3], text, {}, `input-${i}.prux`);
    }),
  );
  await settle();
  outcomes.forEach((outcome, i) => {
    assert.deepStrictEqual(outcome.calls, ['error']);
    assert.strictEqual(outcome.error.line, i + 1);
    assert.strictEqual(outcome.error.message, `Invalid CSS after ".item-${i} {": expected "}", was ""`);
  });
});

test('an exception thrown by an asynchronous callback reaches the host as uncaught', () => {
  const failing = runScript(`
    quor.render({ data: 'a {', result: {}, error() { throw new Error('thrown by error'); } });`);
  assert.strictEqual(failing.status, 1);
  assert.match(failing.stderr, /Error: thrown by error/);

  // The host's handler gets the exception, and the module goes on serving requests.
  const handled = runScript(`
    process.on('uncaughtException', (error) => console.log('caught: ' + error.message));
    quor.render({ data: 'a {', result: {}, error() { throw new Error('first'); } });
    setTimeout(() => quor.render({ data: 'a {', result: {}, error(json) {
      console.log('second: ' + JSON.parse(json).status);
    } }), 20);`);
  assert.strictEqual(handled.status, 0, handled.stderr);
  assert.strictEqual(handled.stdout, 'caught: first\nsecond: 1\n');
});

'use strict';
// Reading the options object: which keys are read and in what order, exceptions thrown while
// reading, the indent width's range, and the options that act before any CSS is written.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const { quor, entryPoints, compile, compileText, temporaryDirectory, settle } = require('./support/quor');

const settingKeys = [
  'indentWidth',
  'indentType',
  'linefeed',
  'includePaths',
  'outFile',
  'sourceMap',
  'sourceMapRoot',
  'style',
  'indentedSyntax',
  'sourceComments',
  'omitSourceMapUrl',
  'sourceMapEmbed',
  'sourceMapContents',
  'precision',
  'importer',
  'functions',
];

// The keys an entry point reads, in order: its input, the result, the callbacks of an
// asynchronous request, a data request's input path, then the settings.
function expectedKeys(entry) {
  return [
    entry.input,
    'result',
    ...(entry.synchronous ? [] : ['success', 'error']),
    ...(entry.input === 'data' ? ['file'] : []),
    ...settingKeys,
  ];
}

// Options that record every key read from them and throw `failure` when `failingKey` is read.
function recordingOptions(target, failingKey, failure) {
  const keys = [];
  const options = new Proxy(target, {
    get(object, key) {
      keys.push(key);
      if (key === failingKey) {
        throw failure;
      }
      return object[key];
    },
  });
  return { options, keys };
}

test('each entry point reads its options once each, in order, and no other key', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      const { options, keys } = recordingOptions({
        [entry.input]: 'a {',
        result: {},
        error() {},
        pluginPath: '/plugins',
      });
      quor[entry.name](options);
      assert.deepStrictEqual(keys, expectedKeys(entry));
      await settle();
    });
  }
});

test('an option getter that throws stops the request with its exception', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      for (const failingKey of expectedKeys(entry)) {
        const calls = [];
        const failure = new Error(`reading ${failingKey}`);
        const { options, keys } = recordingOptions(
          {
            [entry.input]: 'a {',
            result: {},
            success: () => calls.push('success'),
            error: () => calls.push('error'),
          },
          failingKey,
          failure,
        );
        assert.throws(() => quor[entry.name](options), (error) => error === failure, failingKey);
        // Nothing more is read once a getter has thrown.
        assert.strictEqual(keys.at(-1), failingKey);
        await settle();
        assert.deepStrictEqual(calls, [], failingKey);
      }
    });
  }
});

test('an option whose conversion throws stops the request with that exception', async (t) => {
  const failure = new Error('no number');
  const cases = [
    { key: 'precision', value: Symbol('precision'), error: TypeError },
    { key: 'style', value: { valueOf() { throw failure; } }, error: (e) => e === failure },
    { key: 'indentType', value: 1n, error: TypeError },
    { key: 'indentWidth', value: { valueOf() { throw failure; } }, error: (e) => e === failure },
  ];
  for (const entry of entryPoints) {
    for (const c of cases) {
      await t.test(`${entry.name} with ${c.key}`, async () => {
        let calls = 0;
        const options = { [entry.input]: 'a {', result: {}, error: () => calls++, [c.key]: c.value };
        assert.throws(() => quor[entry.name](options), c.error);
        await settle();
        assert.strictEqual(calls, 0);
      });
    }
  }
});

test('a request stopped by a throwing getter keeps no memory', () => {
  // A megabyte of source text per request: a request record, job or text left behind would
  // show as hundreds of megabytes.
  const data = `a { b: ${'c'.repeat(1 << 20)} }`;
  const failure = new Error('stop');
  const options = {
    data,
    result: {},
    get precision() {
      throw failure;
    },
  };
  const run = () => {
    for (let i = 0; i < 300; ++i) {
      assert.throws(() => quor.renderSync(options), (error) => error === failure);
    }
  };
  run();
  const before = process.memoryUsage().rss;
  run();
  const grown = process.memoryUsage().rss - before;
  assert.ok(grown < 100 * 1024 * 1024, `grew by ${grown} bytes`);
});

test('an "indentWidth" below 0 or above 1024 is a RangeError', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      for (const indentWidth of [-1, -1e9, 1025, 2 ** 32 + 4, 1e300, Infinity, -Infinity, '-2']) {
        let calls = 0;
        const options = { [entry.input]: 'a {', result: {}, error: () => calls++, indentWidth };
        assert.throws(() => quor[entry.name](options), {
          name: 'RangeError',
          message: '"indentWidth" must be between 0 and 1024',
        });
        await settle();
        assert.strictEqual(calls, 0, String(indentWidth));
      }
    });
  }
});

test('an "indentWidth" from 0 to 1024, or one that is no number, is accepted', () => {
  for (const indentWidth of [0, 1, 1024, 1024.9, -0.5, '4', 'wide', NaN, null, undefined, {}]) {
    const result = {};
    assert.strictEqual(quor.renderSync({ data: 'a {', result, indentWidth }), false);
    assert.strictEqual(JSON.parse(result.error).status, 1, String(indentWidth));
  }
});

test('a data request compiles under the input path given in "file"', async (t) => {
  const directory = temporaryDirectory({ '_partial.prux': '.partial {' });
  try {
    for (const entry of entryPoints.filter((e) => e.input === 'data')) {
      await t.test(entry.name, async () => {
        const main = path.join(directory, 'main.prux');
        const own = await compile(entry.name, { data: 'a {', file: main });
        assert.strictEqual(own.error.file, main);
        // Imports are found beside that path.
        const imported = await compile(entry.name, { data: '@import "partial";', file: main });
        assert.strictEqual(imported.error.file, path.join(directory, '_partial.prux'));
        assert.strictEqual(imported.error.message, 'Invalid CSS after ".partial {": expected "}", was ""');
      });
    }
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

test('"includePaths" is one text of directories separated by ";", searched in order', async (t) => {
  const directory = temporaryDirectory({
    'first/_only-first.prux': '.first {',
    'second/_only-second.prux': '.second {',
    'second/_both.prux': '.second-both {',
    'first/_both.prux': '.first-both {',
  });
  const first = path.join(directory, 'first');
  const second = path.join(directory, 'second');
  const cases = [
    { import: 'only-second', includePaths: `${first};${second}`, file: 'second/_only-second.prux' },
    { import: 'only-first', includePaths: `${first};${second}`, file: 'first/_only-first.prux' },
    { import: 'both', includePaths: `${first};${second}`, file: 'first/_both.prux' },
    { import: 'both', includePaths: `${second};${first}`, file: 'second/_both.prux' },
  ];
  try {
    for (const entry of entryPoints) {
      await t.test(entry.name, async () => {
        for (const c of cases) {
          const outcome = await compileText(entry, `@import "${c.import}";`, { includePaths: c.includePaths });
          assert.strictEqual(outcome.error.file, path.join(directory, c.file), JSON.stringify(c));
        }
        // Without the include paths the import is not found.
        const missing = await compileText(entry, '@import "only-first";', { includePaths: ['not', 'a text'] });
        assert.strictEqual(missing.error.message, 'File to import not found or unreadable: only-first.');
      });
    }
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

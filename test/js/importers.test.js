'use strict';
// JavaScript importers, synchronous (the return value answers) and asynchronous ("success" on
// the bridge answers): every answer kind and its messages, the arguments, the order of several
// importers, and importers that throw, answer twice or are no functions.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const {
  entryPoints,
  compile,
  compileText,
  temporaryDirectory,
  settle,
  runScript,
} = require('./support/quor');

// The two ways an importer answers: returning its answer, or handing it to "success" later
// (what it throws, it throws while it is called).
const modes = [
  { name: 'renderSync', answering: (answer) => answer },
  {
    name: 'render',
    answering: (answer) =>
      function (url, prev, bridge) {
        const answered = answer(url, prev);
        setImmediate(() => bridge.success(answered));
      },
  },
];

function importer(mode, answer) {
  return mode.answering(answer);
}

async function compileImport(mode, options) {
  return compile(mode.name, { indentWidth: 2, ...options });
}

test('importer answers, synchronous and asynchronous', async (t) => {
  const directory = temporaryDirectory({ 'found.prux': '.found { x: y; }' });
  t.after(() => fs.rmSync(directory, { recursive: true, force: true }));
  const found = path.join(directory, 'found.prux');
  const cases = [
    {
      name: 'contents',
      answer: () => ({ contents: '.a { b: c; }' }),
      css: '.a {\n  b: c; }\n\n.main {\n  d: e; }\n',
    },
    {
      name: 'a file the compile loads',
      answer: () => ({ file: found }),
      css: '.found {\n  x: y; }\n\n.main {\n  d: e; }\n',
      included: [found],
    },
    {
      name: 'a file and its contents',
      answer: () => ({ file: 'named', contents: '.n { o: p; }', map: undefined }),
      css: '.n {\n  o: p; }\n\n.main {\n  d: e; }\n',
      included: ['named'],
    },
    {
      name: 'an array of records',
      answer: () => [
        { file: 'one', contents: '.one { a: b; }' },
        { file: 'two', contents: '.two { c: d; }' },
      ],
      css: '.one {\n  a: b; }\n\n.two {\n  c: d; }\n\n.main {\n  d: e; }\n',
      included: ['one', 'two'],
    },
    {
      name: 'an empty array takes the import',
      answer: () => [],
      css: '.main {\n  d: e; }\n',
      included: [],
    },
    {
      name: 'undefined falls through to the file system',
      answer: () => undefined,
      message: 'File to import not found or unreadable: theme.',
    },
    {
      name: 'a string falls through',
      answer: () => '.a { b: c; }',
      message: 'File to import not found or unreadable: theme.',
    },
    { name: 'a native Error', answer: () => new Error('no theme here'), message: 'no theme here' },
    {
      name: 'an Error in an array',
      answer: () => [{ file: 'one', contents: '.one { a: b; }' }, new TypeError('second one')],
      message: 'second one',
    },
    {
      name: 'an array holding no object',
      answer: () => [{ contents: '' }, 5],
      message: 'returned array must only contain object literals',
    },
    {
      name: 'a file that is no string',
      answer: () => ({ file: 5 }),
      message: 'returned value of `file` must be a string',
    },
    {
      name: 'a null file',
      answer: () => ({ file: null, contents: '' }),
      message: 'returned value of `file` must be a string',
    },
    {
      name: 'contents that are no string',
      answer: () => ({ contents: ['.a {}'] }),
      message: 'returned value of `contents` must be a string',
    },
    {
      name: 'a map that is no string',
      answer: () => ({ contents: '', map: 5 }),
      message: 'returned value of `returned_map` must be a string',
    },
    {
      name: 'a getter that throws',
      answer: () => ({
        get file() {
          throw new Error('getter');
        },
      }),
      message: 'returned value of `file` must be a string',
    },
  ];
  for (const mode of modes) {
    for (const c of cases) {
      await t.test(`${mode.name}: ${c.name}`, async () => {
        const outcome = await compileImport(mode, {
          data: '@import "theme";\n.main { d: e; }',
          importer: importer(mode, c.answer),
        });
        if (c.message) {
          assert.strictEqual(outcome.succeeded, false);
          assert.strictEqual(outcome.error.message, c.message);
          assert.strictEqual(outcome.error.line, 1);
        } else {
          assert.strictEqual(outcome.error, undefined);
          assert.strictEqual(outcome.result.css.toString(), c.css);
          assert.deepStrictEqual(outcome.result.stats.includedFiles, c.included ?? ['theme']);
        }
      });
    }
  }
});

test('an importer receives the import path, the importing file and the bridge', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      const seen = [];
      const answer = (url, prev) => {
        seen.push([url, prev]);
        return { contents: '' };
      };
      const outcome = await compileText(entry, '@import "a/b", \'c\';', {
        importer: entry.synchronous
          ? function (url, prev, bridge) {
              assert.strictEqual(this, bridge);
              assert.strictEqual(bridge.constructor.name, 'CallbackBridge');
              return answer(url, prev);
            }
          : function (url, prev, bridge) {
              assert.strictEqual(this, bridge);
              assert.strictEqual(arguments.length, 3);
              bridge.success(answer(url, prev));
            },
      });
      assert.strictEqual(outcome.error, undefined);
      const importing = entry.input === 'data' ? 'stdin' : seen[0][1];
      if (entry.input === 'file') {
        assert.ok(path.isAbsolute(importing) && importing.endsWith('input.prux'), importing);
      }
      assert.deepStrictEqual(seen, [
        ['a/b', importing],
        ['c', importing],
      ]);
    });
  }
});

test('a NUL byte in an importer\'s contents is refused at its position', async (t) => {
  const answers = [
    { name: 'contents', answer: { contents: '.a{b:c}\n.d\u0000{e:f}' }, file: 'theme' },
    { name: 'a file and contents', answer: { file: 'named.prux', contents: '\u0000' }, file: 'named.prux', line: 1, column: 1 },
  ];
  for (const mode of modes) {
    for (const c of answers) {
      await t.test(`${mode.name}: ${c.name}`, async () => {
        const outcome = await compileImport(mode, { data: '@import "theme";', importer: importer(mode, () => c.answer) });
        assert.strictEqual(outcome.succeeded, false);
        const { status, line, column, message } = outcome.error;
        assert.deepStrictEqual(
          { status, line, column, message },
          { status: 1, line: c.line ?? 2, column: c.column ?? 3, message: 'Invalid NUL byte' },
        );
        assert.strictEqual(path.basename(outcome.error.file), c.file);
      });
    }
  }
});

test('several importers are asked in array order until one answers', async (t) => {
  for (const mode of modes) {
    await t.test(mode.name, async () => {
      const asked = [];
      const asking = (name, answer) =>
        importer(mode, (url) => {
          asked.push(`${name}:${url}`);
          return answer(url);
        });
      const outcome = await compileImport(mode, {
        data: '@import "first", "second", "third";',
        importer: [
          asking('one', (url) => (url === 'first' ? { contents: '.one { a: b; }' } : undefined)),
          asking('two', (url) => (url !== 'third' ? { contents: '.two { a: b; }' } : undefined)),
          asking('three', () => ({ contents: '.three { a: b; }' })),
        ],
      });
      assert.strictEqual(outcome.error, undefined);
      assert.deepStrictEqual(asked, [
        'one:first',
        'one:second',
        'two:second',
        'one:third',
        'two:third',
        'three:third',
      ]);
      assert.strictEqual(
        outcome.result.css.toString(),
        '.one {\n  a: b; }\n\n.two {\n  a: b; }\n\n.three {\n  a: b; }\n',
      );
    });
  }
});

test('an importer that throws fails the import with its message', async (t) => {
  const throwing = [
    { name: 'renderSync', importer: () => { throw new TypeError('broken importer'); } },
    { name: 'render', importer: () => { throw new TypeError('broken importer'); } },
    {
      name: 'render',
      label: 'a thrown string',
      importer: () => {
        throw 'broken importer';
      },
    },
  ];
  for (const c of throwing) {
    await t.test(c.label ?? c.name, async () => {
      const outcome = await compileImport(c, { data: '@import "x";', importer: c.importer });
      assert.strictEqual(outcome.error.message, 'broken importer');
      assert.strictEqual(outcome.error.status, 1);
    });
  }
});

test('an asynchronous importer that answers before it throws keeps its answer', async () => {
  const outcome = await compile('render', {
    data: '@import "x";',
    indentWidth: 2,
    importer(url, prev, bridge) {
      bridge.success({ contents: '.a { b: c; }' });
      throw new Error('after the answer');
    },
  });
  assert.strictEqual(outcome.error, undefined);
  assert.strictEqual(outcome.result.css.toString(), '.a {\n  b: c; }\n');
});

test('an importer that is no function fails the import', async (t) => {
  for (const mode of modes) {
    await t.test(mode.name, async () => {
      const outcome = await compileImport(mode, { data: '@import "x";', importer: [5] });
      assert.strictEqual(outcome.error.message, 'The callback is not a function');
    });
  }
});

test('"success" twice, late or on a stale bridge answers nothing', async () => {
  const bridges = [];
  const outcome = await compile('render', {
    data: '@import "a", "b";',
    indentWidth: 2,
    importer(url, prev, bridge) {
      bridges.push(bridge);
      bridge.success({ contents: `.${url} { x: y; }` });
      // A second answer to this call, and one through the bridge of the call before.
      bridge.success({ contents: '.twice { x: y; }' });
      bridges[0].success({ contents: '.stale { x: y; }' });
    },
  });
  assert.strictEqual(outcome.error, undefined);
  assert.strictEqual(outcome.result.css.toString(), '.a {\n  x: y; }\n\n.b {\n  x: y; }\n');
  // After the request has ended and its bridges are gone.
  await settle();
  for (const bridge of bridges) {
    bridge.success({ contents: '.late {}' });
    bridge.success();
  }
  // A bridge object made by JavaScript answers nothing either.
  new bridges[0].constructor().success({ contents: '' });
  // "success" plays no part in a synchronous call: the return value answers.
  const sync = await compile('renderSync', {
    data: '@import "x";',
    indentWidth: 2,
    importer(url, prev, bridge) {
      bridge.success({ contents: '.ignored { a: b; }' });
      return { contents: '.returned { a: b; }' };
    },
  });
  assert.strictEqual(sync.result.css.toString(), '.returned {\n  a: b; }\n');
});

test('"success" without an argument falls through to the file system', async () => {
  const directory = temporaryDirectory({ '_theme.prux': '.theme { a: b; }' });
  try {
    const outcome = await compile('render', {
      data: '@import "theme";',
      includePaths: directory,
      indentWidth: 2,
      importer(url, prev, bridge) {
        bridge.success();
      },
    });
    assert.strictEqual(outcome.error, undefined);
    assert.strictEqual(outcome.result.css.toString(), '.theme {\n  a: b; }\n');
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

// Answers whose own getters act on the call while it is being read. A fault here corrupts
// the heap or races the compile thread, so each runs in a process of its own.
test('an answer whose getters grow it or answer again is read as it first stood', async (t) => {
  const cases = [
    {
      name: 'an array that an element getter grows',
      mode: 'renderSync',
      importer: `() => growing()`,
    },
    {
      name: 'an array that an element getter grows, answered later',
      mode: 'render',
      importer: `(url, prev, bridge) => setImmediate(() => bridge.success(growing()))`,
    },
    {
      name: 'a getter of the answer that calls "success" again',
      mode: 'render',
      importer: `(url, prev, bridge) => {
        setImmediate(() => bridge.success({
          get contents() {
            bridge.success({ contents: '.second { x: y; }' });
            pause();
            return '.first { x: y; }';
          },
        }));
      }`,
    },
    {
      name: 'an element getter that calls "success" again',
      mode: 'render',
      importer: `(url, prev, bridge) => {
        setImmediate(() => bridge.success([{
          get file() {
            bridge.success([{ contents: '.second { x: y; }' }]);
            pause();
            return 'first';
          },
          contents: '.first { x: y; }',
        }]));
      }`,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const run = runScript(`
        // An array answer whose first element's getter pushes a thousand more.
        function growing() {
          const answer = [];
          Object.defineProperty(answer, 0, {
            enumerable: true,
            get() {
              for (let i = 0; i < 1000; i++) answer.push({ contents: '.pushed { x: y; }' });
              return { contents: '.first { x: y; }' };
            },
          });
          return answer;
        }
        // Time for a compile thread woken by a second answer to take it.
        function pause() {
          const until = Date.now() + 50;
          while (Date.now() < until);
        }
        const result = { stats: {} };
        const options = { data: '@import "x";\\n.after { a: b; }', indentWidth: 0, result, importer: ${c.importer} };
        const report = () => console.log(result.css.toString());
        if ('${c.mode}' === 'renderSync') {
          quor.renderSync(options);
          report();
        } else {
          quor.render({ ...options, success: report, error: (json) => console.log(json) });
        }`);
      assert.strictEqual(run.signal, null, run.stderr);
      assert.strictEqual(run.status, 0, run.stderr);
      assert.strictEqual(run.stdout, '.first {\nx: y; }\n\n.after {\na: b; }\n\n');
    });
  }
});

test('an importer array that its element getter grows keeps the importers it came with', async () => {
  const asked = [];
  const importers = [];
  Object.defineProperty(importers, 0, {
    enumerable: true,
    get() {
      importers.push(() => {
        asked.push('pushed');
        return { contents: '.pushed { a: b; }' };
      });
      return () => {
        asked.push('first');
        return undefined;
      };
    },
  });
  const outcome = await compile('renderSync', { data: '@import "x";', importer: importers });
  assert.deepStrictEqual(asked, ['first']);
  assert.strictEqual(outcome.error.message, 'File to import not found or unreadable: x.');
});

'use strict';
// What a successful compile delivers: the CSS and the source map as Buffers, the included
// files, and the effect of every option on them, through each entry point.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const {
  quor,
  entryPoints,
  compile,
  compileText,
  temporaryDirectory,
  settle,
  runScript,
} = require('./support/quor');

const sheet = 'a { b: c; d: e; }\n@media print { x { y: z; } }';

// Each row: options, and the CSS that the sheet above compiles to with them.
const outputCases = [
  { options: {}, css: 'a {\nb: c;\nd: e; }\n\n@media print {\nx {\ny: z; } }\n' },
  { options: { indentWidth: 2 }, css: 'a {\n  b: c;\n  d: e; }\n\n@media print {\n  x {\n    y: z; } }\n' },
  { options: { indentWidth: 2, indentType: 0 }, css: 'a {\n  b: c;\n  d: e; }\n\n@media print {\n  x {\n    y: z; } }\n' },
  { options: { indentWidth: 1, indentType: 1 }, css: 'a {\n\tb: c;\n\td: e; }\n\n@media print {\n\tx {\n\t\ty: z; } }\n' },
  { options: { indentWidth: '3', indentType: 1 }, css: 'a {\n\t\t\tb: c;\n\t\t\td: e; }\n\n@media print {\n\t\t\tx {\n\t\t\t\t\t\ty: z; } }\n' },
  { options: { indentWidth: 2, style: 1 }, css: 'a {\n  b: c;\n  d: e;\n}\n\n@media print {\n  x {\n    y: z;\n  }\n}\n' },
  { options: { indentWidth: 2, style: 2 }, css: 'a { b: c; d: e; }\n\n@media print { x { y: z; } }\n' },
  { options: { indentWidth: 2, style: 3 }, css: 'a{b:c;d:e}@media print{x{y:z}}\n' },
  { options: { indentWidth: 2, linefeed: '\r\n' }, css: 'a {\r\n  b: c;\r\n  d: e; }\r\n\r\n@media print {\r\n  x {\r\n    y: z; } }\r\n' },
  { options: { linefeed: 42 }, css: 'a {\nb: c;\nd: e; }\n\n@media print {\nx {\ny: z; } }\n' },
];

test('every entry point writes the CSS of each layout option as a Buffer', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      for (const c of outputCases) {
        const outcome = await compileText(entry, sheet, c.options);
        assert.strictEqual(outcome.succeeded, true, JSON.stringify(c.options));
        assert.ok(Buffer.isBuffer(outcome.result.css));
        assert.strictEqual(outcome.result.css.toString(), c.css, JSON.stringify(c.options));
        assert.strictEqual(outcome.result.error, undefined);
      }
    });
  }
});

test('a successful compile answers true or calls "success" once, and never "error"', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      const outcome = await compileText(entry, sheet);
      await settle();
      assert.strictEqual(outcome.succeeded, true);
      assert.deepStrictEqual(outcome.calls, entry.synchronous ? [] : ['success']);
    });
  }
  // Without a "success" callback, nothing is called at all.
  for (const success of [undefined, 'success', {}]) {
    let errors = 0;
    quor.render({ data: sheet, result: { stats: {} }, success, error: () => errors++ });
    await settle();
    assert.strictEqual(errors, 0);
  }
});

test('the "css" Buffer holds the exact bytes, a byte-order mark included', async () => {
  const { result } = await compile('renderSync', { data: 'a { b: "é"; }', style: 3 });
  assert.deepStrictEqual(
    result.css,
    Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('a{b:"é"}\n')]),
  );
  const nested = await compile('renderSync', { data: 'a { b: "é"; }' });
  assert.strictEqual(nested.result.css.toString(), '@charset "UTF-8";\na {\nb: "é"; }\n');
});

test('"sourceComments" names each rule\'s line and file', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      const outcome = await compileText(entry, '\na { b: c; }', { sourceComments: true });
      const css = outcome.result.css.toString();
      const [, file] = css.match(/^\/\* line 2, (.+) \*\/\na \{\nb: c; \}\n$/) ?? [];
      if (entry.input === 'data') {
        assert.strictEqual(file, 'stdin');
      } else {
        assert.ok(file?.endsWith('/input.prux'), css);
      }
    });
  }
  const without = await compile('renderSync', { data: 'a { b: c; }' });
  assert.strictEqual(without.result.css.toString(), 'a {\nb: c; }\n');
});

test('"indentedSyntax" reads a data request\'s source in the indented syntax', async (t) => {
  for (const entry of entryPoints.filter((e) => e.input === 'data')) {
    await t.test(entry.name, async () => {
      const indented = await compile(entry.name, { data: 'a\n  b: c\n', indentedSyntax: true });
      assert.strictEqual(indented.result.css.toString(), 'a {\nb: c; }\n');
      const braces = await compile(entry.name, { data: 'a\n  b: c\n' });
      assert.strictEqual(braces.error.status, 1);
    });
  }
  // A file in the indented syntax is known by its name.
  const outcome = await compileText(entryPoints[2], 'a\n  b: c\n', {}, 'input.quor');
  assert.strictEqual(outcome.result.css.toString(), 'a {\nb: c; }\n');
});

test('"precision" counts the digits written after the point, 0 when it is left out', async (t) => {
  const cases = [
    { precision: undefined, css: 'a {\nb: f(1px); }\n' },
    { precision: 0, css: 'a {\nb: f(1px); }\n' },
    { precision: 'many', css: 'a {\nb: f(1px); }\n' },
    { precision: 2, css: 'a {\nb: f(1.23px); }\n' },
    { precision: 5, css: 'a {\nb: f(1.23457px); }\n' },
    { precision: 10, css: 'a {\nb: f(1.23456789px); }\n' },
  ];
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      for (const c of cases) {
        const outcome = await compileText(entry, 'a { b: f(1.23456789px); }', { precision: c.precision });
        assert.strictEqual(outcome.result.css.toString(), c.css, String(c.precision));
      }
    });
  }
});

test('a request without options compiles like one with every setting 0, false or empty', async () => {
  const plain = await compile('renderSync', { data: sheet });
  const zeros = await compile('renderSync', {
    data: sheet,
    precision: 0,
    style: 0,
    indentWidth: 0,
    indentType: 0,
    sourceComments: false,
  });
  assert.deepStrictEqual(plain.result.css, zeros.result.css);
});

test('without "sourceMap" no map is made and "map" keeps what the caller had', async (t) => {
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      const result = { stats: {}, map: 'kept' };
      const outcome = await compileText(entry, 'a { b: c; }', { result, outFile: 'out.css' });
      assert.strictEqual(outcome.succeeded, true);
      assert.strictEqual(result.map, 'kept');
      assert.strictEqual(result.css.toString(), 'a {\nb: c; }\n');
    });
  }
});

test('"sourceMap" makes the map, linked from the CSS relative to "outFile"', async (t) => {
  const directory = temporaryDirectory({ 'styles/input.prux': 'a { b: c; }' });
  const input = path.join(directory, 'styles/input.prux');
  try {
    for (const entry of entryPoints) {
      await t.test(entry.name, async () => {
        const outcome = await compile(entry.name, {
          [entry.input]: entry.input === 'data' ? 'a { b: c; }' : input,
          ...(entry.input === 'data' ? { file: input } : {}),
          outFile: path.join(directory, 'out/site.css'),
          sourceMap: path.join(directory, 'maps/site.css.map'),
        });
        assert.strictEqual(outcome.succeeded, true);
        assert.strictEqual(
          outcome.result.css.toString(),
          'a {\nb: c; }\n\n/*# sourceMappingURL=../maps/site.css.map */',
        );
        assert.ok(Buffer.isBuffer(outcome.result.map));
        const map = JSON.parse(outcome.result.map.toString());
        assert.strictEqual(map.version, 3);
        assert.strictEqual(map.file, '../out/site.css');
        assert.deepStrictEqual(map.sources, ['../styles/input.prux']);
        assert.strictEqual(map.sourceRoot, undefined);
        assert.strictEqual(map.sourcesContent, undefined);
        assert.strictEqual(typeof map.mappings, 'string');
      });
    }
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

test('"sourceMapRoot", "sourceMapContents", "omitSourceMapUrl" and "sourceMapEmbed" shape the map and its link', async (t) => {
  const base = { data: 'a { b: c; }', outFile: 'out.css', sourceMap: 'out.css.map' };
  for (const entry of entryPoints.filter((e) => e.input === 'data')) {
    await t.test(entry.name, async () => {
      const rooted = await compile(entry.name, { ...base, sourceMapRoot: 'https://example.test/src/' });
      assert.strictEqual(JSON.parse(rooted.result.map).sourceRoot, 'https://example.test/src/');

      const contents = await compile(entry.name, { ...base, sourceMapContents: true });
      assert.deepStrictEqual(JSON.parse(contents.result.map).sourcesContent, ['a { b: c; }']);

      const omitted = await compile(entry.name, { ...base, omitSourceMapUrl: true });
      assert.strictEqual(omitted.result.css.toString(), 'a {\nb: c; }\n');
      assert.strictEqual(JSON.parse(omitted.result.map).version, 3);

      const embedded = await compile(entry.name, { ...base, sourceMapEmbed: true });
      const css = embedded.result.css.toString();
      const prefix = 'a {\nb: c; }\n\n/*# sourceMappingURL=data:application/json;base64,';
      assert.ok(css.startsWith(prefix) && css.endsWith(' */'), css);
      const map = Buffer.from(css.slice(prefix.length, -3), 'base64').toString();
      assert.strictEqual(map, embedded.result.map.toString());

      // Embedding needs no map file; without one there is no "map" result.
      const alone = await compile(entry.name, { data: 'a { b: c; }', sourceMapEmbed: true });
      assert.ok(alone.result.css.toString().startsWith(prefix));
      assert.strictEqual(alone.result.map, undefined);
    });
  }
});

test('"stats.includedFiles" lists the files a compile read, in order', async (t) => {
  const directory = temporaryDirectory({
    'main.prux': '@import "first";\n@import "second";\na { b: c; }',
    'lib/_first.prux': 'p { q: r; }',
    'lib/_second.prux': 's { t: u; }',
  });
  const lib = path.join(directory, 'lib');
  try {
    for (const entry of entryPoints) {
      await t.test(entry.name, async () => {
        const result = { stats: { includedFiles: ['old'], other: 1 } };
        const outcome = await compile(entry.name, {
          [entry.input]: entry.input === 'data' ? '@import "first";\n@import "second";' : path.join(directory, 'main.prux'),
          includePaths: lib,
          result,
        });
        assert.strictEqual(outcome.succeeded, true);
        const imported = [path.join(lib, '_first.prux'), path.join(lib, '_second.prux')];
        // A data request's own source is no file it read.
        const expected = entry.input === 'data' ? imported : [path.join(directory, 'main.prux'), ...imported];
        assert.deepStrictEqual(result.stats, { includedFiles: expected, other: 1 });
      });
    }
    const plain = await compile('renderSync', { data: 'a { b: c; }' });
    assert.deepStrictEqual(plain.result.stats.includedFiles, []);
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

test('a "result.stats" that is not an object is reported before anything is written', async (t) => {
  const message = '"result.stats" element is not an object';
  for (const entry of entryPoints) {
    for (const stats of [undefined, null, 'stats', 7]) {
      await t.test(`${entry.name} with stats ${String(stats)}`, async () => {
        const result = stats === undefined ? {} : { stats };
        const before = { ...result };
        if (entry.synchronous) {
          await assert.rejects(compileText(entry, 'a { b: c; }', { result }), { name: 'TypeError', message });
        } else {
          const outcome = await compileText(entry, 'a { b: c; }', { result });
          await settle();
          assert.deepStrictEqual(outcome.calls, ['error']);
          assert.deepStrictEqual(outcome.error, { status: 3, message, formatted: `Internal Error: ${message}\n` });
        }
        assert.deepStrictEqual(result, before);
      });
    }
  }
});

test('an exception thrown by the result object fails the request', async (t) => {
  const failure = new Error('no css here');
  const result = () => ({
    stats: {},
    set css(value) {
      throw failure;
    },
  });
  for (const entry of entryPoints) {
    await t.test(entry.name, async () => {
      if (entry.synchronous) {
        await assert.rejects(compileText(entry, 'a { b: c; }', { result: result() }), (e) => e === failure);
      } else {
        const outcome = await compileText(entry, 'a { b: c; }', { result: result() });
        assert.deepStrictEqual(outcome.calls, ['error']);
        assert.strictEqual(outcome.error.message, 'no css here');
      }
    });
  }
  // The "stats" getter is read first.
  const throwingStats = {
    get stats() {
      throw failure;
    },
  };
  assert.throws(() => quor.renderSync({ data: 'a { b: c; }', result: throwingStats }), (e) => e === failure);
});

test('a result object that refuses a write fails the request', async (t) => {
  const readOnly = (object, key) => Object.defineProperty(object, key, { value: 'stale', writable: false });
  const cases = [
    { name: 'a frozen result', result: () => Object.freeze({ stats: {} }), written: 'css' },
    { name: 'a read-only css', result: () => readOnly({ stats: {} }, 'css'), written: 'css' },
    { name: 'a frozen stats', result: () => ({ stats: Object.freeze({}) }), written: 'stats.includedFiles' },
    {
      name: 'a read-only map',
      result: () => readOnly({ stats: {} }, 'map'),
      options: { sourceMap: 'out.css.map', outFile: 'out.css' },
      written: 'map',
    },
    {
      name: 'a frozen result of a failed compile',
      result: () => Object.freeze({ stats: {} }),
      text: 'a {',
      written: 'error',
      synchronous: true,
    },
  ];
  for (const entry of entryPoints) {
    for (const c of cases.filter((c) => !c.synchronous || entry.synchronous)) {
      await t.test(`${entry.name}: ${c.name}`, async () => {
        const message = `"result.${c.written}" element cannot be written`;
        const options = { ...c.options, result: c.result() };
        const outcome = compileText(entry, c.text ?? 'a { b: c; }', options);
        if (entry.synchronous) {
          await assert.rejects(outcome, { name: 'TypeError', message });
        } else {
          const { calls, error } = await outcome;
          assert.deepStrictEqual(calls, ['error']);
          assert.deepStrictEqual(error, { status: 3, message, formatted: `Internal Error: ${message}\n` });
        }
      });
    }
  }
});

test('50 concurrent asynchronous compiles each deliver their own CSS', async () => {
  const outcomes = await Promise.all(
    Array.from({ length: 50 }, (_, i) => {
      const text = `.item-${i} { width: ${i}px; }`;
      return i % 2 === 0 ? compile('render', { data: text }) : compileText(entryPoints[3], text, {}, `item-${i}.prux`);
    }),
  );
  await settle();
  outcomes.forEach((outcome, i) => {
    assert.deepStrictEqual(outcome.calls, ['success']);
    assert.strictEqual(outcome.result.css.toString(), `.item-${i} {\nwidth: ${i}px; }\n`);
  });
});

test('an exception thrown by "success" reaches the host as uncaught', () => {
  const run = runScript(`
    quor.render({ data: 'a { b: c; }', result: { stats: {} }, success() { throw new Error('thrown by success'); },
      error() { console.log('error called'); } });`);
  assert.strictEqual(run.status, 1);
  assert.match(run.stderr, /Error: thrown by success/);
  assert.strictEqual(run.stdout, '');
});

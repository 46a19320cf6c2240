'use strict';
// Source maps read back as browser devtools read them, through the standard JavaScript reader:
// every rule, at-rule and declaration of a realistic sheet (imports, mixins, nesting, placeholders
// with "@extend", "@media", "@supports", attribute selectors, non-ASCII text before tokens, an
// indented-syntax partial) leads to the file, line and column where it was written, in all four
// output styles. Columns on both sides are UTF-16 code units, as JavaScript strings count them.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { SourceMapConsumer } = require('source-map');

const { quor, temporaryDirectory, runScript } = require('./support/quor');

const files = {
  'src/main.prux': `@import "vars", "mixins";
@import "widgets";

// Ränder und Abstände → shared by every panel
%panel-base {
  border: 1px solid $line;
  padding: $gap;
}

.panel {
  @extend %panel-base;
  color: $ink;

  &__title { content: "→ Title"; font-weight: bold; }

  > .icon { margin-left: 2px; }

  [data-state="open"] & { background: $open; }
}

[hidden] { display: none; }
[type="checkbox"], [type="radio"] { box-sizing: border-box; }

.btn {
  @include rounded(3px);
  @include hover-lift { transform: translateY(-1px); }
}

@media (min-width: 600px) {
  .grid { display: grid; gap: $gap; }
  .panel .grid { grid-template-columns: 1fr 1fr; }
}

.sticky {
  z-index: 2;
  @supports (position: sticky) { position: sticky; top: 0; }
}

.label { content: "😀 ünï → x"; letter-spacing: 0.1em; } .pfeil-→ .tip { width: 1em; }
`,
  'src/_vars.prux': '$line: #ccc;\n$gap: 8px;\n$ink: #333;\n$open: #eef;\n',
  'src/_mixins.prux': `@mixin rounded($r) {
  border-radius: $r;
  -webkit-border-radius: $r;
}

@mixin hover-lift {
  &:hover {
    @content;
    box-shadow: 0 2px 4px rgba(0, 0, 0, 0.2);
  }
}
`,
  // Written with Windows line ends, which the converter reads like line feeds.
  'src/_widgets.quor': [
    '// Widgets, in the indented syntax',
    '=chip($bg)',
    '  background: $bg',
    '  border-top-left-radius: 1em',
    '',
    '.chip, .chip-→',
    '  +chip(#fafafa)',
    '  :outline-color #222',
    '  &.is-active',
    '    font-weight: 600',
    '',
    '@media print',
    '  .chip',
    '    visibility: hidden',
    '',
  ].join('\r\n'),
};

// Where each statement of the CSS was written: a file and its text there, the place marked by
// "|" (at the text's start without one). Rules are known by their selector without white
// space, at-rules by their keyword, declarations by their property; a name that the CSS holds
// more than once lists its origins in the order of the CSS.
const origins = {
  rules: {
    '.chip,.chip-→': [['_widgets.quor', '.chip, .chip-→']],
    '.chip.is-active,.chip-→.is-active': [['_widgets.quor', '&.is-active']],
    '.chip': [['_widgets.quor', '@media print\r\n  |.chip']],
    // The placeholder's rule, which "@extend" gave the extending selector.
    '.panel': [['main.prux', '%panel-base {'], ['main.prux', '.panel {']],
    '.panel__title': [['main.prux', '&__title']],
    '.panel>.icon': [['main.prux', '> .icon']],
    '[data-state="open"].panel': [['main.prux', '[data-state="open"] &']],
    '[hidden]': [['main.prux', '[hidden]']],
    '[type="checkbox"],[type="radio"]': [['main.prux', '[type="checkbox"]']],
    '.btn': [['main.prux', '.btn {']],
    '.btn:hover': [['_mixins.prux', '&:hover']],
    '.grid': [['main.prux', '.grid {']],
    '.panel.grid': [['main.prux', '.panel .grid']],
    // The rule that "@supports" moved out of ".sticky" is still that rule.
    '.sticky': [['main.prux', '.sticky {'], ['main.prux', '.sticky {']],
    '.label': [['main.prux', '.label']],
    '.pfeil-→.tip': [['main.prux', '.pfeil-→ .tip']],
  },
  atRules: {
    '@media': [['_widgets.quor', '@media print'], ['main.prux', '@media (min-width']],
    '@supports': [['main.prux', '@supports']],
  },
  declarations: {
    background: [['_widgets.quor', 'background: $bg'], ['main.prux', 'background: $open']],
    'border-top-left-radius': [['_widgets.quor', 'border-top-left-radius']],
    // Written in the old property form ":name value".
    'outline-color': [['_widgets.quor', ':|outline-color']],
    'font-weight': [['_widgets.quor', 'font-weight: 600'], ['main.prux', 'font-weight: bold']],
    visibility: [['_widgets.quor', 'visibility']],
    border: [['main.prux', 'border: 1px']],
    padding: [['main.prux', 'padding: $gap']],
    color: [['main.prux', '  |color: $ink']],
    content: [['main.prux', 'content: "→'], ['main.prux', 'content: "😀']],
    'margin-left': [['main.prux', 'margin-left']],
    display: [['main.prux', 'display: none'], ['main.prux', 'display: grid']],
    'box-sizing': [['main.prux', 'box-sizing']],
    'border-radius': [['_mixins.prux', '  |border-radius']],
    '-webkit-border-radius': [['_mixins.prux', '-webkit-border-radius']],
    transform: [['main.prux', 'transform']],
    'box-shadow': [['_mixins.prux', 'box-shadow']],
    gap: [['main.prux', 'gap: $gap']],
    'grid-template-columns': [['main.prux', 'grid-template-columns']],
    'z-index': [['main.prux', 'z-index']],
    position: [['main.prux', '{ |position: sticky;']],
    top: [['main.prux', 'top: 0']],
    'letter-spacing': [['main.prux', 'letter-spacing']],
    width: [['main.prux', '{ |width']],
  },
};

const styles = [
  { name: 'nested', style: 0 },
  { name: 'expanded', style: 1 },
  { name: 'compact', style: 2 },
  { name: 'compressed', style: 3 },
];

// Line (1-based) and column (0-based, UTF-16 code units) of a string index, as the reader takes
// them.
function placeAt(text, index) {
  const before = text.slice(0, index).split(/\r\n|\r|\n/);
  return { line: before.length, column: before[before.length - 1].length };
}

function placeOf(text, marked) {
  const bar = marked.indexOf('|');
  const snippet = marked.replace('|', '');
  const found = text.indexOf(snippet);
  assert.notStrictEqual(found, -1, `${JSON.stringify(snippet)} not found`);
  return placeAt(text, found + Math.max(bar, 0));
}

// The end of a statement's head: the "{", ";" or "}" that follows it outside strings and
// parentheses.
function headEnd(css, start) {
  let depth = 0;
  for (let i = start; i < css.length; i++) {
    const c = css[i];
    if (c === '"' || c === "'") {
      i = css.indexOf(c, i + 1);
    } else if (c === '(') {
      depth++;
    } else if (c === ')') {
      depth--;
    } else if (depth === 0 && (c === '{' || c === ';' || c === '}')) {
      return i;
    }
  }
  return css.length;
}

// Every statement of the CSS: where it starts, its kind and its name.
function statementsOf(css) {
  const statements = [];
  let i = 0;
  while (i < css.length) {
    if (/\s|[{};]/.test(css[i])) {
      i++;
    } else if (css.startsWith('/*', i)) {
      i = css.indexOf('*/', i) + 2;
    } else {
      const end = headEnd(css, i);
      const head = css.slice(i, end);
      if (head.startsWith('@')) {
        statements.push({ start: i, kind: 'atRules', name: head.split(/[\s(]/)[0] });
      } else if (css[end] === '{') {
        statements.push({ start: i, kind: 'rules', name: head.replace(/\s+/g, '') });
      } else {
        statements.push({ start: i, kind: 'declarations', name: head.split(':')[0].trim() });
      }
      i = end;
    }
  }
  return statements;
}

function compileSheet(directory, style) {
  const result = { stats: {} };
  const succeeded = quor.renderFileSync({
    file: path.join(directory, 'src/main.prux'),
    outFile: path.join(directory, 'css/out.css'),
    sourceMap: path.join(directory, 'css/out.css.map'),
    sourceMapContents: true,
    indentWidth: 2,
    style,
    result,
  });
  assert.ok(succeeded, result.error);
  return { css: result.css.toString(), map: JSON.parse(result.map.toString()) };
}

test('every rule, at-rule and declaration maps to where it was written, in every style', async (t) => {
  const directory = temporaryDirectory(files);
  t.after(() => fs.rmSync(directory, { recursive: true, force: true }));
  for (const { name, style } of styles) {
    await t.test(name, async () => {
      const { css: written, map } = compileSheet(directory, style);
      // Browsers read a style sheet without its byte-order mark.
      const css = written.replace(/^\uFEFF/, '');
      const mapDirectory = path.join(directory, 'css');
      // The sources as written, the indented-syntax partial too.
      const listed = map.sources.map((source) =>
        path.relative(directory, path.resolve(mapDirectory, source)).split(path.sep).join('/'),
      );
      assert.deepStrictEqual([...listed].sort(), Object.keys(files).sort());
      listed.forEach((file, i) => assert.strictEqual(map.sourcesContent[i], files[file], file));

      await SourceMapConsumer.with(map, null, (consumer) => {
        const seen = { rules: {}, atRules: {}, declarations: {} };
        for (const statement of statementsOf(css)) {
          if (statement.name === '@charset') continue;
          const { kind, name: key } = statement;
          const occurrence = (seen[kind][key] = (seen[kind][key] ?? -1) + 1);
          const origin = (origins[kind][key] ?? [])[occurrence];
          const generated = placeAt(css, statement.start);
          const label = `${kind} ${key} #${occurrence + 1} at ${generated.line}:${generated.column}`;
          assert.ok(origin, `no origin listed for ${label}`);
          const [file, marked] = origin;
          const source = files[Object.keys(files).find((f) => path.basename(f) === file)];
          const mapped = consumer.originalPositionFor(generated);
          assert.deepStrictEqual(
            {
              file: mapped.source && path.basename(path.resolve(mapDirectory, mapped.source)),
              line: mapped.line,
              column: mapped.column,
            },
            { file, ...placeOf(source, marked) },
            label,
          );
        }
        // Every listed origin was met.
        for (const kind of Object.keys(origins)) {
          for (const [key, listed] of Object.entries(origins[kind])) {
            assert.strictEqual(seen[kind][key] + 1, listed.length, `${kind} ${key}`);
          }
        }
      });
    });
  }
});

test('a generated position holds one segment', async (t) => {
  const directory = temporaryDirectory(files);
  t.after(() => fs.rmSync(directory, { recursive: true, force: true }));
  for (const { name, style } of styles) {
    await t.test(name, async () => {
      const { map } = compileSheet(directory, style);
      await SourceMapConsumer.with(map, null, (consumer) => {
        const places = new Set();
        consumer.eachMapping((m) => {
          const place = `${m.generatedLine}:${m.generatedColumn}`;
          assert.ok(!places.has(place), `two segments at ${place}`);
          places.add(place);
        });
      });
    });
  }
});

// A browser resolves the paths of an embedded map against the style sheet's own URL, so without
// a map file they are relative to the output file's directory, as a map file beside the CSS
// would give them.
test('an embedded map without a map file names its paths relative to the CSS', () => {
  const directory = temporaryDirectory({ 'src/main.prux': '.a { b: c; }\n' });
  try {
    const script = `
      const result = { stats: {} };
      quor.renderFileSync({ file: 'src/main.prux', outFile: 'css/out.css', sourceMapEmbed: true,
                            result });
      const css = result.css.toString();
      const base64 = css.slice(css.indexOf('base64,') + 7, css.lastIndexOf(' */'));
      process.stdout.write(Buffer.from(base64, 'base64').toString());`;
    const run = runScript(script, { cwd: directory });
    assert.strictEqual(run.status, 0, run.stderr);
    const map = JSON.parse(run.stdout);
    assert.strictEqual(map.file, 'out.css');
    assert.deepStrictEqual(map.sources, ['../src/main.prux']);
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
});

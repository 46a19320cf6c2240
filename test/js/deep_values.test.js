'use strict';
// Deeply nested values across the JavaScript border, in both directions and in synchronous and
// asynchronous compiles: a function receives the deepest value a sheet may build and answers it
// back, and an answer nested deeper than any value may be fails the compile at the call instead
// of taking the stack.
const test = require('node:test');
const assert = require('node:assert');

const { quor, compile } = require('./support/quor');

const { types } = quor;

const limit = 1024;

// A list holding a list ... `depth` levels deep around null.
function nestedList(depth) {
  let value = types.Null.NULL;
  for (let level = 0; level < depth; ++level) {
    const list = new types.List(1);
    list.setValue(0, value);
    value = list;
  }
  return value;
}

// The number of lists around the innermost value.
function depthOf(value) {
  let depth = 0;
  for (let inner = value; inner instanceof types.List; inner = inner.getValue(0)) {
    ++depth;
  }
  return depth;
}

for (const entry of ['renderSync', 'render']) {
  const answer = (value) => value;
  const asynchronous = (value, bridge) => setImmediate(() => bridge.success(value));
  const answering = entry === 'render' ? asynchronous : answer;

  test(`${entry}: the deepest value crosses to JavaScript and back`, async () => {
    let received = 0;
    const outcome = await compile(entry, {
      data: `$l: 1; @for $i from 1 through ${limit} { $l: [$l]; } .a { b: length(echo($l)); }`,
      functions: {
        'echo($x)': (value, ...rest) => {
          received = depthOf(value);
          return answering(value, ...rest);
        },
      },
    });
    assert.strictEqual(outcome.error, undefined);
    assert.strictEqual(received, limit);
    assert.strictEqual(outcome.result.css.toString(), '.a {\nb: 1; }\n');
  });

  test(`${entry}: an answer nested too deeply fails at the call`, async () => {
    const outcome = await compile(entry, {
      data: '.a {\n  b: deep();\n}',
      functions: { 'deep()': (...rest) => answering(nestedList(limit + 1), ...rest) },
    });
    assert.strictEqual(outcome.succeeded, false);
    assert.strictEqual(
      outcome.error.message,
      `Values are nested too deeply: more than ${limit} levels`,
    );
    assert.strictEqual(outcome.error.line, 2);
  });
}

'use strict';
// JavaScript custom functions, synchronous (the return value answers) and asynchronous
// ("success" on the bridge answers): arguments of every kind as wrappers, answers of every
// kind, and answers that are no value, errors, throws and late or repeated answers.
const test = require('node:test');
const assert = require('node:assert');

const { quor, compile, settle } = require('./support/quor');

const { types } = quor;

// The two ways a function answers: returning its answer, or handing it to "success" later
// (what it throws, it throws while it is called).
const modes = [
  { name: 'renderSync', answering: (answer) => answer },
  {
    name: 'render',
    answering: (answer) =>
      function (...values) {
        const bridge = values.pop();
        const answered = answer(...values);
        setImmediate(() => bridge.success(answered));
      },
  },
];

async function compileWith(mode, data, functions) {
  const answering = {};
  for (const [signature, answer] of Object.entries(functions)) {
    answering[signature] = mode.answering(answer);
  }
  return compile(mode.name, { data, functions: answering, indentWidth: 2, precision: 5 });
}

// The text of a wrapper, to see what a function received.
function describe(value) {
  if (value instanceof types.Number) return `number ${value.getValue()}${value.getUnit()}`;
  if (value instanceof types.String) return `string ${value.getValue()}`;
  if (value instanceof types.Color) {
    return `color ${[value.getR(), value.getG(), value.getB(), value.getA()].join(',')}`;
  }
  if (value instanceof types.Boolean) return `boolean ${value.getValue()}`;
  if (value === types.Null.NULL) return 'null';
  if (value instanceof types.List) {
    const items = [];
    for (let i = 0; i < value.getLength(); i++) items.push(describe(value.getValue(i)));
    return `list${value.getSeparator() ? ',' : ' '}(${items.join('; ')})`;
  }
  if (value instanceof types.Map) {
    const pairs = [];
    for (let i = 0; i < value.getLength(); i++) {
      pairs.push(`${describe(value.getKey(i))} => ${describe(value.getValue(i))}`);
    }
    return `map(${pairs.join('; ')})`;
  }
  return `other ${value}`;
}

test('arguments arrive as wrappers of every kind', async (t) => {
  const cases = [
    ['10px', 'number 10px'],
    ['1.5', 'number 1.5'],
    ['"quoted"', 'string quoted'],
    ['plain', 'string plain'],
    ['#336699', 'color 51,102,153,1'],
    ['rgba(1, 2, 3, 0.5)', 'color 1,2,3,0.5'],
    ['true', 'boolean true'],
    ['false', 'boolean false'],
    ['null', 'null'],
    ['(1px 2px)', 'list (number 1px; number 2px)'],
    ['(a, b)', 'list,(string a; string b)'],
    ['(k: 1, l: 2)', 'map(string k => number 1; string l => number 2)'],
  ];
  for (const mode of modes) {
    for (const [argument, expected] of cases) {
      await t.test(`${mode.name}: ${argument}`, async () => {
        let seen;
        const outcome = await compileWith(mode, `.a { b: probe(${argument}); }`, {
          'probe($value)': (value) => {
            seen = describe(value);
            return new types.String('ok');
          },
        });
        assert.strictEqual(outcome.error, undefined);
        assert.strictEqual(seen, expected);
        assert.strictEqual(outcome.result.css.toString(), '.a {\n  b: ok; }\n');
      });
    }
  }
});

test('answers of every kind reach the style sheet', async (t) => {
  const cases = [
    { name: 'a number', answer: () => new types.Number(2.5, 'em'), css: '2.5em' },
    { name: 'a string', answer: () => new types.String('wide'), css: 'wide' },
    { name: 'a color', answer: () => new types.Color(0xff336699), css: '#336699' },
    { name: 'true', answer: () => types.Boolean.TRUE, css: 'true' },
    { name: 'false', answer: () => types.Boolean(false), css: 'false' },
    {
      name: 'a list',
      answer: () => {
        const list = new types.List(2, false);
        list.setValue(0, new types.Number(1, 'px'));
        list.setValue(1, new types.String('solid'));
        return list;
      },
      css: '1px solid',
    },
    { name: 'a new list of nulls', answer: () => new types.List(2), css: undefined },
    { name: 'null', answer: () => types.Null.NULL, css: undefined },
  ];
  for (const mode of modes) {
    for (const c of cases) {
      await t.test(`${mode.name}: ${c.name}`, async () => {
        const outcome = await compileWith(mode, '.a { b: answer(); c: d; }', {
          'answer()': c.answer,
        });
        assert.strictEqual(outcome.error, undefined);
        const b = c.css === undefined ? '' : `b: ${c.css};\n  `;
        assert.strictEqual(outcome.result.css.toString(), `.a {\n  ${b}c: d; }\n`);
      });
    }
  }
});

test('a map answer is a value the sheet can use', async (t) => {
  for (const mode of modes) {
    await t.test(mode.name, async () => {
      const outcome = await compileWith(mode, '@each $k, $v in pairs() { .#{$k} { w: $v; } }', {
        'pairs()': () => {
          const map = new types.Map(1);
          map.setKey(0, new types.String('k'));
          map.setValue(0, new types.Number(3, 'px'));
          return map;
        },
      });
      assert.strictEqual(outcome.error, undefined);
      assert.strictEqual(outcome.result.css.toString(), '.k {\n  w: 3px; }\n');
    });
  }
});

test('arguments bind to the signature and the answer is computed from them', async (t) => {
  for (const mode of modes) {
    await t.test(mode.name, async () => {
      const outcome = await compileWith(mode, '.a { b: scale(3px, $by: 4); c: scale(1em); }', {
        'scale($n, $by: 2)': (n, by) => new types.Number(n.getValue() * by.getValue(), n.getUnit()),
      });
      assert.strictEqual(outcome.error, undefined);
      assert.strictEqual(outcome.result.css.toString(), '.a {\n  b: 12px;\n  c: 2em; }\n');
    });
  }
});

test('failed answers fail the compile with their messages', async (t) => {
  const cases = [
    { name: 'a QuorError', answer: () => new types.Error('no way'), message: 'no way' },
    { name: 'a plain number', answer: () => 5, message: 'A QuorValue object was expected.' },
    { name: 'undefined', answer: () => undefined, message: 'A QuorValue object was expected.' },
    { name: 'a plain object', answer: () => ({}), message: 'A QuorValue object was expected.' },
    {
      name: 'a throw',
      answer: () => {
        throw new RangeError('thrown inside');
      },
      message: 'thrown inside',
    },
  ];
  for (const mode of modes) {
    for (const c of cases) {
      await t.test(`${mode.name}: ${c.name}`, async () => {
        const outcome = await compileWith(mode, '.a {\n  b: fails(1);\n}', { 'fails($x)': c.answer });
        assert.strictEqual(outcome.succeeded, false);
        assert.strictEqual(outcome.error.message, `error in C function fails: ${c.message}`);
        assert.strictEqual(outcome.error.line, 2);
      });
    }
  }
  await t.test('renderSync: the bridge as the answer', async () => {
    const outcome = await compile('renderSync', {
      data: '.a { b: fails(); }',
      functions: { 'fails()': (bridge) => bridge },
    });
    assert.strictEqual(
      outcome.error.message,
      'error in C function fails: A QuorValue object was expected.',
    );
  });
});

test('an asynchronous function that throws before answering fails the compile', async () => {
  const outcome = await compile('render', {
    data: '.a { b: fails(); }',
    functions: {
      'fails()': () => {
        throw new Error('thrown at once');
      },
    },
  });
  assert.strictEqual(outcome.error.message, 'error in C function fails: thrown at once');
});

test('an asynchronous function answering with its bridge fails the compile', async () => {
  const outcome = await compile('render', {
    data: '.a { b: fails(); }',
    functions: {
      'fails()': function (bridge) {
        bridge.success(bridge);
      },
    },
  });
  assert.strictEqual(outcome.error.message, 'error in C function fails: A QuorValue object was expected.');
});

test('a function that is no function fails the compile', async () => {
  const outcome = await compile('renderSync', {
    data: '.a { b: f(); }',
    functions: { 'f()': 'not a function' },
  });
  assert.strictEqual(outcome.error.message, 'error in C function f: The callback is not a function');
});

test('"success" twice, late or on a stale bridge answers nothing', async () => {
  const bridges = [];
  const outcome = await compile('render', {
    data: '.a { b: f(1); c: f(2); }',
    indentWidth: 2,
    functions: {
      'f($n)': (n, bridge) => {
        bridges.push(bridge);
        bridge.success(n);
        bridge.success(new types.String('twice'));
        bridges[0].success(new types.String('stale'));
      },
    },
  });
  assert.strictEqual(outcome.error, undefined);
  assert.strictEqual(outcome.result.css.toString(), '.a {\n  b: 1;\n  c: 2; }\n');
  await settle();
  for (const bridge of bridges) {
    bridge.success(new types.String('late'));
  }
});

test('functions and importers of one compile answer in turn', async () => {
  const outcome = await compile('render', {
    data: '@import "theme";\n.a { b: twice(2px); }',
    indentWidth: 2,
    importer(url, prev, bridge) {
      setTimeout(() => bridge.success({ contents: '.t { u: twice(1px); }' }), 1);
    },
    functions: {
      'twice($n)': (n, bridge) => {
        setTimeout(() => bridge.success(new types.Number(n.getValue() * 2, n.getUnit())), 1);
      },
    },
  });
  assert.strictEqual(outcome.error, undefined);
  assert.strictEqual(outcome.result.css.toString(), '.t {\n  u: 2px; }\n\n.a {\n  b: 4px; }\n');
});

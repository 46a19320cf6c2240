'use strict';
// The value wrapper classes of "types": constructors with their forms and messages, getters,
// setters and their argument checks, the singletons, and how objects are told apart.
const test = require('node:test');
const assert = require('node:assert');

const { quor, runScript } = require('./support/quor');

const { Number: QNumber, String: QString, Color, Boolean: QBoolean, List, Map: QMap } = quor.types;
const { Null, Error: QError } = quor.types;

// Asserts that `run` throws an error of class `kind` with exactly `message`.
function assertThrows(run, kind, message) {
  assert.throws(run, (error) => {
    assert.strictEqual(error.constructor, kind, `${error.constructor.name}: ${error.message}`);
    assert.strictEqual(error.message, message);
    return true;
  });
}

test('constructors: each form and its value', () => {
  const cases = [
    { make: () => new QNumber(), check: (v) => [v.getValue(), v.getUnit()], expect: [0, ''] },
    { make: () => new QNumber(1.5), check: (v) => [v.getValue(), v.getUnit()], expect: [1.5, ''] },
    {
      make: () => new QNumber(10, 'px'),
      check: (v) => [v.getValue(), v.getUnit()],
      expect: [10, 'px'],
    },
    { make: () => new QNumber(2, 'em', 'ignored'), check: (v) => v.getUnit(), expect: 'em' },
    { make: () => new QString(), check: (v) => v.getValue(), expect: '' },
    { make: () => new QString('a "b" é'), check: (v) => v.getValue(), expect: 'a "b" é' },
    { make: () => new Color(), check: rgba, expect: [0, 0, 0, 1] },
    { make: () => new Color(0xff336699), check: rgba, expect: [51, 102, 153, 1] },
    { make: () => new Color(0x80000000), check: rgba, expect: [0, 0, 0, 128 / 255] },
    { make: () => new Color(0), check: rgba, expect: [0, 0, 0, 0] },
    { make: () => new Color(300, -2, 3.5), check: rgba, expect: [300, -2, 3.5, 1] },
    { make: () => new Color(1, 2, 3, 0.5), check: rgba, expect: [1, 2, 3, 0.5] },
    { make: () => new List(), check: listShape, expect: [0, true] },
    { make: () => new List(2, false), check: listShape, expect: [2, false] },
    { make: () => new List(3, true), check: listShape, expect: [3, true] },
    { make: () => new QMap(), check: (v) => v.getLength(), expect: 0 },
    { make: () => new QMap(2), check: (v) => v.getLength(), expect: 2 },
  ];
  for (const c of cases) {
    assert.deepStrictEqual(c.check(c.make()), c.expect, c.make.toString());
  }
  assert.ok(new QError() instanceof QError);
  assert.ok(new QError('broken') instanceof QError);
});

function rgba(color) {
  return [color.getR(), color.getG(), color.getB(), color.getA()];
}

function listShape(list) {
  return [list.getLength(), list.getSeparator()];
}

test('constructors called without new make an instance all the same', () => {
  const color = Color(1, 2, 3);
  assert.ok(color instanceof Color);
  assert.deepStrictEqual(rgba(color), [1, 2, 3, 1]);
  assert.strictEqual(QNumber(4, 'px').getUnit(), 'px');
  assert.strictEqual(QString('x').getValue(), 'x');
  assert.strictEqual(List(2).getLength(), 2);
  assert.strictEqual(QMap(1).getLength(), 1);
  assert.ok(QError('m') instanceof QError);
  assertThrows(() => Color(1, 2), Error, 'Constructor should be invoked with either 0, 1, 3 or 4 arguments.');
});

test('constructor failures are Errors with their messages', () => {
  const cases = [
    [() => new QNumber('10'), 'First argument should be a number.'],
    [() => new QNumber(10, 5), 'Second argument should be a string.'],
    [() => new QString(5), 'Argument should be a string.'],
    [() => new Color('red'), 'Only argument should be an integer.'],
    [() => new Color(1, 2, '3'), 'Constructor arguments should be numbers exclusively.'],
    [() => new Color(1, 2, 3, '1'), 'Constructor arguments should be numbers exclusively.'],
    [() => new Color(1, 2), 'Constructor should be invoked with either 0, 1, 3 or 4 arguments.'],
    [() => new Color(1, 2, 3, 4, 5), 'Constructor should be invoked with either 0, 1, 3 or 4 arguments.'],
    [() => new List('2'), 'First argument should be an integer.'],
    [() => new List(2, 'comma'), 'Second argument should be a boolean.'],
    [() => new QMap('2'), 'First argument should be an integer.'],
    [() => new QError(5), 'Argument should be a string.'],
  ];
  for (const [make, message] of cases) {
    assertThrows(make, Error, message);
  }
});

test('a list or map length that is negative, not a number or huge is a RangeError', () => {
  for (const length of [-1, -0.5, NaN, 2 ** 32 - 1, 2 ** 32, 1e300, Infinity]) {
    for (const Class of [List, QMap]) {
      assertThrows(() => new Class(length), RangeError, 'Length should be from 0 to 16777216');
    }
  }
  assert.strictEqual(new List(2.7).getLength(), 2);
});

test('new lists and maps hold null values until they are set', () => {
  const list = new List(3);
  for (let i = 0; i < 3; i++) {
    assert.strictEqual(list.getValue(i), Null.NULL);
  }
  const map = new QMap(2);
  for (let i = 0; i < 2; i++) {
    assert.strictEqual(map.getKey(i), Null.NULL);
    assert.strictEqual(map.getValue(i), Null.NULL);
  }
});

test('setters replace the value', () => {
  const number = new QNumber(1, 'px');
  number.setValue(2.5);
  number.setUnit('em');
  assert.deepStrictEqual([number.getValue(), number.getUnit()], [2.5, 'em']);
  number.setUnit('');
  assert.strictEqual(number.getUnit(), '');

  const string = new QString('a');
  string.setValue('b');
  assert.strictEqual(string.getValue(), 'b');

  const color = new Color();
  color.setR(10);
  color.setG(20);
  color.setB(30);
  color.setA(0.25);
  assert.deepStrictEqual(rgba(color), [10, 20, 30, 0.25]);

  const list = new List(2);
  list.setSeparator(false);
  assert.strictEqual(list.getSeparator(), false);
  list.setSeparator(true);
  assert.strictEqual(list.getSeparator(), true);
  list.setValue(0, new QNumber(7, 'px'));
  list.setValue(1, QBoolean.TRUE);
  assert.strictEqual(list.getValue(0).getUnit(), 'px');
  assert.strictEqual(list.getValue(1), QBoolean.TRUE);

  const map = new QMap(1);
  map.setKey(0, new QString('k'));
  map.setValue(0, list);
  assert.strictEqual(map.getKey(0).getValue(), 'k');
  assert.strictEqual(map.getValue(0).getLength(), 2);
  assert.strictEqual(map.getValue(0).getValue(0).getValue(), 7);
});

test('getters answer copies and setters store copies', () => {
  const list = new List(1);
  const item = new QNumber(1);
  list.setValue(0, item);
  item.setValue(2);
  assert.strictEqual(list.getValue(0).getValue(), 1);
  const first = list.getValue(0);
  const second = list.getValue(0);
  assert.notStrictEqual(first, second);
  first.setValue(3);
  assert.strictEqual(list.getValue(0).getValue(), 1);
  assert.strictEqual(second.getValue(), 1);
  // A list set into itself stores a copy of what it held.
  const outer = new List(1);
  outer.setValue(0, outer);
  assert.strictEqual(outer.getValue(0).getValue(0), Null.NULL);
});

test('setter and getter checks, in the order they are made', () => {
  const number = new QNumber();
  const string = new QString();
  const color = new Color();
  const list = new List(2);
  const map = new QMap(1);
  const value = new QNumber(1);
  const cases = [
    [() => number.setValue(), TypeError, 'Expected just one argument'],
    [() => number.setValue(1, 2), TypeError, 'Expected just one argument'],
    [() => number.setValue('1'), TypeError, 'Supplied value should be a number'],
    [() => number.setUnit(), TypeError, 'Expected just one argument'],
    [() => number.setUnit(1), TypeError, 'Supplied value should be a string'],
    [() => string.setValue(), TypeError, 'Expected just one argument'],
    [() => string.setValue({}), TypeError, 'Supplied value should be a string'],
    [() => color.setA(), TypeError, 'Expected just one argument'],
    [() => color.setR('1'), TypeError, 'Supplied value should be a number'],
    [() => list.setSeparator(), TypeError, 'Expected just one argument'],
    [() => list.setSeparator(1), TypeError, 'Supplied value should be a boolean'],
    [() => list.getValue(), TypeError, 'Expected just one argument'],
    [() => list.getValue('0'), TypeError, 'Supplied index should be an integer'],
    [() => list.getValue(2), RangeError, 'Out of bound index'],
    [() => list.getValue(-1), RangeError, 'Out of bound index'],
    [() => list.setValue(0), TypeError, 'Expected two arguments'],
    [() => list.setValue('0', value), TypeError, 'Supplied index should be an integer'],
    [() => list.setValue(0, 1), TypeError, 'Supplied value should be a QuorValue object'],
    [() => list.setValue(9, 1), TypeError, 'Supplied value should be a QuorValue object'],
    [() => list.setValue(0, {}), TypeError, 'A QuorValue is expected as the list item'],
    [() => list.setValue(9, {}), TypeError, 'A QuorValue is expected as the list item'],
    [() => list.setValue(5, value), RangeError, 'Out of bound index'],
    [() => map.getKey(1), RangeError, 'Out of bound index'],
    [() => map.getValue(), TypeError, 'Expected just one argument'],
    [() => map.setKey(0, []), TypeError, 'A QuorValue is expected as a map key'],
    [() => map.setValue(0, []), TypeError, 'A QuorValue is expected as a map value'],
    [() => map.setValue(0, null), TypeError, 'Supplied value should be a QuorValue object'],
    [() => map.setKey(1, value), RangeError, 'Out of bound index'],
    [() => map.setValue(1, value), RangeError, 'Out of bound index'],
  ];
  for (const [run, kind, message] of cases) {
    assertThrows(run, kind, message);
  }
  // A failed setter changes nothing.
  assert.strictEqual(number.getValue(), 0);
  assert.strictEqual(list.getValue(0), Null.NULL);
});

test('an object of another class is no value, whatever its internal fields', () => {
  const list = new List(1);
  // An object with an internal field of the host's own.
  const foreign = new URL('https://example.invalid/');
  assertThrows(() => list.setValue(0, foreign), TypeError, 'A QuorValue is expected as the list item');
  assertThrows(() => list.setValue(0, Object.create(QNumber.prototype)), TypeError, 'A QuorValue is expected as the list item');
  // Methods check their receiver.
  assert.throws(() => QNumber.prototype.getValue.call(new QString('a')), TypeError);
  assert.throws(() => List.prototype.getLength.call({}), TypeError);
});

test('Boolean and Null answer their singletons and cannot be instantiated', () => {
  assert.strictEqual(QBoolean(true), QBoolean.TRUE);
  assert.strictEqual(QBoolean(false), QBoolean.FALSE);
  assert.notStrictEqual(QBoolean.TRUE, QBoolean.FALSE);
  assert.strictEqual(QBoolean.TRUE.getValue(), true);
  assert.strictEqual(QBoolean.FALSE.getValue(), false);
  assert.ok(QBoolean.TRUE instanceof QBoolean);
  assertThrows(() => new QBoolean(true), TypeError, 'Cannot instantiate QuorBoolean');
  assertThrows(() => QBoolean(), TypeError, 'Expected one boolean argument');
  assertThrows(() => QBoolean(1), TypeError, 'Expected one boolean argument');
  assertThrows(() => QBoolean(true, false), TypeError, 'Expected one boolean argument');
  assert.strictEqual(Null(), Null.NULL);
  assert.strictEqual(Null(1, 2), Null.NULL);
  assert.ok(Null.NULL instanceof Null);
  assertThrows(() => new Null(), TypeError, 'Cannot instantiate QuorNull');
  assert.deepStrictEqual(Object.keys(QBoolean), ['FALSE', 'TRUE']);
});

test('wrappers outlive collections and the singletons outlive the host', () => {
  const result = runScript(`
    const { List, Number, Boolean, Null } = quor.types;
    const kept = [];
    for (let i = 0; i < 20000; i++) {
      const list = new List(2);
      list.setValue(0, new Number(i, 'px'));
      list.setValue(1, Boolean.TRUE);
      if (i % 1000 === 0) kept.push(list);
    }
    let sum = 0;
    for (const list of kept) sum += list.getValue(0).getValue();
    console.log(sum, kept[3].getValue(1) === Boolean.TRUE, Null.NULL instanceof Null);
  `);
  assert.strictEqual(result.status, 0, result.stderr);
  assert.strictEqual(result.stdout, '190000 true true\n');
});

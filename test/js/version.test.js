'use strict';
const test = require('node:test');
const assert = require('node:assert');

const quor = require('../..');

test('libquorVersion answers the library version on every call', () => {
  assert.strictEqual(quor.libquorVersion(), '3.5.5');
  assert.strictEqual(quor.libquorVersion(), '3.5.5');
});

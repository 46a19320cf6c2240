'use strict';
const test = require('node:test');
const assert = require('node:assert');

const { quor } = require('./support/quor');

const { version } = require('../../package.json');

test('libquorVersion answers the package version on every call', () => {
  assert.strictEqual(quor.libquorVersion(), version);
  assert.strictEqual(quor.libquorVersion(), version);
});

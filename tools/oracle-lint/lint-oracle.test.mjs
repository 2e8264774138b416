// Run: npm test, or node --test lint-oracle.test.mjs, in the installed folder
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { lintText } from './lint-oracle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const caseFile = (name) => path.join(here, 'cases', name);
const firstError = (sql) => lintText(sql).errors[0];

test('valid Oracle statements are accepted', async (t) => {
  const statements = {
    ...Object.fromEntries(fs.readdirSync(path.join(here, 'cases')).filter((f) => f.startsWith('pass_'))
      .map((f) => [f, fs.readFileSync(caseFile(f), 'utf8')])),
    'lower-case keywords (upper-casing char stream)': "select x from t where rownum <= 10 and y = :b",
    'needs full-LL fallback after SLL bail-out (1)': 'SELECT T.X.Y FROM T',
    'needs full-LL fallback after SLL bail-out (2)': 'SELECT A FROM T1 JOIN T2 ON T1.ID = T2.ID LEFT JOIN T3 ON T3.ID = T1.ID',
    'quoted identifier with non-ASCII letters': 'SELECT "Descrição" FROM T',
    'PL/SQL block with declarations and loop': 'DECLARE V NUMBER; BEGIN FOR R IN (SELECT A FROM T) LOOP V := R.A; END LOOP; END;',
    'UTF-8 BOM at file start': '\uFEFFSELECT 1 FROM DUAL',
  };
  for (const [name, sql] of Object.entries(statements)) {
    await t.test(name, () => assert.deepEqual(lintText(sql).errors, []));
  }
});

test('syntax errors are reported at the offending token', async (t) => {
  const expected = {
    'fail_01_selec_typo.sql': [1, 7, /mismatched input '\*'/],
    'fail_02_from_where.sql': [1, 15, /'WHERE'/],
    'fail_03_unbalanced_paren.sql': [1, 44, /no viable alternative/],
    'fail_04_block_no_semicolon.sql': [1, 16, /missing ';' at '<EOF>'/],
  };
  for (const [file, [line, col, msg]] of Object.entries(expected)) {
    await t.test(file, () => {
      const e = firstError(fs.readFileSync(caseFile(file), 'utf8'));
      assert.ok(e, 'expected an error');
      assert.deepEqual([e.line, e.col], [line, col]);
      assert.match(e.msg, msg);
    });
  }
  await t.test('error on a later line keeps its line number', () => {
    // the parser blames the start of the broken condition: the first '='
    const e = firstError('SELECT A\n  FROM T\n WHERE A = = 1');
    assert.deepEqual([e.line, e.col], [3, 10]);
  });
  await t.test('unterminated string literal is a lexer error', () => {
    assert.match(firstError("SELECT 'abc FROM DUAL").msg, /token recognition error/);
  });
});

test('text the grammar accepts but Oracle would not run as one statement', async (t) => {
  const cases = {
    'two statements glued together': ['SELECT 1 FROM DUAL SELECT 2 FROM DUAL', /found 2/],
    'stray word after a complete query': ['SELECT A FROM T WHERE A = 1 ORDER BY 1 GARBAGE', /second statement starts at 'GARBAGE'/],
    'SQL*Plus slash terminator': ['SELECT 1 FROM DUAL\n/', /found 2/],
    'single unknown word': ['SELEC', /bare procedure call/],
    'bare procedure call': ['PKG.P(:A)', /bare procedure call/],
    'SQL*Plus SET command': ['SET ECHO ON', /SQL\*Plus command/],
    'empty text': ['  -- nothing here\n', /no statement found/],
  };
  for (const [name, [sql, msg]] of Object.entries(cases)) {
    await t.test(name, () => assert.match(firstError(sql)?.msg ?? '(no error)', msg));
  }
});

test('SET ROLE (hand-written rule, absent from the grammar)', async (t) => {
  for (const sql of ['SET ROLE KARVO_USER IDENTIFIED BY ABC123', 'set role all except a, b', 'SET ROLE NONE',
    'SET ROLE A IDENTIFIED BY B, C', 'SET ROLE "Quoted Role" IDENTIFIED BY "p@ss"']) {
    await t.test(`accepts: ${sql}`, () => assert.deepEqual(lintText(sql).errors, []));
  }
  const bad = {
    'SET ROLE': [1, 9], 'SET ROLE A IDENTIFIED ABC': [1, 23], 'SET ROLE A B': [1, 12],
    'SET ROLE ALL EXCEPT': [1, 20], 'SET ROLE A,': [1, 12], 'SET ROLE A IDENTIFIED BY': [1, 25],
  };
  for (const [sql, where] of Object.entries(bad)) {
    await t.test(`rejects: ${sql}`, () => {
      const e = firstError(sql);
      assert.ok(e, 'expected an error');
      assert.deepEqual([e.line, e.col], where);
    });
  }
});

test('command line: output format and exit codes', async (t) => {
  const run = (...args) => spawnSync(process.execPath, [path.join(here, 'lint-oracle.mjs'), ...args], { encoding: 'utf8' });
  await t.test('all files valid -> exit 0', () => {
    const r = run('-q', caseFile('pass_01_sysdate.sql'), caseFile('pass_03_set_role.sql'));
    assert.equal(r.status, 0, r.stdout + r.stderr);
    assert.equal(r.stdout, '');
  });
  await t.test('any invalid file -> exit 1 with FILE:LINE:COL', () => {
    const f = caseFile('fail_04_block_no_semicolon.sql');
    const r = run(caseFile('pass_01_sysdate.sql'), f);
    assert.equal(r.status, 1);
    assert.ok(r.stdout.includes(`${f}:1:16: error: missing ';'`), r.stdout);
  });
  await t.test('unreadable file -> exit 2', () => {
    assert.equal(run(path.join(here, 'cases', 'no-such-file.sql')).status, 2);
  });
  await t.test('no arguments -> exit 2', () => {
    assert.equal(run().status, 2);
  });
});
